#include "text/regex.h"

#include <unicode/regex.h>
#include <unicode/utypes.h>

#include "text/icu_bridge.h"

namespace zorv::text {
namespace {

// A position in one text, known both as a UTF-16 index and as a UTF-8 byte
// offset, that walks to another index in either direction.
class TextCursor {
public:
    explicit TextCursor(const icu::UnicodeString& text) : m_text(&text) {}

    std::size_t moveTo(int32_t index16) {
        const int32_t length = m_text->length();
        while (m_index16 < index16 && m_index16 < length) {
            const UChar32 c = m_text->char32At(m_index16);
            m_index16 += U16_LENGTH(c);
            m_offset8 += utf8Length(c);
        }
        while (m_index16 > index16 && m_index16 > 0) {
            m_index16 = m_text->moveIndex32(m_index16, -1);
            m_offset8 -= utf8Length(m_text->char32At(m_index16));
        }
        return m_offset8;
    }

private:
    static std::size_t utf8Length(UChar32 c) {
        return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    }

    const icu::UnicodeString* m_text;
    int32_t m_index16 = 0;
    std::size_t m_offset8 = 0;
};

// Maps the UTF-16 indices of successive matches to UTF-8 byte offsets. Match
// starts never go back, so a checkpoint at each match start moves forward
// only; a match's groups are walked from its checkpoint, never from the
// beginning of the text (a group may start before the previous group ends,
// or lie before the match start in a lookbehind). The whole search costs one
// pass over the text plus the length of each match.
class OffsetMapper {
public:
    explicit OffsetMapper(const icu::UnicodeString& text) : m_matchStart(text), m_group(text) {}

    void startMatch(int32_t index16) {
        m_matchStart.moveTo(index16);
        m_group = m_matchStart;
    }
    std::size_t utf8(int32_t index16) { return m_group.moveTo(index16); }

private:
    TextCursor m_matchStart;
    TextCursor m_group;
};

RegexMatch currentMatch(icu::RegexMatcher& matcher, const icu::UnicodeString& input,
                        OffsetMapper& offsets) {
    RegexMatch match;
    const int32_t count = matcher.groupCount();
    match.groups.resize(static_cast<std::size_t>(count) + 1);
    UErrorCode startStatus = U_ZERO_ERROR;
    offsets.startMatch(matcher.start(startStatus));
    for (int32_t g = 0; g <= count; ++g) {
        UErrorCode status = U_ZERO_ERROR;
        const int32_t start = matcher.start(g, status);
        const int32_t end = matcher.end(g, status);
        if (U_FAILURE(status) || start < 0) continue;
        RegexMatch::Group group;
        group.start = offsets.utf8(start);
        group.end = offsets.utf8(end);
        group.text = detail::toUtf8(input.tempSubStringBetween(start, end));
        match.groups[static_cast<std::size_t>(g)] = std::move(group);
    }
    return match;
}

// A bound on the steps of one match operation (in ICU's units, roughly a
// millisecond each here): some fixed patterns take quadratic time on hostile
// input, and a book must never hang its import. A search that runs out ends
// as "no (further) match"; a replacement keeps the text as far as it got.
constexpr int32_t kMatchTimeLimit = 5000;

std::unique_ptr<icu::RegexMatcher> boundedMatcher(const icu::RegexPattern& pattern,
                                                  const icu::UnicodeString& input,
                                                  UErrorCode& status) {
    std::unique_ptr<icu::RegexMatcher> matcher(pattern.matcher(input, status));
    if (matcher && U_SUCCESS(status)) matcher->setTimeLimit(kMatchTimeLimit, status);
    return matcher;
}

}  // namespace

RegexError::RegexError(const std::string& message, int icuErrorCode, int offset)
    : std::runtime_error(message), m_icuErrorCode(icuErrorCode), m_offset(offset) {}

Regex::Regex(std::string_view pattern, RegexOptions options) {
    uint32_t flags = 0;
    if (options.caseInsensitive) flags |= UREGEX_CASE_INSENSITIVE;
    if (options.dotMatchesLineSeparators) flags |= UREGEX_DOTALL;
    UParseError parseError{};
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexPattern> compiled(
        icu::RegexPattern::compile(detail::toUnicode(pattern), flags, parseError, status));
    if (U_FAILURE(status) || !compiled) {
        throw RegexError(std::string("regular expression does not compile: ") +
                             u_errorName(status) + " at offset " +
                             std::to_string(parseError.offset),
                         static_cast<int>(status), static_cast<int>(parseError.offset));
    }
    m_pattern = std::move(compiled);
}

bool Regex::hasMatch(std::string_view text) const { return firstMatch(text).has_value(); }

std::optional<RegexMatch> Regex::firstMatch(std::string_view text) const {
    // The matcher keeps a reference to its input: the string lives in this frame.
    const icu::UnicodeString input = detail::toUnicode(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher = boundedMatcher(*m_pattern, input, status);
    if (U_FAILURE(status) || !matcher) return std::nullopt;
    if (!matcher->find(status) || U_FAILURE(status)) return std::nullopt;
    OffsetMapper offsets(input);
    return currentMatch(*matcher, input, offsets);
}

std::vector<RegexMatch> Regex::allMatches(std::string_view text) const {
    const icu::UnicodeString input = detail::toUnicode(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher = boundedMatcher(*m_pattern, input, status);
    std::vector<RegexMatch> matches;
    if (U_FAILURE(status) || !matcher) return matches;
    OffsetMapper offsets(input);
    while (matcher->find(status) && U_SUCCESS(status)) {
        matches.push_back(currentMatch(*matcher, input, offsets));
    }
    return matches;
}

std::string Regex::replaceAll(std::string_view text, std::string_view replacementTemplate) const {
    const icu::UnicodeString input = detail::toUnicode(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher = boundedMatcher(*m_pattern, input, status);
    if (U_FAILURE(status) || !matcher) return std::string(text);
    const icu::UnicodeString result =
        matcher->replaceAll(detail::toUnicode(replacementTemplate), status);
    // A template naming a group the pattern lacks is a fault of the caller.
    if (U_FAILURE(status)) {
        throw RegexError(std::string("replacement template rejected: ") + u_errorName(status),
                         static_cast<int>(status), -1);
    }
    return detail::toUtf8(result);
}

std::string Regex::replaceAllLiteral(std::string_view text, std::string_view literal) const {
    std::string escaped;
    escaped.reserve(literal.size());
    for (const char ch : literal) {
        if (ch == '\\' || ch == '$') escaped.push_back('\\');
        escaped.push_back(ch);
    }
    return replaceAll(text, escaped);
}

Regex makeRegex(std::string_view pattern, RegexOptions options) { return Regex(pattern, options); }

}  // namespace zorv::text
