#include "text/graphemes.h"

#include <unicode/brkiter.h>
#include <unicode/uniset.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>

namespace zorv::text {
namespace {

// A character break iterator set on UTF-8 text in place, so every boundary it
// reports is a byte offset. Creating one is costly: each thread keeps its own.
class GraphemeCursor {
public:
    explicit GraphemeCursor(std::string_view text) {
        UErrorCode status = U_ZERO_ERROR;
        m_text = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
        m_iterator = iteratorForThread();
        if (U_FAILURE(status) || !m_iterator) {
            m_iterator = nullptr;
            return;
        }
        m_iterator->setText(m_text, status);
        if (U_FAILURE(status)) m_iterator = nullptr;
    }
    ~GraphemeCursor() { utext_close(m_text); }
    GraphemeCursor(const GraphemeCursor&) = delete;
    GraphemeCursor& operator=(const GraphemeCursor&) = delete;

    // Null when ICU could not set up the iterator (out of memory).
    icu::BreakIterator* get() const { return m_iterator; }

private:
    static icu::BreakIterator* iteratorForThread() {
        thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
            UErrorCode status = U_ZERO_ERROR;
            std::unique_ptr<icu::BreakIterator> it(
                icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
            if (U_FAILURE(status)) it.reset();
            return it;
        }();
        return iterator.get();
    }

    UText* m_text = nullptr;
    icu::BreakIterator* m_iterator = nullptr;
};

// The code points that never join a neighbour into one character: those whose
// Grapheme_Cluster_Break is Other and which are not Extended_Pictographic
// (which joins after a zero-width joiner), and the controls, which break on
// both sides (CR LF aside, one character). A neighbour that does join (a
// combining mark, a joiner, a prepended sign, a Hangul jamo, a regional
// indicator, a spacing mark) is not in the set itself, so text made only of
// these code points has one character per code point.
const icu::UnicodeSet* standaloneCodePoints() {
    static const icu::UnicodeSet* const set = [] {
        UErrorCode status = U_ZERO_ERROR;
        auto* built = new icu::UnicodeSet(
            icu::UnicodeString(
                u"[[\\p{Grapheme_Cluster_Break=Other}\\p{Grapheme_Cluster_Break=Control}"
                u"\\p{Grapheme_Cluster_Break=CR}\\p{Grapheme_Cluster_Break=LF}]"
                u"-\\p{Extended_Pictographic}]"),
            status);
        if (U_FAILURE(status)) {
            delete built;
            return static_cast<icu::UnicodeSet*>(nullptr);
        }
        built->freeze();
        return built;
    }();
    return set;
}

bool isStandalone(UChar32 c) {
    if (c < 0x300) return c != 0xA9 && c != 0xAE;
    const icu::UnicodeSet* standalone = standaloneCodePoints();
    return standalone && standalone->contains(c);
}

// Whether `byteOffset` is a boundary, when the code points on both sides stand
// alone (then it is one, CR LF aside); none when the break iterator must say.
std::optional<bool> boundaryBetweenStandalone(std::string_view text, std::size_t byteOffset) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    auto at = static_cast<std::int32_t>(byteOffset);
    UChar32 after = 0;
    U8_NEXT(bytes, at, length, after);
    at = static_cast<std::int32_t>(byteOffset);
    UChar32 before = 0;
    U8_PREV(bytes, 0, at, before);
    if (after < 0 || before < 0) return std::nullopt;
    if (!isStandalone(before) || !isStandalone(after)) return std::nullopt;
    return !(before == '\r' && after == '\n');
}

// Characters of `text`, at most `cap` of them, counted without the costly
// break iterator while every code point stands alone (see above); below
// U+0300 every one does except the pictographs © and ®, so most Latin text is
// a plain walk. None when a code point that may join comes first (the count
// so far would not be final), or bytes that are not UTF-8.
std::optional<std::size_t> countStandalone(std::string_view text, std::size_t cap) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::size_t count = 0;
    for (std::int32_t i = 0; i < length && count < cap;) {
        const std::uint8_t lead = bytes[i];
        if (lead < 0x80) {
            if (!(lead == '\n' && i > 0 && bytes[i - 1] == '\r')) ++count;
            ++i;
            continue;
        }
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        if (c < 0) return std::nullopt;
        if (!isStandalone(c)) return std::nullopt;
        ++count;
    }
    return count;
}

// The characters of `text`, at most `cap`, walked with the break iterator.
std::size_t countWithIterator(std::string_view text, std::size_t cap) {
    GraphemeCursor cursor(text);
    if (!cursor.get()) return std::min(text.size(), cap);
    std::size_t count = 0;
    cursor.get()->first();
    while (count < cap && cursor.get()->next() != icu::BreakIterator::DONE) ++count;
    return count;
}

}  // namespace

std::size_t graphemeCount(std::string_view text) { return graphemeCountUpTo(text, SIZE_MAX); }

std::size_t graphemeCountUpTo(std::string_view text, std::size_t cap) {
    if (text.empty() || cap == 0) return 0;
    if (const auto simple = countStandalone(text, cap)) return *simple;
    return countWithIterator(text, cap);
}

std::string graphemePrefix(std::string_view text, std::size_t count) {
    if (count == 0 || text.empty()) return {};
    GraphemeCursor cursor(text);
    if (!cursor.get()) return std::string(text.substr(0, count));
    cursor.get()->first();
    int32_t end = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const int32_t next = cursor.get()->next();
        if (next == icu::BreakIterator::DONE) return std::string(text);
        end = next;
    }
    return std::string(text.substr(0, static_cast<std::size_t>(end)));
}

std::string graphemeSuffix(std::string_view text, std::size_t count) {
    if (count == 0 || text.empty()) return {};
    GraphemeCursor cursor(text);
    if (!cursor.get()) return std::string(text.substr(text.size() - std::min(count, text.size())));
    cursor.get()->last();
    int32_t start = static_cast<int32_t>(text.size());
    for (std::size_t i = 0; i < count; ++i) {
        const int32_t previous = cursor.get()->previous();
        if (previous == icu::BreakIterator::DONE) return std::string(text);
        start = previous;
    }
    return std::string(text.substr(static_cast<std::size_t>(start)));
}

bool isGraphemeBoundary(std::string_view text, std::size_t byteOffset) {
    if (byteOffset == 0 || byteOffset >= text.size()) return byteOffset <= text.size();
    // Inside a multi-byte sequence the iterator decides (as for bad bytes).
    if ((static_cast<std::uint8_t>(text[byteOffset]) & 0xC0) != 0x80) {
        if (const auto known = boundaryBetweenStandalone(text, byteOffset)) return *known;
    }
    GraphemeCursor cursor(text);
    if (!cursor.get()) return true;
    return cursor.get()->isBoundary(static_cast<int32_t>(byteOffset));
}

}  // namespace zorv::text
