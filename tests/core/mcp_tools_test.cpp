/*
 * Drives a ZorvaneMCPService with one-line JSON requests and checks what its search, chapter
 * scene, character bible and synthesis tools reply for a library of two books. A request goes from
 * payload through callTool to the service; the tool's own JSON comes back as a string inside the
 * result envelope, which payload checks and then parses a second time. Error replies carry no
 * result, so those tests compare the raw line from callTool. The expected counts follow from the
 * pages, bookmarks and beats set up in the fixture, so a change there reaches many tests.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "dialogue/zorv_dialogue_engine.h"
#include "library/zorvane_index.h"
#include "mcp/zorvane_mcp_service.h"
#include "model/book_record.h"
#include "model/scene_beat.h"
#include "support/test_books.h"

using nlohmann::json;
using namespace zorv;

namespace {

std::string repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// "e" + combining acute: one character, three bytes.
const std::string kAccentedE = "e\xCC\x81";
// This makes 307 characters in 907 bytes: 7 for "niebla " and 300 accented letters of three bytes.
// It is longer than the 240, 260 and 280 character cuts tested below, so each of those cuts falls
// among the accents.
const std::string kLongText = "niebla " + repeat(kAccentedE, 300);

// What the writer makes of the one byte of invalid UTF-8 in the library.
std::string asWritten(std::string text) {
    // The search resumes at the replacement itself, which holds no \xFF byte, so the loop moves on
    // and ends.
    for (std::size_t at = text.find('\xFF'); at != std::string::npos; at = text.find('\xFF', at)) {
        text.replace(at, 1, "\xEF\xBF\xBD");
    }
    return text;
}

// Counts the combining marks, not the letters before them, so an "e" parted from its accent adds
// nothing. A text cut by code points instead of whole characters would show up as about half the
// expected number.
std::size_t countAccents(const std::string& text) {
    std::size_t n = 0;
    for (std::size_t at = text.find("\xCC\x81"); at != std::string::npos;
         at = text.find("\xCC\x81", at + 1))
        ++n;
    return n;
}

// Starts from the shared plain book and overwrites the fields the payloads expose. The titles get
// a language suffix, "Niebla" giving "Niebla ES" and "Niebla EN", so a tool that picks the wrong
// language fails.
BookRecord makeBook(const std::string& id, const std::string& title, std::int64_t pages,
                    std::int64_t bookmark, double addedAt) {
    BookRecord book = zorv::testing_support::plainBook(id, pages, bookmark, addedAt);
    book.titleES = title + " ES";
    book.titleEN = title + " EN";
    book.protagonistName = "Holmes";
    book.anchorProfile = AnchorPhotoProfile{
        .anchorAssetName = "studio_hero",
        .eraAndSettingES = "Londres victoriano",
        .eraAndSettingEN = "Victorian London",
        .protagonistAppearanceES = "Abrigo largo",
        .protagonistAppearanceEN = "Long coat",
        .paletteDirective = "#101010 / ámbar",
        .cameraAndLighting = "35mm, gas",
    };
    book.cast = {CharacterVoiceProfile{.id = id + "-holmes",
                                       .name = "Holmes",
                                       .role = SpeakerRole::character,
                                       .voiceTintHex = "#AABBCC",
                                       .pitchMultiplier = 1.0,
                                       .rateMultiplier = 1.0,
                                       .timbreHintES = "Grave",
                                       .timbreHintEN = "Deep",
                                       .traitsES = "Lógico",
                                       .traitsEN = "Logical"},
                 CharacterVoiceProfile{.id = id + "-narrador",
                                       .name = "Narrador",
                                       .role = SpeakerRole::narrator,
                                       .voiceTintHex = "#FFFFFF",
                                       .pitchMultiplier = 1.0,
                                       .rateMultiplier = 1.0,
                                       .timbreHintES = "Sereno",
                                       .timbreHintEN = "Calm",
                                       .traitsES = "Atento",
                                       .traitsEN = "Attentive"}};
    book.panels = {VisualPanelItem{.id = id + "-p1",
                                   .index = 1,
                                   .titleES = "Niebla",
                                   .titleEN = "Fog",
                                   .captionES = "c",
                                   .captionEN = "c",
                                   .assetName = "studio_hero",
                                   .pageStart = 1,
                                   .pageEnd = 3,
                                   .motionCaptionES = "m",
                                   .motionCaptionEN = "m"},
                   VisualPanelItem{.id = id + "-p2",
                                   .index = 2,
                                   .titleES = "Final",
                                   .titleEN = "End",
                                   .captionES = "c",
                                   .captionEN = "c",
                                   .assetName = "spatial_room",
                                   .pageStart = 4,
                                   .pageEnd = 5,
                                   .motionCaptionES = "m",
                                   .motionCaptionEN = "m"}};
    return book;
}

// The last argument to plainBeat is the same word for each beat, so the queries below can tell
// beats apart only by text. A beat made without a cue is reported as "none".
SceneBeat makeBeat(const std::string& bookId, std::int64_t index, std::int64_t page,
                   const std::string& text, std::optional<FoleyCue> cue = std::nullopt) {
    SceneBeat beat = zorv::testing_support::plainBeat(bookId, index, page, text, "english");
    beat.emotionES = "Tensión";
    beat.emotionEN = "Tension";
    beat.foleyCue = cue;
    return beat;
}

// Two books: "b1" (5 pages, bookmark 2, a spoiler on page 4) and "b2" (20 beats
// of "luz", bookmark at the end).
class McpToolsTest : public ::testing::Test {
protected:
    // The service is built on a still empty index and the books are added afterwards. This works
    // because the tools look the library up when called.
    McpToolsTest()
        : m_index(std::nullopt),
          m_service(m_index, {}, [] { return std::chrono::system_clock::now(); }) {
        m_b1 = makeBook("b1", "Niebla", 5, 2, 1000);
        // The pages 1, 1, 2, 3, 4 decide many counts below: a bound of 1 leaves two beats, 2
        // leaves three, 3 leaves four and 4 leaves five.
        m_index.upsert(
            m_b1, {makeBeat("b1", 0, 1, "La niebla cubre Londres.\nSegunda línea",
                            FoleyCue::mechanicalClock),
                   makeBeat("b1", 1, 1, kLongText), makeBeat("b1", 2, 2, "Holmes mira la niebla"),
                   makeBeat("b1", 3, 3, "Watson duda \xFF de todo"),
                   makeBeat("b1", 4, 4, "La niebla revela al culpable")});
        std::vector<SceneBeat> light;
        // Beat i sits on page i + 1, so the twenty beats cover pages 1 to 20 and a bound of 5
        // leaves five. The bookmark at 30 lies past the last beat and cuts nothing.
        for (int i = 0; i < 20; ++i)
            light.push_back(makeBeat("b2", i, i + 1, "La luz viaja " + std::to_string(i)));
        m_index.upsert(makeBook("b2", "Relatividad", 30, 30, 2000), light);
    }

    // Runs one tool and returns its payload, checking the result envelope.
    json payload(const std::string& tool, const std::string& arguments = "{}") {
        const auto reply = callTool(tool, arguments);
        const json parsed = json::parse(reply);
        // An error reply has no "result", so at() throws here and the test fails before reaching
        // its own checks.
        const json& result = parsed.at("result");
        EXPECT_EQ(result.size(), 2u);
        EXPECT_EQ(result.at("isError"), false);
        EXPECT_EQ(result.at("content").size(), 1u);
        EXPECT_EQ(result.at("content")[0].at("type"), "text");
        return json::parse(result.at("content")[0].at("text").get<std::string>());
    }

    // The tool name and arguments are pasted in unescaped, so arguments must itself be valid JSON
    // text. The fixed id 9 comes back in the error replies compared below.
    std::string callTool(const std::string& tool, const std::string& arguments) {
        const auto reply =
            m_service.handleJSONLine(R"({"id":9,"method":"tools/call","params":{"name":")" + tool +
                                     R"(","arguments":)" + arguments + "}}");
        EXPECT_TRUE(reply.has_value());
        // The reply must stay on one line, so line breaks in beat texts have to arrive escaped.
        // value_or lets this check run even when the one above has failed.
        EXPECT_EQ(reply.value_or("").find('\n'), std::string::npos);
        return reply.value_or("{}");
    }

    // Must stay declared before m_service: members are constructed in declaration order, and the
    // service takes the index in its constructor.
    ZorvaneIndex m_index;
    ZorvaneMCPService m_service;
    BookRecord m_b1;
};

TEST_F(McpToolsTest, SearchWithoutQueryListsEveryBook) {
    const json expectedFirst = json::parse(
        R"({"anchor_asset":"studio_hero","author":"Autora","book_id":"b1","current_bookmark_page":2,)"
        R"("protagonist":"Holmes","title_en":"Niebla EN","title_es":"Niebla ES","total_pages":5})");
    // No query, a blank one and a number in its place all lead to the listing instead of a search.
    // In the last case book_id and limit are given too, yet both books are still returned.
    for (const char* arguments :
         {"{}", R"({"query":"  \n "})", R"({"query":7,"book_id":"b2","limit":1})"}) {
        const json listing = payload("search_library", arguments);
        EXPECT_EQ(listing.size(), 2u) << arguments;
        EXPECT_EQ(listing.at("mode"), "read_only");
        ASSERT_EQ(listing.at("books").size(), 2u);
        EXPECT_EQ(listing["books"][0], expectedFirst);
        EXPECT_EQ(listing["books"][1]["book_id"], "b2");
    }
}

// With a known book_id the bound is max_page if usable, otherwise the bookmark, or nothing when
// respect_bookmark is false. Without a book_id no bound applies.
TEST_F(McpToolsTest, SearchIsBoundedByMaxPageOrTheBookmark) {
    struct Case {
        const char* arguments;
        json bound;
        bool reachesSpoiler;
    };
    // The bookmark of b1 is 2. The string "false" is not a boolean, so the bookmark is still
    // respected. 1e300 cannot be an integer page and counts as not given, while 99999999999 is an
    // integer and is clamped to 2147483647, the largest signed 32-bit value. A max_page of 4 wins
    // over the bookmark even with respect_bookmark true.
    const Case cases[] = {
        {R"({"query":" niebla ","book_id":" b1 "})", 2, false},
        {R"({"query":"niebla","book_id":"b1","respect_bookmark":false})", nullptr, true},
        {R"({"query":"niebla","book_id":"b1","respect_bookmark":"false"})", 2, false},
        {R"({"query":"niebla","book_id":"b1","max_page":0})", 1, false},
        {R"({"query":"niebla","book_id":"b1","max_page":4,"respect_bookmark":true})", 4, true},
        {R"({"query":"niebla","book_id":"b1","max_page":1e300})", 2, false},
        {R"({"query":"niebla","book_id":"b1","max_page":99999999999})", 2147483647, true},
        {R"({"query":"niebla"})", nullptr, true},
    };
    for (const auto& c : cases) {
        const json result = payload("search_library", c.arguments);
        EXPECT_EQ(result.size(), 5u);
        EXPECT_EQ(result.at("query"), "niebla") << c.arguments;
        EXPECT_EQ(result.at("spoiler_bound_page"), c.bound) << c.arguments;
        EXPECT_EQ(result.at("count"), result.at("results").size());
        bool spoiler = false;
        for (const auto& row : result.at("results")) {
            if (!c.bound.is_null()) {
                EXPECT_LE(row.at("page_index").get<int>(), c.bound.get<std::int64_t>());
            }
            // Page 4 of b1 holds the beat that reveals the culprit, so one row from there means
            // the spoiler was reached.
            spoiler = spoiler || row.at("page_index") == 4;
        }
        EXPECT_EQ(spoiler, c.reachesSpoiler) << c.arguments;
    }
    // For a search an unknown book is no error: the result is empty, and the bound is null since
    // there is no bookmark to take.
    const json unknown = payload("search_library", R"({"query":"niebla","book_id":"nope"})");
    EXPECT_TRUE(unknown.at("spoiler_bound_page").is_null());
    EXPECT_EQ(unknown.at("count"), 0);
}

TEST_F(McpToolsTest, SearchLimitIsClampedAndMistypedLimitIsAbsent) {
    struct Case {
        const char* limit;
        std::size_t count;
    };
    // Twenty beats match, so the limit alone sets the count: 0 and -5 rise to 1 and 100 falls to
    // 15. A string or null counts as not given and yields the default of 8, whereas 2.0 is
    // accepted because its value is whole.
    for (const Case c : {Case{"0", 1}, Case{"-5", 1}, Case{"3", 3}, Case{"100", 15},
                         Case{R"("3")", 8}, Case{"null", 8}, Case{"2.0", 2}}) {
        const json result =
            payload("search_library",
                    std::string(R"({"query":"luz","book_id":"b2","limit":)") + c.limit + "}");
        EXPECT_EQ(result.at("count"), c.count) << c.limit;
    }
}

TEST_F(McpToolsTest, SearchRowsCarrySpanishFieldsCueAndCutExcerpt) {
    // The beat is on page 4, past the bookmark, so the search has to ignore the bookmark to find
    // it.
    const json spoiler = payload("search_library",
                                 R"({"query":"culpable","book_id":"b1","respect_bookmark":false})");
    ASSERT_EQ(spoiler.at("count"), 1);
    EXPECT_EQ(
        spoiler["results"][0],
        json::parse(
            R"({"book_id":"b1","book_title":"Niebla ES","emotion":"Tensión",)"
            R"("excerpt":"La niebla revela al culpable","foley_cue":"none","page_index":4,"speaker":"Narrador"})"));
    // A book whose record no longer decodes is left out of the listing; its beats
    // still name it by id.
    m_index.lockedConnection()->executeScript(
        "UPDATE books SET json_blob = 'not json' WHERE id = 'b2';");
    const json orphan = payload("search_library", R"({"query":"luz","limit":1})");
    ASSERT_EQ(orphan.at("count"), 1);
    EXPECT_EQ(orphan["results"][0]["book_title"], "b2");
    const json clock = payload("search_library", R"({"query":"Londres"})");
    ASSERT_EQ(clock.at("count"), 1);
    EXPECT_EQ(clock["results"][0]["foley_cue"], "mechanical_clock");
    for (const auto& row :
         payload("search_library", R"({"query":"niebla","book_id":"b1"})").at("results")) {
        const std::string excerpt = row.at("excerpt");
        if (excerpt.starts_with("niebla ")) {
            // The cut is at 260 characters, of which "niebla " takes 7, leaving 253 accented
            // letters.
            EXPECT_EQ(countAccents(excerpt), 260u - 7u);
        }
    }
}

// Without a book_id the scene is that of b1. Here max_page may go past the bookmark, up to the
// last page of the book, unlike in the character bible.
TEST_F(McpToolsTest, ChapterSceneBoundsPagesAndSendsAtMostTwelveBeats) {
    const json scene = payload("get_chapter_scene");
    EXPECT_EQ(scene.size(), 9u);
    EXPECT_EQ(scene.at("book_id"), "b1");
    EXPECT_EQ(scene.at("mode"), "read_only");
    EXPECT_EQ(scene.at("title_en"), "Niebla EN");
    EXPECT_EQ(scene.at("max_page_included"), 2);
    EXPECT_EQ(
        scene.at("anchor_photo_profile"),
        json::parse(
            R"({"anchor_asset":"studio_hero","camera_lighting":"35mm, gas","era_setting":"Londres victoriano",)"
            R"("palette":"#101010 / ámbar","protagonist_appearance":"Abrigo largo"})"));
    EXPECT_EQ(scene.at("panels"),
              json::parse(R"([{"asset":"studio_hero","index":1,"pages":"1-3","title":"Niebla"},)"
                          R"({"asset":"spatial_room","index":2,"pages":"4-5","title":"Final"}])"));
    ASSERT_EQ(scene.at("beats").size(), 3u);
    EXPECT_EQ(
        scene["beats"][0],
        json::parse(
            R"({"ambient":"night_rain","emotion":"Tensión","foley":"mechanical_clock","page":1,)"
            R"("speaker":"Narrador","text":"La niebla cubre Londres.\nSegunda línea"})"));
    // Beat text is cut at 280 characters, a little later than a search excerpt, which leaves 273
    // accents.
    EXPECT_EQ(countAccents(scene["beats"][1]["text"]), 280u - 7u);
    EXPECT_EQ(scene["beats"][2]["foley"], "none");

    struct Case {
        const char* arguments;
        int bound;
        std::size_t beats;
    };
    // 9999 is lowered to the five pages of b1 and -3 raised to page 1, where two beats lie. The
    // string "4" is not read as a number, so the bookmark applies. For b2 a bound of 30 admits
    // twenty beats and the cap of twelve takes effect.
    for (const Case c : {Case{R"({"max_page":9999})", 5, 5}, Case{R"({"max_page":-3})", 1, 2},
                         Case{R"({"max_page":"4"})", 2, 3}, Case{R"({"book_id":"b2"})", 30, 12},
                         Case{R"({"book_id":"b2","max_page":5})", 5, 5}}) {
        const json bounded = payload("get_chapter_scene", c.arguments);
        EXPECT_EQ(bounded.at("max_page_included"), c.bound) << c.arguments;
        EXPECT_EQ(bounded.at("beats").size(), c.beats) << c.arguments;
    }
}

TEST_F(McpToolsTest, OneBookToolsReportAnUnknownBook) {
    for (const char* tool : {"get_chapter_scene", "get_character_bible_spoiler_safe"}) {
        EXPECT_EQ(
            callTool(tool, R"({"book_id":"nope"})"),
            R"({"error":{"code":-32602,"message":"Book not found: nope"},"id":9,"jsonrpc":"2.0"})");
        // The id is matched as given, without the trimming search_library does, and is quoted back
        // with its leading space.
        EXPECT_EQ(
            callTool(tool, R"({"book_id":" b1"})"),
            R"({"error":{"code":-32602,"message":"Book not found:  b1"},"id":9,"jsonrpc":"2.0"})");
    }
}

TEST_F(McpToolsTest, CharacterBibleNeverPassesTheBookmark) {
    struct Case {
        const char* arguments;
        int lockPage;
        std::size_t memories;
    };
    // The lock page is max_page raised to at least 1, then lowered to the bookmark: 4 becomes 2,
    // while 0 and -8 become 1. Asking for more pages therefore reveals no further memories.
    for (const Case c :
         {Case{"{}", 2, 3}, Case{R"({"max_page":4})", 2, 3}, Case{R"({"max_page":1})", 1, 2},
          Case{R"({"max_page":0})", 1, 2}, Case{R"({"max_page":-8})", 1, 2}}) {
        const json bible = payload("get_character_bible_spoiler_safe", c.arguments);
        EXPECT_EQ(bible.at("spoiler_lock_page"), c.lockPage) << c.arguments;
        EXPECT_EQ(bible.at("known_memories_up_to_page").size(), c.memories) << c.arguments;
    }
    const json bible = payload("get_character_bible_spoiler_safe", R"({"book_id":"b1"})");
    EXPECT_EQ(bible.size(), 8u);
    EXPECT_EQ(bible.at("mode"), "read_only_spoiler_safe");
    EXPECT_EQ(bible.at("title"), "Niebla ES");
    EXPECT_EQ(bible.at("protagonist"), "Holmes");
    EXPECT_EQ(bible.at("cast"),
              json::parse(
                  R"([{"name":"Holmes","role":"character","timbre":"Grave","traits":"Lógico"},)"
                  R"({"name":"Narrador","role":"narrator","timbre":"Sereno","traits":"Atento"}])"));
    EXPECT_EQ(bible["known_memories_up_to_page"][2],
              json::parse(R"({"page":2,"speaker":"Narrador","text":"Holmes mira la niebla"})"));
    // Memories have the shortest cut, 240 characters, so 233 accents remain.
    EXPECT_EQ(countAccents(bible["known_memories_up_to_page"][1]["text"]), 240u - 7u);
    // The prompt is built around the last beat within the lock, the one on page 2; a later scene
    // would give the plot away.
    EXPECT_EQ(bible.at("anchor_photo_lock"),
              m_b1.anchorProfile.renderPromptBrief("Holmes mira la niebla", AppLanguage::spanish));
}

TEST_F(McpToolsTest, TextThatIsNotUtf8IsReplacedNotDropped) {
    // Page 3 is past the bookmark but holds the beat with the stray byte, so max_page has to ask
    // for it.
    const json scene = payload("get_chapter_scene", R"({"max_page":3})");
    ASSERT_EQ(scene.at("beats").size(), 4u);
    EXPECT_EQ(scene["beats"][3]["text"], "Watson duda \xEF\xBF\xBD de todo");
}

TEST_F(McpToolsTest, CrossBookSynthesisAsksTheDialogueEngine) {
    const json synthesis = payload("cross_book_synthesis", R"({"topic":"  niebla \n"})");
    EXPECT_EQ(synthesis.size(), 5u);
    EXPECT_EQ(synthesis.at("mode"), "read_only_deep_author");
    EXPECT_EQ(synthesis.at("books_indexed"), 2);
    EXPECT_EQ(synthesis.at("topic"), "niebla");
    // The expected answer comes from a second engine on the same index, given the trimmed topic
    // and b1. The test thus pins how the tool calls the engine, not the wording, and needs equal
    // input to give equal answers.
    const DialogueMessage expected =
        ZorvDialogueEngine(m_index).answerDeepAuthor("niebla", m_b1, AppLanguage::spanish);
    EXPECT_EQ(synthesis.at("synthesis"), asWritten(expected.answer));
    ASSERT_EQ(synthesis.at("citations").size(), expected.citations.size());
    ASSERT_FALSE(expected.citations.empty());
    const auto& first = expected.citations.front();
    EXPECT_EQ(synthesis["citations"][0], (json{{"book_id", first.bookId},
                                               {"book_title", first.bookTitle},
                                               {"page", first.pageIndex},
                                               {"speaker", first.speakerName},
                                               {"excerpt", asWritten(first.excerpt)}}));

    // An array is no usable topic: the payload reports an empty one, yet the engine is asked the
    // general question below.
    const json byDefault = payload("cross_book_synthesis", R"({"topic":["x"]})");
    EXPECT_EQ(byDefault.at("topic"), "");
    EXPECT_EQ(byDefault.at("synthesis"),
              asWritten(ZorvDialogueEngine(m_index)
                            .answerDeepAuthor("Compara las ideas principales en toda la biblioteca",
                                              m_b1, AppLanguage::spanish)
                            .answer));
}

TEST(McpToolsEmptyLibrary, ToolsAnswerWithEmptyPayloads) {
    ZorvaneIndex index(std::nullopt);
    ZorvaneMCPService service(index, {}, [] { return std::chrono::system_clock::now(); });
    const auto run = [&](const std::string& tool) {
        // The request leaves out "arguments" altogether, which the tools accept.
        return service
            .handleJSONLine(R"({"id":1,"method":"tools/call","params":{"name":")" + tool + R"("}})")
            .value_or("");
    };
    const auto textOf = [](const std::string& reply) {
        return json::parse(reply)["result"]["content"][0]["text"].get<std::string>();
    };
    // Compared as whole text: "books" is an empty list here but the number 0 in the synthesis
    // reply.
    EXPECT_EQ(textOf(run("search_library")), R"({"books":[],"mode":"read_only"})");
    EXPECT_EQ(textOf(run("cross_book_synthesis")),
              R"({"books":0,"mode":"read_only","synthesis":""})");
    // With no book to fall back on, this tool reports an error quoting an empty id instead of an
    // empty payload.
    EXPECT_EQ(run("get_chapter_scene"),
              R"({"error":{"code":-32602,"message":"Book not found: "},"id":1,"jsonrpc":"2.0"})");
}

}  // namespace
