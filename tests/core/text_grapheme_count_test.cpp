#include <gtest/gtest.h>

#include <random>
#include <string>

#include "text/graphemes.h"

namespace zorv::text {
namespace {

// graphemeCount counts Latin text without the break iterator; graphemeSuffix
// always walks it. Both must agree on any mix of the characters where the two
// ways could part: CR LF, controls, Latin-1 letters, ©, combining marks,
// joiners, flags and invalid bytes.
TEST(TextGraphemeCount, LatinFastPathAgreesWithTheBreakIterator) {
    const std::string pieces[] = {"a",
                                  " ",
                                  "\r",
                                  "\n",
                                  "\t",
                                  "\x7f",
                                  "\xc2\x85",
                                  "\xc2\xad",
                                  "é",
                                  "ñ",
                                  "\xc2\xa9",
                                  "\xcb\xbf",
                                  "\xcc\x81",
                                  "\xe2\x80\x8d",
                                  "\xf0\x9f\x87\xaa",
                                  "\xff",
                                  "\xc0\xaf",
                                  "\xc3"};
    std::mt19937 random(7);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const int length = static_cast<int>(random() % 9);
        for (int i = 0; i < length; ++i) text += pieces[random() % std::size(pieces)];
        const std::size_t count = graphemeCount(text);
        EXPECT_EQ(graphemeSuffix(text, count + 1), text) << round;
        if (count > 0) {
            EXPECT_NE(graphemeSuffix(text, count - 1), text) << round;
        }
    }
    EXPECT_EQ(graphemeCount("a\r\nb"), 3u);
    EXPECT_EQ(graphemeCount("Canción"), 7u);
    EXPECT_EQ(graphemeCount("Cancio\xcc\x81n"), 7u);
}

}  // namespace
}  // namespace zorv::text
