/*
 * Checks the table that guideTabs() hands out, without building a widget. The first test walks all
 * the entries for shape: position, list lengths, words that must not appear, media names and
 * icons. The second compares selected texts with expected bytes. Both address entries by fixed
 * index up to 5, so adding, removing or reordering a tab means updating both tests together.
 */
#include "guide_tabs.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace zorv {
namespace {

// Since C++20 a u8 literal is made of char8_t and no longer converts to std::string. The cast
// rereads the same bytes as char, which may alias any object, and the copy ends at the first zero
// byte.
std::string utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

TEST(GuideTabs, SixTabsInOrderWithMatchingListsInBothLanguages) {
    const auto tabs = guideTabs();
    // Fatal on purpose: the lines below index tabs[0], tabs[4] and finally 0 to 5, which a shorter
    // table could not serve.
    ASSERT_EQ(tabs.size(), 6u);
    std::set<std::string_view> media;
    for (std::size_t k = 0; k < tabs.size(); ++k) {
        const GuideTabSpec& tab = tabs[k];
        SCOPED_TRACE(k);
        // The id doubles as the position, so the entry at index 3 must carry id 3.
        EXPECT_EQ(tab.id, static_cast<int>(k));
        EXPECT_GE(tab.highlightedButtonsES.size(), 3u);
        EXPECT_LE(tab.highlightedButtonsES.size(), 4u);
        // The bounds of 3 to 4 are tested on the Spanish list alone; this equality carries them
        // over to the English one.
        EXPECT_EQ(tab.highlightedButtonsES.size(), tab.highlightedButtonsEN.size());
        EXPECT_EQ(tab.stepsES.size(), 3u);
        EXPECT_EQ(tab.stepsEN.size(), 3u);
        // The search below is case-sensitive and matches inside words, so a text containing
        // "Machine" would fail too.
        for (std::string_view text : {tab.icon, tab.tabTitleES, tab.tabTitleEN, tab.headlineES,
                                      tab.headlineEN, tab.summaryES, tab.summaryEN}) {
            EXPECT_FALSE(text.empty());
            // No original platform word survives.
            EXPECT_EQ(text.find("Mac"), std::string_view::npos) << text;
            EXPECT_EQ(text.find("Cmd"), std::string_view::npos) << text;
        }
        // The braces hold pointers, so no list is copied. The four members must share one type for
        // the loop variable to be deduced.
        for (const auto* list :
             {&tab.highlightedButtonsES, &tab.highlightedButtonsEN, &tab.stepsES, &tab.stepsEN}) {
            for (std::string_view text : *list) {
                EXPECT_EQ(text.find("Mac"), std::string_view::npos) << text;
                EXPECT_EQ(text.find("Cmd"), std::string_view::npos) << text;
            }
        }
        // A set keeps one copy of a repeated name, which the count after the loop depends on.
        media.insert(tab.mediaAsset);
    }
    EXPECT_EQ(tabs[0].mediaAsset, "studio_hero");
    EXPECT_EQ(tabs[4].mediaAsset, "studio_hero");
    // Six inserts leave five names because tabs 0 and 4 share "studio_hero". The other four must
    // therefore each have a name of their own.
    EXPECT_EQ(media.size(), 5u);
    EXPECT_EQ(tabs[0].highlightedButtonsES.size(), 3u);
    const std::string_view icons[] = {"book.badge.plus", "waveform.and.mic",
                                      "film.stack",      "bubble.left.and.text.bubble.right.fill",
                                      "link.badge.plus", "visionpro"};
    for (std::size_t k = 0; k < 6; ++k) EXPECT_EQ(tabs[k].icon, icons[k]);
}

// The texts whose special characters a wrong encoding or a "smart" editor would change,
// and the texts adapted to this platform, compared byte for byte.
TEST(GuideTabs, SpecialCharactersAndAdaptedTextsAreExactBytes) {
    const auto tabs = guideTabs();
    // The actual text is only viewed, while the expected one is owned, because utf8() returns a
    // temporary string that a view would outlive.
    struct Case {
        std::string_view actual;
        std::string expected;
    };
    const Case cases[] = {
        {tabs[0].stepsES[2],
         utf8(u8"Para quitar un libro pulsa la \u00AB\u00D7\u00BB de su pesta\u00F1a; dispones "
              u8"de 5 segundos o Ctrl+Z para restaurarlo.")},
        {tabs[0].stepsEN[2],
         utf8(u8"Click \u00AB\u00D7\u00BB on any tab to remove a book; you have 5 seconds or "
              u8"Ctrl+Z to restore it instantly.")},
        {tabs[0].highlightedButtonsES[2], utf8(u8"Deshacer (5s) \u00B7 Ctrl+Z")},
        {tabs[0].highlightedButtonsEN[2], utf8(u8"Undo (5s) \u00B7 Ctrl+Z")},
        {tabs[0].summaryES,
         utf8(u8"Zorvane analiza cap\u00EDtulos, elenco, emociones y p\u00E1ginas escaneadas "
              u8"autom\u00E1ticamente en tu equipo, y respeta los derechos de autor mostrando "
              u8"Rescate Legal ante cualquier archivo con candado DRM.")},
        {tabs[0].summaryEN,
         "Zorvane extracts chapters, cast, emotions, and scanned pages automatically on your "
         "computer, while respecting copyright with Legal DRM Rescue for locked files."},
        {tabs[0].stepsEN[0],
         utf8(u8"Click \u00AB+ Import EPUB / PDF\u00BB in the book bar or pick one of the 2 "
              u8"bundled classics.")},
        {tabs[1].headlineES, "Radio-Teatro Multi-Voz y Efectos en 0 ms ($0.00)"},
        {tabs[1].headlineEN, "Multi-Voice Radio Theater & 0 ms Foley Effects ($0.00)"},
        {tabs[2].summaryEN,
         utf8(u8"All panels stay locked to the book's \u00ABAnchor Photo\u00BB for consistent "
              u8"faces, wardrobe, and lighting. Scientific works unlock the interactive physics "
              u8"canvas.")},
        {tabs[3].highlightedButtonsES[0], utf8(u8"Sin Spoilers: P\u00E1g. X")},
        {tabs[5].highlightedButtonsES[2], utf8(u8"A- / A+ (100%\u2013200%)")},
        {tabs[5].highlightedButtonsEN[2], utf8(u8"A- / A+ (100%\u2013200%)")},
        {tabs[5].stepsES[1],
         utf8(u8"Usa \u00ABA-\u00BB y \u00ABA+\u00BB (o Ctrl+ / Ctrl-) para ampliar toda la "
              u8"interfaz hasta 200% manteniendo cada bot\u00F3n legible.")},
        {tabs[5].stepsEN[1],
         utf8(u8"Use \u00ABA-\u00BB and \u00ABA+\u00BB (or Ctrl+ / Ctrl-) to scale the entire "
              u8"studio up to 200% without truncating controls.")},
        {tabs[5].tabTitleES, "6. Sala 3D y Zoom 200%"},
        {tabs[2].tabTitleES, utf8(u8"3. Vi\u00F1etas y Foto Ancla")},
    };
    // A mismatch does not end the loop, so one run reports all the differing texts.
    for (const Case& c : cases) EXPECT_EQ(std::string(c.actual), c.expected);
}

}  // namespace
}  // namespace zorv
