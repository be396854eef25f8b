#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace zorv::batch {

// How the top-level boxes of an MP4 file lie. An encoder stopped short (a full disk,
// a kill) leaves boxes that run past the end or no index (`moov`) at all, and may
// still exit 0, so a clip is judged by its file.
enum class Mp4Layout {
    whole,        // the boxes fill the file exactly and one of them is moov
    empty,        // no bytes at all
    noMoov,       // the boxes fill the file but none is the index
    runsPastEnd,  // a box claims more bytes than the file holds
    badSize,      // a box's size is smaller than its own header
    strayBytes,   // fewer bytes than a box header after the last box
    unreadable,   // the file could not be read
};

// Reads `size` bytes at `offset` into `buffer`; false when it cannot.
using ReadAt = std::function<bool(std::uint64_t offset, std::uint8_t* buffer, std::size_t size)>;

// Walks the top-level boxes of a file of `fileSize` bytes. Each box starts with a
// 32-bit big-endian size and a 4-byte type; size 1 means a 64-bit size follows the
// type, size 0 means the box runs to the end of the file.
Mp4Layout checkMp4Layout(std::uint64_t fileSize, const ReadAt& read);
Mp4Layout checkMp4Layout(std::string_view bytes);
Mp4Layout checkMp4File(const std::filesystem::path& file);

// Why a file is not whole, in words for the job's report.
std::string describeMp4Layout(Mp4Layout layout);

}  // namespace zorv::batch
