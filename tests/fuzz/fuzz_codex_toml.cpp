// Any text through the Codex file editor: it must never crash or read astray,
// and on every text it understands, removing the bridge's table is stable and
// the table that connect appends is found again in a file still understood.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "assistants/codex_toml.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

// The last byte of a line break as the editor trims them (LF, VT, FF, CR, NEL,
// LINE and PARAGRAPH SEPARATOR).
bool endsWithLineBreakByte(std::string_view text) {
    if (text.empty()) return false;
    const auto last = static_cast<unsigned char>(text.back());
    return (last >= 0x0A && last <= 0x0D) || last == 0x85 || last == 0xA8 || last == 0xA9;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zorv::assistants;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    hasTOMLSectionHeader(text);
    const TomlRemoval removal = removeTOMLSection(text);
    // The text keeps one final line feed, and only when it had a final line break.
    if (!removal.text.empty()) {
        std::string_view body(removal.text);
        if (body.back() == '\n') {
            require(endsWithLineBreakByte(text));
            body.remove_suffix(1);
        } else {
            require(text.empty() || text.back() != '\n');
        }
        require(body.empty() || (body.back() != '\n' && body.back() != '\r'));
    }
    // CR before CR LF, or a byte-order mark that trimming brings to the front,
    // reads differently a second time; neither is a TOML text worth keeping stable.
    if (!removal.understood || text.find('\r') != std::string_view::npos ||
        text.find("\xEF\xBB\xBF", 1) != std::string_view::npos) {
        return 0;
    }

    require(!hasTOMLSectionHeader(removal.text));
    const TomlRemoval again = removeTOMLSection(removal.text);
    require(again.understood && again.text == removal.text);

    if (removal.definesServerOtherwise) return 0;
    // Connect ends the text with a line feed and one blank line before the table;
    // taking the table away again leaves the text with that final line feed.
    std::string kept = removal.text;
    if (!kept.empty() && kept.back() != '\n') kept += '\n';
    std::string connected = kept;
    if (!connected.empty()) connected += '\n';
    connected += codexTable(std::string(text.substr(0, size % 40)));
    require(hasTOMLSectionHeader(connected));
    const TomlRemoval undone = removeTOMLSection(connected);
    require(undone.understood && !undone.definesServerOtherwise);
    require(undone.text == kept);
    return 0;
}
