#include "text/graphemes.h"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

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

// Below U+0300 no code point joins its neighbours (the first combining mark is
// U+0300; controls break on both sides) except CR LF, which is one character:
// such text, most Latin text, is counted without the costly break iterator.
// None when the text holds anything else, or bytes that are not UTF-8.
std::optional<std::size_t> countWithoutJoiners(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            if (!(lead == '\n' && i > 0 && text[i - 1] == '\r')) ++count;
            ++i;
        } else if (lead >= 0xC2 && lead <= 0xCB && i + 1 < text.size() &&
                   (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
            ++count;
            i += 2;
        } else {
            return std::nullopt;
        }
    }
    return count;
}

}  // namespace

std::size_t graphemeCount(std::string_view text) {
    if (text.empty()) return 0;
    if (const auto simple = countWithoutJoiners(text)) return *simple;
    GraphemeCursor cursor(text);
    if (!cursor.get()) return text.size();
    std::size_t count = 0;
    cursor.get()->first();
    while (cursor.get()->next() != icu::BreakIterator::DONE) ++count;
    return count;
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
    GraphemeCursor cursor(text);
    if (!cursor.get()) return true;
    return cursor.get()->isBoundary(static_cast<int32_t>(byteOffset));
}

}  // namespace zorv::text
