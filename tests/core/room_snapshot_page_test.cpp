/*
 * Checks the conversions of a room snapshot without a server: to JSON and back, and into the HTML
 * page. JSON is compared as a whole string, while the page is searched for fragments, so unrelated
 * template changes do not break these tests. The sample's slash, quotes and accents exercise the
 * escaping on both paths.
 */
#include <gtest/gtest.h>

#include "room/room_page.h"
#include "room/spatial_scene_snapshot.h"

using zorv::SpatialSceneSnapshot;

namespace {

// Values are matched to fields by position. The two numbers are the page index and then the total,
// and swapping them would still compile.
SpatialSceneSnapshot sampleScene() {
    return {"Estudio en escarlata / I",
            "Arthur Conan Doyle",
            "Capítulo 2",
            3,
            120,
            "Watson",
            "Era \"así\"",
            "Lluvia nocturna"};
}

}  // namespace

TEST(RoomSnapshot, EncodesCompactInFieldOrderWithEscapedSlashes) {
    EXPECT_EQ(
        zorv::encodeSpatialSceneSnapshot(sampleScene()),
        R"({"bookTitle":"Estudio en escarlata \/ I","author":"Arthur Conan Doyle",)"
        R"("chapterTitle":"Capítulo 2","pageIndex":3,"totalPages":120,"speakerName":"Watson",)"
        R"("excerpt":"Era \"así\"","ambientTitle":"Lluvia nocturna"})");
}

TEST(RoomSnapshot, DecodeNeedsAllEightKeysWithTheirTypes) {
    const auto full = zorv::encodeSpatialSceneSnapshot(sampleScene());
    // The round trip shows that the decoder accepts the encoder's own output, so the refusals
    // below are not caused by a decoder that refuses everything.
    EXPECT_EQ(zorv::decodeSpatialSceneSnapshot(full), sampleScene());

    struct Case {
        const char* name;
        std::string text;
    };
    // Nothing is coerced: "1" is not read as a number, 1.5 is not cut to 1, and null does not
    // become an empty string. Failure is an empty optional, not an exception.
    const Case cases[] = {
        {"missing author", R"({"bookTitle":"a","chapterTitle":"c","pageIndex":1,"totalPages":2,)"
                           R"("speakerName":"s","excerpt":"e","ambientTitle":"t"})"},
        {"page as text",
         R"({"bookTitle":"a","author":"b","chapterTitle":"c","pageIndex":"1","totalPages":2,)"
         R"("speakerName":"s","excerpt":"e","ambientTitle":"t"})"},
        {"fractional page",
         R"({"bookTitle":"a","author":"b","chapterTitle":"c","pageIndex":1.5,"totalPages":2,)"
         R"("speakerName":"s","excerpt":"e","ambientTitle":"t"})"},
        {"title null",
         R"({"bookTitle":null,"author":"b","chapterTitle":"c","pageIndex":1,"totalPages":2,)"
         R"("speakerName":"s","excerpt":"e","ambientTitle":"t"})"},
        {"array", "[1,2]"},
        {"not json", "{\"bookTitle\":"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(zorv::decodeSpatialSceneSnapshot(c.text).has_value()) << c.name;
    }
}

TEST(RoomPage, EscapesTheFourCharactersInOrder) {
    struct Case {
        const char* in;
        const char* out;
    };
    // The ampersand has to go first; otherwise "<" would become "&lt;" and then "&amp;lt;". Text
    // that is already escaped is escaped again, and the apostrophe stays, so an escaped value must
    // not be placed in a single-quoted attribute.
    const Case cases[] = {
        {R"(A & <b>"x"</b>)", "A &amp; &lt;b&gt;&quot;x&quot;&lt;/b&gt;"},
        {"&amp;", "&amp;amp;"},
        {"l'aube", "l'aube"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(zorv::escapeRoomHtml(c.in), c.out) << c.in;
}

TEST(RoomPage, InsertsTheFiveValuesEscapedAndLeavesOutTheAuthor) {
    SpatialSceneSnapshot scene = sampleScene();
    scene.bookTitle = "<script>alert(1)</script> & \"co\"";
    const std::string page = zorv::renderRoomPage(scene);

    EXPECT_TRUE(page.starts_with("<!DOCTYPE html>\n<html lang=\"es\">"));
    EXPECT_NE(page.find("<title>Zorvane · Sala 3D</title>"), std::string::npos);
    EXPECT_NE(
        page.find(
            "<h1 id=\"title\">&lt;script&gt;alert(1)&lt;/script&gt; &amp; &quot;co&quot;</h1>"),
        std::string::npos);
    // Searches for the title's own text, since the page carries a script of its own.
    EXPECT_EQ(page.find("<script>alert"), std::string::npos);
    // The page index is shown as stored: 3 gives "Pág. 3", with nothing added.
    EXPECT_NE(page.find("<div class=\"gold\" id=\"chapter\">Capítulo 2 · Pág. 3 / 120</div>"),
              std::string::npos);
    EXPECT_NE(page.find(">Watson</div>"), std::string::npos);
    EXPECT_NE(page.find("<div id=\"excerpt\">Era &quot;así&quot;</div>"), std::string::npos);
    EXPECT_NE(page.find("<span id=\"ambient\">Ambiente: Lluvia nocturna</span>"),
              std::string::npos);
    EXPECT_NE(page.find("<button onclick=\"enterXR()\">Modo Visor Espacial</button>"),
              std::string::npos);
    EXPECT_NE(page.find("setInterval(poll, 2500);"), std::string::npos);
    // The author is part of the JSON but must not reach the page.
    EXPECT_EQ(page.find("Arthur Conan Doyle"), std::string::npos);
}

TEST(RoomPage, EmptyTextsAndZeroPagesGiveEmptyElements) {
    // Labels and separators belong to the template, so they remain when every text is empty.
    const std::string page = zorv::renderRoomPage(SpatialSceneSnapshot{});
    EXPECT_NE(page.find("<h1 id=\"title\"></h1>"), std::string::npos);
    EXPECT_NE(page.find("id=\"chapter\"> · Pág. 0 / 0</div>"), std::string::npos);
    EXPECT_NE(page.find("<div id=\"excerpt\"></div>"), std::string::npos);
    EXPECT_NE(page.find("<span id=\"ambient\">Ambiente: </span>"), std::string::npos);
}

TEST(RoomPage, EveryTemplateSlotIsFilledFromTheEmbeddedFiles) {
    // The page's files are embedded at build time: a slot the renderer does not
    // know would reach the browser as "{{name}}".
    const std::string page = zorv::renderRoomPage({});
    // The inserted texts are empty here, so braces found in the page could come only from the
    // template.
    EXPECT_EQ(page.find("{{"), std::string::npos);
    EXPECT_NE(page.find("cursor:pointer}\n</style>"), std::string::npos);
    EXPECT_NE(page.find("setInterval(poll, 2500);\n</script>\n</body>\n</html>\n"),
              std::string::npos);
}
