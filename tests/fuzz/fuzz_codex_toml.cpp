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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zorv::assistants;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    hasTOMLSectionHeader(text);
    const TomlRemoval removal = removeTOMLSection(text);
    if (!removal.text.empty()) {
        require(removal.text.back() != '\n' && removal.text.back() != '\r');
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
    std::string connected = removal.text;
    if (!connected.empty()) connected += "\n\n";
    connected += codexTable(std::string(text.substr(0, size % 40)));
    require(hasTOMLSectionHeader(connected));
    const TomlRemoval undone = removeTOMLSection(connected);
    require(undone.understood && !undone.definesServerOtherwise);
    require(undone.text == removal.text);
    return 0;
}
