#include "stdio_service.h"

#include <istream>
#include <ostream>

#include "library/zorvane_index.h"
#include "library_opening.h"
#include "mcp/zorvane_mcp_service.h"
#include "text/trimming.h"
#include "text/utf8_decoding.h"
#include "text/utf8_repair.h"

namespace zorv::bridge {

LineRead readBoundedLine(std::istream& in, std::string& line, std::size_t maxBytes) {
    line.clear();
    std::streambuf* buffer = in.rdbuf();
    if (buffer == nullptr) return LineRead::endOfInput;
    bool sawAnything = false;
    while (true) {
        const int c = buffer->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            in.setstate(std::ios::eofbit);
            return sawAnything ? LineRead::line : LineRead::endOfInput;
        }
        sawAnything = true;
        if (c == '\n') return LineRead::line;
        if (line.size() <= maxBytes) line.push_back(static_cast<char>(c));
    }
}

namespace {

void writeLine(std::ostream& err, const std::string& line) {
    err.write(line.data(), static_cast<std::streamsize>(line.size()));
    err.flush();
}

}  // namespace

int runStdioService(const BridgeOptions& options, std::istream& in, std::ostream& out,
                    std::ostream& err) {
    const OpenedLibrary library = openLibrary(options, true);
    // An unusable data file still leaves the classics, from memory; the user
    // hears of it, or the assistant's answers and `status` would disagree
    // without a word.
    if (library.failure)
        writeLine(err, libraryFailureLine(*library.failure, library.index != nullptr));
    if (!library.index) return 1;
    ZorvaneIndex* const index = library.index.get();
    try {
        index->seedBundledClassicsIfNeeded();
    } catch (const std::exception&) {
        // The loop serves whatever the library holds.
    }
    ZorvaneMCPService service(*index, options.allowedRoots, ZorvaneMCPService::monotonicClock());
    // A damaged file is said once, when a read first meets the damage: at the
    // start's lookup of the classics or at a later tool call.
    bool damageSaid = false;
    const auto sayDamage = [&] {
        if (damageSaid) return;
        if (const auto damage = libraryDamage(*index)) {
            writeLine(err, libraryFailureLine(*damage, true));
            damageSaid = true;
        }
    };
    sayDamage();

    std::string line;
    while (readBoundedLine(in, line, ZorvaneMCPService::kMaxLineBytes) == LineRead::line) {
        // Input is read as text: a stray byte that is not UTF-8 becomes U+FFFD
        // instead of making the whole request unreadable, so its id still gets
        // an answer and the assistant is not left waiting for it.
        if (!text::isValidUtf8(line)) line = text::makeValidUtf8(line);
        // A line cut at the cap goes to the service whole, to be refused as too
        // long: trimmed, the part kept could pass for a complete request (or a
        // blank line) although the rest was never read.
        const bool cut = line.size() > ZorvaneMCPService::kMaxLineBytes;
        const std::string request = cut ? line : text::trimWhitespaceAndNewlines(line);
        if (request.empty()) continue;
        std::optional<std::string> reply = service.handleJSONLine(request);
        sayDamage();
        if (!reply) continue;
        reply->push_back('\n');
        out.write(reply->data(), static_cast<std::streamsize>(reply->size()));
        out.flush();
        // The assistant went away: nothing is left to answer.
        if (!out) return 0;
    }
    return 0;
}

}  // namespace zorv::bridge
