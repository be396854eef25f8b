// Any bytes through the text rules the importers apply to file content:
// decoding, character counts and cuts, trimming, case mapping, keyword tests,
// tag stripping and paragraph splitting. None may crash or read astray, and
// what they return must stay valid UTF-8 when their input was.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "text/book_text.h"
#include "text/case_mapping.h"
#include "text/graphemes.h"
#include "text/trimming.h"
#include "text/utf8_decoding.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zorv::text;
    const std::string_view raw(reinterpret_cast<const char*>(data), size);

    // The undecoded bytes too: callers may hand over text that was never checked.
    graphemeCount(raw);
    graphemePrefix(raw, size % 7);
    trimWhitespaceAndNewlines(raw);

    const std::string text = decodeUtf8OrLatin1(raw);
    require(isValidUtf8(text));
    const std::size_t count = graphemeCount(text);
    const std::string head = graphemePrefix(text, count / 2);
    const std::string tail = graphemeSuffix(text, count - count / 2);
    require(isValidUtf8(head) && isValidUtf8(tail));
    require(head.size() + tail.size() == text.size());
    require(isValidUtf8(trimWhitespace(text)) && isValidUtf8(trimWhitespaceAndNewlines(text)));
    require(isValidUtf8(lowercased(text)) && isValidUtf8(foldCaseAndAccents(text)));
    const KeywordText keywords(text);
    keywords.contains(graphemePrefix(text, 3));
    require(isValidUtf8(stripTags(decodeHTMLEntities(text))));
    for (const std::string& paragraph : splitParagraphs(text))
        require(!paragraph.empty() && isValidUtf8(paragraph));
    return 0;
}
