/*
 * Tells whether an MP4 file is complete by hopping from one top-level box header to the next,
 * without reading the contents. One walk does the work through a read callback; the two other
 * entry points supply that callback for bytes in memory and for a file on disk. The walk stops at
 * the first fault and knows the index only by its type, so a whole result says nothing about the
 * video data inside.
 */
#include "mp4_layout.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "fs/file_descriptor.h"

namespace zorv::batch {
namespace {

constexpr std::uint64_t kHeaderBytes = 8;
constexpr std::uint64_t kLargeHeaderBytes = 16;
constexpr std::uint32_t kLargeSize = 1;
constexpr std::uint32_t kToTheEnd = 0;
constexpr std::string_view kIndexType = "moov";

// The bytes 00 00 01 20 give 0x120, or 288. At most eight bytes fit the result.
std::uint64_t bigEndian(const std::uint8_t* bytes, std::size_t count) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < count; ++i) value = (value << 8) | bytes[i];
    return value;
}

}  // namespace

Mp4Layout checkMp4Layout(std::uint64_t fileSize, const ReadAt& read) {
    // Without this, an empty file would skip the loop and be reported as noMoov.
    if (fileSize == 0) return Mp4Layout::empty;
    bool indexed = false;
    std::uint64_t offset = 0;
    // In a 100-byte file with a 32-byte ftyp and a 68-byte moov, offset goes 0, 32, 100 and the
    // result is whole. If moov claimed 80 bytes, only 68 would be left and the result would be
    // runsPastEnd.
    while (offset < fileSize) {
        const std::uint64_t left = fileSize - offset;
        if (left < kHeaderBytes) return Mp4Layout::strayBytes;
        std::array<std::uint8_t, kLargeHeaderBytes> header{};
        if (!read(offset, header.data(), kHeaderBytes)) return Mp4Layout::unreadable;
        const auto size32 = static_cast<std::uint32_t>(bigEndian(header.data(), 4));
        const std::string_view type(reinterpret_cast<const char*>(header.data() + 4), 4);
        std::uint64_t size = size32;
        std::uint64_t headerSize = kHeaderBytes;
        if (size32 == kLargeSize) {
            if (left < kLargeHeaderBytes) return Mp4Layout::runsPastEnd;
            if (!read(offset + kHeaderBytes, header.data() + kHeaderBytes, 8))
                return Mp4Layout::unreadable;
            size = bigEndian(header.data() + kHeaderBytes, 8);
            headerSize = kLargeHeaderBytes;
        } else if (size32 == kToTheEnd) {
            size = left;
        }
        // This also keeps the walk moving: an accepted box is at least 8 bytes long, so offset
        // grows each round.
        if (size < headerSize) return Mp4Layout::badSize;
        // Compared with what is left, not as offset + size, which could wrap around for a huge
        // 64-bit size.
        if (size > left) return Mp4Layout::runsPastEnd;
        indexed = indexed || type == kIndexType;
        offset += size;
    }
    return indexed ? Mp4Layout::whole : Mp4Layout::noMoov;
}

Mp4Layout checkMp4Layout(std::string_view bytes) {
    return checkMp4Layout(bytes.size(),
                          [&](std::uint64_t offset, std::uint8_t* buffer, std::size_t size) {
                              if (offset > bytes.size() || size > bytes.size() - offset)
                                  return false;
                              std::memcpy(buffer, bytes.data() + offset, size);
                              return true;
                          });
}

Mp4Layout checkMp4File(const std::filesystem::path& file) {
    const FileDescriptor owned(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!owned.valid()) return Mp4Layout::unreadable;
    const int fd = owned.get();
    struct stat info {};
    Mp4Layout layout = Mp4Layout::unreadable;
    // Size and contents come from the one open descriptor, so another file renamed over this name
    // meanwhile cannot mix the two.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        layout = checkMp4Layout(static_cast<std::uint64_t>(info.st_size),
                                [fd](std::uint64_t offset, std::uint8_t* buffer, std::size_t size) {
                                    while (size > 0) {
                                        const ssize_t n =
                                            ::pread(fd, buffer, size, static_cast<off_t>(offset));
                                        if (n < 0 && errno == EINTR) continue;
                                        // Zero means the file ended before its measured size, as
                                        // when it shrank; the walk then reports unreadable.
                                        if (n <= 0) return false;
                                        buffer += n;
                                        offset += static_cast<std::uint64_t>(n);
                                        size -= static_cast<std::size_t>(n);
                                    }
                                    return true;
                                });
    }
    return layout;
}

std::string describeMp4Layout(Mp4Layout layout) {
    switch (layout) {
        case Mp4Layout::whole:
            return "whole";
        case Mp4Layout::empty:
            return "empty";
        case Mp4Layout::noMoov:
            return "no index (moov box)";
        case Mp4Layout::runsPastEnd:
            return "cut short";
        case Mp4Layout::badSize:
            return "a box of impossible size";
        case Mp4Layout::strayBytes:
            return "stray bytes at the end";
        case Mp4Layout::unreadable:
            break;
    }
    return "unreadable";
}

}  // namespace zorv::batch
