/*
 * Turns a path into its link-free absolute form and checks it against a list of allowed folders.
 * validatePath first refuses unusable text, then runs the path and the roots through
 * resolvedLocation, so that canonical locations are compared rather than spellings.
 * resolvedLocation walks a queue of components one at a time and feeds link targets back into its
 * front. The file system is only read, and no state outlives a call.
 */
#include "mcp/safe_path_validator.h"

#include <sys/stat.h>
#include <unistd.h>

#include <deque>
#include <string>
#include <system_error>

#include "text/trimming.h"

namespace zorv::SafePathValidator {
namespace {

// The same bound the kernel puts on link chains.
constexpr int kMaxLinkHops = 40;

// Empty pieces are dropped because std::filesystem yields one for a trailing separator: "books/"
// gives only "books".
std::deque<std::string> componentsOf(const std::filesystem::path& relative) {
    std::deque<std::string> parts;
    for (const auto& piece : relative) {
        const std::string text = piece.string();
        if (!text.empty() && text != "/") parts.push_back(text);
    }
    return parts;
}

std::optional<std::string> readLink(const std::string& path) {
    std::string buffer(256, '\0');
    while (true) {
        const ssize_t length = ::readlink(path.c_str(), buffer.data(), buffer.size());
        if (length < 0) return std::nullopt;
        // readlink cuts a long target silently and writes no terminator, so only a length below
        // the buffer size proves the target complete. The buffer doubles from 256 bytes; the last
        // try is made with 131072.
        if (static_cast<std::size_t>(length) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(length));
            return buffer;
        }
        if (buffer.size() > 65536) return std::nullopt;
        buffer.resize(buffer.size() * 2);
    }
}

// Matches whole components only: "a\..\b" is read as "a/../b" and reported, while "a..b" and "..."
// are not.
bool hasParentComponent(std::string_view text) {
    std::string slashed(text);
    for (char& c : slashed) {
        if (c == '\\') c = '/';
    }
    std::size_t start = 0;
    while (start <= slashed.size()) {
        std::size_t end = slashed.find('/', start);
        if (end == std::string::npos) end = slashed.size();
        if (slashed.compare(start, end - start, "..") == 0 && end - start == 2) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

std::optional<std::filesystem::path> resolvedLocation(const std::filesystem::path& path) {
    std::filesystem::path absolute = path;
    if (!absolute.is_absolute()) {
        std::error_code error;
        const auto current = std::filesystem::current_path(error);
        if (error) return std::nullopt;
        absolute = current / path;
    }

    std::filesystem::path result = "/";
    std::deque<std::string> pending = componentsOf(absolute.relative_path());
    int hops = 0;
    while (!pending.empty()) {
        const std::string part = pending.front();
        pending.pop_front();
        if (part == ".") continue;
        if (part == "..") {
            // result is already link-free, so this is the real parent: with /a/link pointing to
            // the folder /b/c, "/a/link/../x" ends at /b/x, not /a/x. The root is its own parent.
            result = result.parent_path();
            continue;
        }
        std::filesystem::path candidate = result / part;
        struct stat info {};
        if (::lstat(candidate.c_str(), &info) != 0) {
            // The rest does not exist (or cannot be looked into): kept as written.
            result = std::move(candidate);
            for (const auto& rest : pending) {
                if (rest == ".") continue;
                if (rest == "..") {
                    result = result.parent_path();
                } else {
                    result /= rest;
                }
            }
            break;
        }
        if (!S_ISLNK(info.st_mode)) {
            result = std::move(candidate);
            continue;
        }
        // Counts links over the whole walk, not per component; a loop ends at the 41st.
        if (++hops > kMaxLinkHops) return std::nullopt;
        const auto target = readLink(candidate.string());
        if (!target || target->empty()) return std::nullopt;
        const std::filesystem::path targetPath(*target);
        // A relative target continues from result, which still names the folder holding the link.
        if (targetPath.is_absolute()) result = "/";
        auto targetParts = componentsOf(targetPath.relative_path());
        pending.insert(pending.begin(), targetParts.begin(), targetParts.end());
    }
    return result;
}

std::optional<std::filesystem::path> validatePath(
    std::string_view path, const std::vector<std::filesystem::path>& withinAllowedRoots) {
    try {
        const std::string trimmed = text::trimWhitespaceAndNewlines(path);
        if (trimmed.empty()) return std::nullopt;
        // c_str() would end at the NUL, so lstat would see a shorter path than the one compared.
        if (trimmed.find('\0') != std::string::npos) return std::nullopt;
        if (hasParentComponent(trimmed)) return std::nullopt;

        const auto location = resolvedLocation(std::filesystem::path(trimmed));
        if (!location) return std::nullopt;
        const std::string resolved = location->string();
        for (const auto& root : withinAllowedRoots) {
            const auto rootLocation = resolvedLocation(root);
            if (!rootLocation) continue;
            const std::string rootText = rootLocation->string();
            // The closing slash keeps root /data/books from admitting /data/books2; the root "/"
            // already ends in one.
            const std::string rootPrefix = rootText.ends_with('/') ? rootText : rootText + "/";
            if (resolved == rootText || resolved.starts_with(rootPrefix)) return location;
        }
        return std::nullopt;
    } catch (const std::exception&) {
        // Only allocation can fail here; a refusal is the safe answer.
        return std::nullopt;
    }
}

}  // namespace zorv::SafePathValidator
