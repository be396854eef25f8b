/*
 * Edits a TOML configuration as text, so that one server table can be taken out and a new one
 * written while the other lines keep their wording. Removal and the header check both normalise
 * line ends, split the text and hand the lines to scan(), which runs a LineReader over each and
 * carries open brackets, open multi-line strings and the current table to the next. They then work
 * on the classified lines alone. Values are followed but not interpreted, and text the scanner
 * cannot follow clears a flag instead of throwing.
 */
#include "assistants/codex_toml.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "text/ascii.h"

namespace zorv::assistants {
namespace {

using KeyPath = std::vector<std::string>;

const KeyPath kServerPath{"mcp_servers", "zorvane"};
const KeyPath kServersPath{"mcp_servers"};

// Compares whole key parts, and a path counts as its own prefix: mcp_servers.zorvane.env starts
// with mcp_servers.zorvane, while mcp_servers.zorvane2 does not.
bool startsWith(const KeyPath& path, const KeyPath& prefix) {
    if (path.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (path[i] != prefix[i]) return false;
    }
    return true;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Bare keys are ASCII letters, digits, "_" and "-"; anything else must be quoted.
bool isBareKeyChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
}

// Writes the code point in one to four UTF-8 bytes. For U+00E9 the second branch gives 0xC0 | 3 =
// 0xC3, then 0x80 | 0x29 = 0xA9.
void appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Reads one line of a TOML text: keys exactly, values only as far as needed to
// know where strings, comments and brackets open and close.
class LineReader {
public:
    LineReader(std::string_view line, std::size_t pos) : m_line(line), m_pos(pos) {}

    void skipBlanks() {
        while (m_pos < m_line.size() && isBlank(m_line[m_pos])) ++m_pos;
    }
    bool atEnd() const { return m_pos >= m_line.size(); }
    // Past the end this gives '\0', so callers can look two characters ahead without a bounds
    // check.
    char peek(std::size_t ahead = 0) const {
        return m_pos + ahead < m_line.size() ? m_line[m_pos + ahead] : '\0';
    }
    bool consume(char c) {
        if (peek() != c) return false;
        ++m_pos;
        return true;
    }
    // substr throws when m_pos is beyond the line's size, so each step of the reader has to leave
    // m_pos at the size or below.
    bool consume(std::string_view s) {
        if (m_line.substr(m_pos, s.size()) != s) return false;
        m_pos += s.size();
        return true;
    }
    // Nothing but blanks and an optional comment up to the end of the line.
    bool restIsEmpty() {
        skipBlanks();
        return atEnd() || peek() == '#';
    }

    // A dotted key, each part bare, "basic" or 'literal', blanks around the dots.
    std::optional<KeyPath> keyPath() {
        KeyPath path;
        for (;;) {
            skipBlanks();
            std::optional<std::string> part = simpleKey();
            if (!part) return std::nullopt;
            path.push_back(std::move(*part));
            skipBlanks();
            if (!consume('.')) return path;
        }
    }

    // Follows a value (or the rest of a multi-line one) to the end of the line,
    // updating the open-string and bracket state. False on a string left open
    // on its line, which TOML does not allow.
    bool scanValue(int& depth, int& multiline) {
        // Both counters belong to the caller and outlive the line: after "args = [" depth is 1,
        // and the next line is read as more of the same value.
        while (!atEnd()) {
            if (multiline != 0) {
                // The line ended inside the string, which a multi-line string may do, so this is
                // success with multiline still set.
                if (!skipMultilineBody(multiline)) return true;
                continue;
            }
            const char c = peek();
            if (c == '#') return true;
            if (c == '"' || c == '\'') {
                // Three quotes are looked for before one; otherwise """ would read as an empty
                // string followed by a string left open.
                if (peek(1) == c && peek(2) == c) {
                    m_pos += 3;
                    // 1 stands for a basic string, where a backslash escapes, and 2 for a literal
                    // one, where it does not.
                    multiline = c == '"' ? 1 : 2;
                    continue;
                }
                if (!(c == '"' ? basicString() : literalString())) return false;
                continue;
            }
            // Outside strings and comments a value is ASCII.
            if (static_cast<unsigned char>(c) >= 0x80) return false;
            if (c == '[' || c == '{') ++depth;
            if (c == ']' || c == '}') --depth;
            // A closing bracket with no opener on this or an earlier line of the value.
            if (depth < 0) return false;
            ++m_pos;
        }
        return true;
    }

private:
    std::optional<std::string> simpleKey() {
        if (peek() == '"') {
            std::string text;
            return basicString(&text) ? std::optional(text) : std::nullopt;
        }
        if (peek() == '\'') {
            std::string text;
            return literalString(&text) ? std::optional(text) : std::nullopt;
        }
        const std::size_t start = m_pos;
        while (m_pos < m_line.size() && isBareKeyChar(m_line[m_pos])) ++m_pos;
        // An empty bare part is no key, which turns away "[]" and "a..b".
        if (m_pos == start) return std::nullopt;
        return std::string(m_line.substr(start, m_pos - start));
    }

    // With a null text it only looks for the closing quote, as scanning a value needs; with a
    // target it also decodes the escapes. It expects to stand on the opening quote.
    bool basicString(std::string* text = nullptr) {
        ++m_pos;  // opening quote
        while (!atEnd()) {
            const char c = m_line[m_pos++];
            if (c == '"') return true;
            if (c != '\\') {
                if (text) *text += c;
                continue;
            }
            if (atEnd()) return false;
            const char e = m_line[m_pos++];
            if (!text) continue;
            switch (e) {
                case 'b':
                    *text += '\b';
                    break;
                case 't':
                    *text += '\t';
                    break;
                case 'n':
                    *text += '\n';
                    break;
                case 'f':
                    *text += '\f';
                    break;
                case 'r':
                    *text += '\r';
                    break;
                case 'e':
                    *text += '\x1B';
                    break;
                case 'u':
                case 'U': {
                    const std::size_t digits = e == 'u' ? 4 : 8;
                    const std::string_view hex = m_line.substr(m_pos, digits);
                    std::uint32_t cp = 0;
                    if (hex.size() != digits) return false;
                    for (char h : hex) {
                        const int digit = text::hexDigitValue(h);
                        if (digit < 0) return false;
                        // Each digit shifts in four bits, so "00E9" builds 0xE9 and eight digits
                        // just fill the 32 bits.
                        cp = (cp << 4) | static_cast<std::uint32_t>(digit);
                    }
                    m_pos += digits;
                    appendUtf8(*text, cp);
                    break;
                }
                // This is how an escaped quote or backslash yields itself.
                default:
                    *text += e;
                    break;
            }
        }
        return false;
    }

    // Literal strings have no escapes, so the next single quote is the end.
    bool literalString(std::string* text = nullptr) {
        ++m_pos;
        const std::size_t end = m_line.find('\'', m_pos);
        if (end == std::string_view::npos) return false;
        if (text) *text = std::string(m_line.substr(m_pos, end - m_pos));
        m_pos = end + 1;
        return true;
    }

    // Inside a multi-line string: true once its closing delimiter is consumed,
    // false when the line ends first.
    bool skipMultilineBody(int& multiline) {
        const char quote = multiline == 1 ? '"' : '\'';
        while (!atEnd()) {
            const char c = m_line[m_pos];
            if (multiline == 1 && c == '\\') {
                // A backslash at the end of the line takes this one past the end; the clamp after
                // the loop brings it back.
                m_pos += 2;
                continue;
            }
            // In a run of five quotes the first three match here and the loop below takes the
            // other two, so none is left to open a new string.
            if (c == quote && peek(1) == quote && peek(2) == quote) {
                m_pos += 3;
                // Up to two quotes right before the delimiter belong to the string.
                for (int extra = 0; extra < 2 && peek() == quote; ++extra) ++m_pos;
                multiline = 0;
                return true;
            }
            ++m_pos;
        }
        if (m_pos > m_line.size()) m_pos = m_line.size();
        return false;
    }

    std::string_view m_line;
    std::size_t m_pos;
};

// "other" covers blanks, comments, continuation lines and lines that could not be read; these have
// no path and go wherever the table around them goes.
enum class LineKind { other, header, keyValue };

// The text is a view into the normalised copy, which must outlive the scan result.
struct LineInfo {
    std::string_view text;
    LineKind kind = LineKind::other;
    bool arrayOfTables = false;
    // The header's table, or the key's full path from the root.
    KeyPath path;
};

struct Scan {
    std::vector<LineInfo> lines;
    bool understood = true;
};

// Drops a CR only in front of an LF. A lone CR stays, and scan() then marks the text as not
// understood.
std::string normaliseLineEnds(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += text[i];
    }
    return out;
}

// "a\n" gives "a" and an empty last line, and an empty text gives one empty line, so joining the
// pieces with LF restores the text exactly.
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

// Classifies each line and keeps going after one it cannot read, so the result has one entry per
// input line even when understood is false.
Scan scan(const std::vector<std::string_view>& lines) {
    Scan result;
    KeyPath table;
    int depth = 0;
    int multiline = 0;
    for (std::string_view line : lines) {
        LineInfo info{.text = line};
        // TOML allows no control character but the tab anywhere, not even in comments.
        for (char c : line) {
            const auto u = static_cast<unsigned char>(c);
            if ((u < 0x20 && c != '\t') || u == 0x7F) result.understood = false;
        }
        LineReader reader(line, 0);
        // Continuations are tested first: inside an open array a line such as "[1, 2]," would
        // otherwise pass for a table header.
        if (depth > 0 || multiline != 0) {
            // The rest of a value that began on an earlier line.
            if (!reader.scanValue(depth, multiline)) result.understood = false;
        } else if (reader.restIsEmpty()) {
            // Blank or comment.
        } else if (reader.consume('[')) {
            info.arrayOfTables = reader.consume('[');
            std::optional<KeyPath> path = reader.keyPath();
            const bool closed = info.arrayOfTables ? reader.consume("]]") : reader.consume(']');
            if (path && closed && reader.restIsEmpty()) {
                info.kind = LineKind::header;
                info.path = *path;
                // Later keys belong to this table until the next readable header replaces it.
                table = *path;
            } else {
                result.understood = false;
            }
        } else {
            std::optional<KeyPath> key = reader.keyPath();
            // TOML wants the value on the key's own line.
            if (key && reader.consume('=') && !reader.restIsEmpty()) {
                info.kind = LineKind::keyValue;
                info.path = table;
                // Dotted keys are joined to the table: under [mcp_servers], zorvane.command
                // becomes mcp_servers.zorvane.command, the same path as command under
                // [mcp_servers.zorvane].
                info.path.insert(info.path.end(), key->begin(), key->end());
                if (!reader.scanValue(depth, multiline)) result.understood = false;
            } else {
                result.understood = false;
            }
        }
        result.lines.push_back(std::move(info));
    }
    // The text ended inside a bracket or a multi-line string.
    if (depth != 0 || multiline != 0) result.understood = false;
    return result;
}

// Takes in the server's sub-tables, such as [mcp_servers.zorvane.env]. [[mcp_servers.zorvane]]
// itself is left out; the removal keeps it and reports it as another definition.
bool isOurTable(const LineInfo& line) {
    return line.kind == LineKind::header && startsWith(line.path, kServerPath) &&
           !(line.arrayOfTables && line.path.size() == kServerPath.size());
}

// Line breaks as the trimming of line ends counts them: LF, VT, FF, CR, NEL,
// LINE SEPARATOR and PARAGRAPH SEPARATOR.
std::size_t lineBreakLengthAt(std::string_view text, std::size_t pos) {
    const auto c = static_cast<unsigned char>(text[pos]);
    if (c >= 0x0A && c <= 0x0D) return 1;
    if (c == 0xC2 && pos + 1 < text.size() && static_cast<unsigned char>(text[pos + 1]) == 0x85)
        return 2;
    if (c == 0xE2 && pos + 2 < text.size() && static_cast<unsigned char>(text[pos + 1]) == 0x80) {
        const auto d = static_cast<unsigned char>(text[pos + 2]);
        if (d == 0xA8 || d == 0xA9) return 3;
    }
    return 0;
}

// Tries each length and accepts a break only if it ends exactly at `end`. For NEL (C2 85), 85
// alone is no break, and length 2 then matches.
std::size_t lineBreakLengthBefore(std::string_view text, std::size_t end) {
    for (std::size_t length = 1; length <= 3 && length <= end; ++length) {
        if (lineBreakLengthAt(text, end - length) == length) return length;
    }
    return 0;
}

std::string trimLineBreaks(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t length = lineBreakLengthAt(text, start);
        if (length == 0) break;
        start += length;
    }
    std::size_t end = text.size();
    while (end > start) {
        const std::size_t length = lineBreakLengthBefore(text, end);
        if (length == 0) break;
        end -= length;
    }
    return std::string(text.substr(start, end - start));
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

TomlRemoval removeTOMLSection(std::string_view text) {
    // A byte-order mark stays in front of whatever remains.
    const bool marked = text.substr(0, kByteOrderMark.size()) == kByteOrderMark;
    if (marked) text.remove_prefix(kByteOrderMark.size());

    const std::string normalised = normaliseLineEnds(text);
    const Scan scanned = scan(splitLines(normalised));
    TomlRemoval result;
    // The removal below runs either way, so a caller has to look at this flag before relying on
    // the text.
    result.understood = scanned.understood;

    std::string kept;
    bool first = true;
    bool removing = false;
    for (const LineInfo& line : scanned.lines) {
        // Only a header switches the state, so comments and blank lines after our table go with it
        // up to the next header, while a comment just above it stays.
        if (line.kind == LineKind::header) removing = isOurTable(line);
        if (removing) continue;
        if (!first) kept += '\n';
        kept.append(line.text);
        first = false;
        // What is left must not define the server again once the table is appended.
        const bool serverArray = line.kind == LineKind::header && line.arrayOfTables &&
                                 (line.path == kServerPath || line.path == kServersPath);
        // Equality with mcp_servers catches a whole value such as "mcp_servers = {}", and the
        // prefix test catches dotted keys such as mcp_servers.zorvane.command. The same names
        // under an unrelated table have a longer path and do not match.
        const bool serverKey = line.kind == LineKind::keyValue &&
                               (startsWith(line.path, kServerPath) || line.path == kServersPath);
        if (serverArray || serverKey) result.definesServerOtherwise = true;
    }
    result.text = trimLineBreaks(kept);
    // The file keeps its last line break, or its lack of one.
    const bool endedWithLineBreak =
        !normalised.empty() && lineBreakLengthBefore(normalised, normalised.size()) > 0;
    // Several line breaks at the end shrink to one. When nothing else is left the result is empty,
    // without a line break or a byte-order mark.
    if (endedWithLineBreak && !result.text.empty()) result.text += '\n';
    if (marked && !result.text.empty()) result.text.insert(0, kByteOrderMark);
    return result;
}

// Asks for the exact [mcp_servers.zorvane] header: a sub-table, an array of tables or a dotted key
// does not count. Going through scan() keeps a look-alike line inside a multi-line string from
// matching.
bool hasTOMLSectionHeader(std::string_view text) {
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        text.remove_prefix(kByteOrderMark.size());
    const std::string normalised = normaliseLineEnds(text);
    const Scan scanned = scan(splitLines(normalised));
    for (const LineInfo& line : scanned.lines) {
        if (line.kind == LineKind::header && !line.arrayOfTables && line.path == kServerPath)
            return true;
    }
    return false;
}

std::string tomlBasicString(std::string_view value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out = "\"";
    for (char c : value) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                if (u < 0x20 || u == 0x7F) {
                    out += "\\u00";
                    out += kHex[u >> 4];
                    out += kHex[u & 0x0F];
                } else {
                    out += c;
                }
        }
    }
    out += '"';
    return out;
}

// The table ends in a line break but does not begin with one, so text put in front of it has to
// end its own last line.
std::string codexTable(std::string_view commandPath) {
    std::string table(kCodexTableHeader);
    table += "\ncommand = ";
    table += tomlBasicString(commandPath);
    table += "\nargs = []\n";
    return table;
}

}  // namespace zorv::assistants
