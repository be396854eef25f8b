/*
 * Checks ASCII letter and hex digit helpers, and percent decoding that yields UTF-8 text or
 * nothing.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "text/ascii.h"
#include "text/percent_decoding.h"

namespace {

using zorv::text::percentDecoded;

TEST(TextAscii, LowersOnlyAsciiLettersAndKeepsEveryByte) {
    // The Á keeps its bytes because only A to Z are lowered.
    EXPECT_EQ(zorv::text::asciiLowercased("Content-TYPE: ÁRBOL 9"), "content-type: Árbol 9");
    EXPECT_TRUE(zorv::text::equalsIgnoringAsciiCase("LocalHost", "localhost"));
    EXPECT_FALSE(zorv::text::equalsIgnoringAsciiCase("Á", "á"));
    EXPECT_FALSE(zorv::text::equalsIgnoringAsciiCase("host", "hosts"));
    EXPECT_EQ(zorv::text::hexDigitValue('7'), 7);
    EXPECT_EQ(zorv::text::hexDigitValue('b'), 11);
    EXPECT_EQ(zorv::text::hexDigitValue('F'), 15);
    EXPECT_EQ(zorv::text::hexDigitValue('g'), -1);
}

TEST(TextPercentDecoding, DecodesValidEscapesAndRefusesTheRest) {
    struct Case {
        const char* text;
        std::optional<std::string> decoded;
    };
    // Escapes become bytes before UTF-8 is judged: %C3%AD gives "í", while %FF is valid hex but
    // refused. Since "%2e%2E/x" becomes "../x", path checks belong after decoding.
    const Case cases[] = {
        {"OEBPS/cap%C3%ADtulo%201.xhtml", "OEBPS/capítulo 1.xhtml"},
        {"plain/path.xhtml", "plain/path.xhtml"},
        {"%2e%2E/x", "../x"},
        {"cut%4", std::nullopt},
        {"cut%", std::nullopt},
        {"not%zzhex", std::nullopt},
        {"bad%FFutf8", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(percentDecoded(c.text), c.decoded) << c.text;
}

}  // namespace
