#pragma once

#include <string>
#include <string_view>

// Line-by-line editing of the Codex configuration (TOML): the bridge's table is
// found however TOML lets its header be written, and removed together with its
// own sub-tables, leaving every other line as it was.
namespace zorv::assistants {

// The header line of the bridge's table as connect writes it.
inline constexpr std::string_view kCodexTableHeader = "[mcp_servers.zorvane]";

struct TomlRemoval {
    // The text without the bridge's table and its sub-tables: CR LF become LF,
    // line breaks at the start are removed, and the text ends with one line feed
    // when it ended with a line break (with none when it did not); everything
    // else stays.
    std::string text;
    // False when the text is not TOML this editor can follow (an unterminated
    // string or array, a line that is neither a table header, a key, a comment
    // nor blank): such a file must be left alone.
    bool understood = true;
    // True when, once the table is gone, the text still defines the bridge's
    // server some other way (a dotted key, an inline table, an array of
    // tables): appending the table would then make the file invalid.
    bool definesServerOtherwise = false;
};

// Removes every table whose header names mcp_servers.zorvane or one of its
// sub-tables; each removed table ends at the next table header of any other name.
TomlRemoval removeTOMLSection(std::string_view text);

// Whether some line of the text is the header of the bridge's table.
bool hasTOMLSectionHeader(std::string_view text);

// `value` as a TOML basic string: in double quotes, with backslash, double
// quote and control characters escaped.
std::string tomlBasicString(std::string_view value);

// The three-line table connect appends, each line ending with a line feed.
std::string codexTable(std::string_view commandPath);

}  // namespace zorv::assistants
