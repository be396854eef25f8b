#pragma once

#include <unicode/uversion.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

U_NAMESPACE_BEGIN
class RegexPattern;
U_NAMESPACE_END

// ICU regular expressions over UTF-8 text, compiled once and then shared. ICU
// patterns are Unicode-aware, which std::regex is not.
namespace zorv::text {

// Compile options: case-insensitive, and "." also matching line separators.
struct RegexOptions {
    bool caseInsensitive = false;
    bool dotMatchesLineSeparators = false;
};

// A pattern that does not compile: ICU's error name and the offset it reports.
class RegexError : public std::runtime_error {
public:
    RegexError(const std::string& message, int icuErrorCode, int offset);
    int icuErrorCode() const noexcept { return m_icuErrorCode; }
    int offset() const noexcept { return m_offset; }

private:
    int m_icuErrorCode;
    int m_offset;
};

// One match: group 0 is the whole match, then the capture groups in order.
// Offsets are byte offsets into the searched UTF-8 text.
struct RegexMatch {
    struct Group {
        std::size_t start = 0;
        std::size_t end = 0;
        std::string text;
    };
    std::vector<std::optional<Group>> groups;

    // True when group `index` took part in the match.
    bool matched(std::size_t index) const {
        return index < groups.size() && groups[index].has_value();
    }
    // The group's text; empty when it did not take part.
    std::string text(std::size_t index = 0) const {
        return matched(index) ? groups[index]->text : std::string();
    }
};

// A compiled pattern. Copies share the compiled form; every operation is const
// and safe to call from several threads at once.
class Regex {
public:
    // Throws RegexError when the pattern does not compile.
    explicit Regex(std::string_view pattern, RegexOptions options = {});

    bool hasMatch(std::string_view text) const;
    std::optional<RegexMatch> firstMatch(std::string_view text) const;
    // Every match in order, none overlapping.
    std::vector<RegexMatch> allMatches(std::string_view text) const;
    // Every match replaced by `replacementTemplate`, in which "$1" names a group
    // and "\" escapes the next character. Throws RegexError for a template that
    // names a group the pattern does not have.
    std::string replaceAll(std::string_view text, std::string_view replacementTemplate) const;
    // Every match replaced by `literal`, taken as it stands.
    std::string replaceAllLiteral(std::string_view text, std::string_view literal) const;

private:
    std::shared_ptr<const icu::RegexPattern> m_pattern;
};

// Compiles `pattern`; throws RegexError when it does not compile. Callers of a
// fixed pattern treat that failure as "no match" and go on.
Regex makeRegex(std::string_view pattern, RegexOptions options = {});

}  // namespace zorv::text
