/*
 * Checks how books, beats, messages and enumerations are turned into JSON and back. Most book
 * tests start from sampleBook, encode it, alter either the record or the parsed JSON, and expect
 * the change to be read, ignored or refused. Decoding failures must surface as JsonDecodingError
 * and encoding failures as JsonEncodingError. The conversions are tested both as whole text,
 * through encodeBookRecord and decodeBookRecord, and as JSON values, through toJson and fromJson.
 */
#include "model/model_json.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <string>

#include "json/json_reader.h"
#include "json/json_writer.h"
#include "model/uuid.h"

namespace zorv {
namespace {

BookRecord sampleBook() {
    return BookRecord{
        .id = "book-1a2b3c4d",
        .titleES = "Relatividad",
        .titleEN = "Relativity",
        .author = "Brannoch",
        .format = BookSourceFormat::epub,
        .sourcePath = "/home/ana/Libros/física.epub",
        .totalPages = 12,
        .currentBookmarkPage = 3,
        .isBundledClassic = false,
        .isScientificCanvasEnabled = true,
        .defaultAmbient = AmbientSoundscape::studyFireplace,
        .protagonistName = "Ñandú",
        .anchorProfile =
            AnchorPhotoProfile{
                .anchorAssetName = "brannoch_01",
                .eraAndSettingES = "Berna, 1905",
                .eraAndSettingEN = "Bern, 1905",
                .protagonistAppearanceES = "Traje gris",
                .protagonistAppearanceEN = "Grey suit",
                .paletteDirective = "#2B8AFF azul",
                .cameraAndLighting = "35mm",
            },
        .cast = {CharacterVoiceProfile{
            .id = "book-1a2b3c4d-narrator",
            .name = "Narrador",
            .role = SpeakerRole::narrator,
            .voiceTintHex = "#2B8AFF",
            .pitchMultiplier = 1.1f,
            .rateMultiplier = 0.95f,
            .timbreHintES = "Cálido",
            .timbreHintEN = "Warm",
            .traitsES = "Sereno",
            .traitsEN = "Calm",
        }},
        .panels = {VisualPanelItem{
            .id = "book-1a2b3c4d-p1",
            .index = 1,
            .titleES = "Tren",
            .titleEN = "Train",
            .captionES = "Andén",
            .captionEN = "Platform",
            .assetName = "brannoch_02",
            .pageStart = 1,
            .pageEnd = 4,
            .motionCaptionES = "Zoom",
            .motionCaptionEN = "Zoom",
        }},
        .addedAtEpoch = 1700000000.5,
    };
}

// The comparison is on the exact text, so member order, spacing and number format all count.
// Slashes are escaped, accented letters are written as plain UTF-8, and 1.1f appears as 1.1 rather
// than with the extra digits it gains when widened to double.
TEST(ModelJson, BookIsWrittenCompactInDeclarationOrderWithEscapedSlashes) {
    const std::string expected =
        R"({"id":"book-1a2b3c4d","titleES":"Relatividad","titleEN":"Relativity","author":"Brannoch",)"
        R"("format":"epub","sourcePath":"\/home\/ana\/Libros\/física.epub","totalPages":12,)"
        R"("currentBookmarkPage":3,"isBundledClassic":false,"isScientificCanvasEnabled":true,)"
        R"("defaultAmbient":"study_fireplace","protagonistName":"Ñandú","anchorProfile":{)"
        R"("anchorAssetName":"brannoch_01","eraAndSettingES":"Berna, 1905","eraAndSettingEN":"Bern, 1905",)"
        R"("protagonistAppearanceES":"Traje gris","protagonistAppearanceEN":"Grey suit",)"
        R"("paletteDirective":"#2B8AFF azul","cameraAndLighting":"35mm"},"cast":[{)"
        R"("id":"book-1a2b3c4d-narrator","name":"Narrador","role":"narrator","voiceTintHex":"#2B8AFF",)"
        R"("pitchMultiplier":1.1,"rateMultiplier":0.95,"timbreHintES":"Cálido","timbreHintEN":"Warm",)"
        R"("traitsES":"Sereno","traitsEN":"Calm"}],"panels":[{"id":"book-1a2b3c4d-p1","index":1,)"
        R"("titleES":"Tren","titleEN":"Train","captionES":"Andén","captionEN":"Platform",)"
        R"("assetName":"brannoch_02","pageStart":1,"pageEnd":4,"motionCaptionES":"Zoom",)"
        R"("motionCaptionEN":"Zoom"}],"addedAtEpoch":1700000000.5})";
    EXPECT_EQ(encodeBookRecord(sampleBook()), expected);
}

TEST(ModelJson, BookRoundTrips) {
    const BookRecord book = sampleBook();
    const BookRecord back = decodeBookRecord(encodeBookRecord(book));
    EXPECT_EQ(back, book);
    EXPECT_EQ(back.sourcePath, book.sourcePath);
    // The text 1.1 has to narrow back to the very same float, hence the exact comparison with
    // 1.1f.
    EXPECT_EQ(back.cast.at(0).pitchMultiplier, 1.1f);
}

// Writing drops the member instead of storing null, but reading accepts both forms, so text from a
// writer that does put null there still loads.
TEST(ModelJson, AbsentOptionalIsLeftOutAndMissingOrNullReadsAsNone) {
    BookRecord book = sampleBook();
    book.sourcePath = std::nullopt;
    const std::string text = encodeBookRecord(book);
    EXPECT_EQ(text.find("sourcePath"), std::string::npos);
    EXPECT_EQ(decodeBookRecord(text).sourcePath, std::nullopt);

    nlohmann::json withNull = json::parseJson(text);
    withNull["sourcePath"] = nullptr;
    EXPECT_EQ(fromJson<BookRecord>(withNull).sourcePath, std::nullopt);
}

// Each case changes one member of a valid stored book; none of them decodes.
struct BrokenBookCase {
    // Printed when the case fails, since the expression alone would not tell which change was
    // accepted.
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*mutate)(nlohmann::json&);
};

TEST(ModelJson, StrictDecodingRefusesBrokenBooks) {
    // Some values sit just past a limit. 9223372036854775808 is 2^63, one more than a signed
    // 64-bit integer holds; 1e19 is a whole number but also too large; 1e300 fits a double but not
    // a float, whose maximum is about 3.4e38. "markdown" is refused as a format because the raw
    // value is "md". The last case wraps the book in an array.
    const BrokenBookCase cases[] = {
        {"missing addedAtEpoch", [](nlohmann::json& j) { j.erase("addedAtEpoch"); }},
        {"unknown format", [](nlohmann::json& j) { j["format"] = "markdown"; }},
        {"format by case name", [](nlohmann::json& j) { j["format"] = "bundledClassic"; }},
        {"required text null", [](nlohmann::json& j) { j["titleES"] = nullptr; }},
        {"text as number", [](nlohmann::json& j) { j["author"] = 5; }},
        {"integer as text", [](nlohmann::json& j) { j["totalPages"] = "12"; }},
        {"integer with fraction", [](nlohmann::json& j) { j["totalPages"] = 3.5; }},
        {"integer past int64", [](nlohmann::json& j) { j["totalPages"] = 9223372036854775808ull; }},
        {"integral float past int64", [](nlohmann::json& j) { j["currentBookmarkPage"] = 1e19; }},
        {"boolean as number", [](nlohmann::json& j) { j["isBundledClassic"] = 1; }},
        {"double as text", [](nlohmann::json& j) { j["addedAtEpoch"] = "1700000000"; }},
        {"list as object", [](nlohmann::json& j) { j["cast"] = nlohmann::json::object(); }},
        {"nested record as array",
         [](nlohmann::json& j) { j["anchorProfile"] = nlohmann::json::array(); }},
        {"nested member missing",
         [](nlohmann::json& j) { j["anchorProfile"].erase("cameraAndLighting"); }},
        {"unknown role in cast", [](nlohmann::json& j) { j["cast"][0]["role"] = "Narrator"; }},
        {"float past float range",
         [](nlohmann::json& j) { j["cast"][0]["pitchMultiplier"] = 1e300; }},
        {"panel index fraction", [](nlohmann::json& j) { j["panels"][0]["index"] = 1.25; }},
        {"not an object", [](nlohmann::json& j) { j = nlohmann::json::array({j}); }},
    };
    const nlohmann::json valid = json::parseJson(encodeBookRecord(sampleBook()));
    // Shows that the unaltered JSON decodes, so that each throw below is due to the one change
    // made.
    ASSERT_NO_THROW(fromJson<BookRecord>(valid));
    for (const auto& c : cases) {
        // Every case works on a fresh copy; otherwise an earlier defect could hide that a later
        // one is accepted.
        nlohmann::json broken = valid;
        c.mutate(broken);
        EXPECT_THROW(fromJson<BookRecord>(broken), json::JsonDecodingError) << c.name;
    }
}

// Integers written with a fraction or exponent are read when their value is
// whole: other writers of JSON print 3 as 3.0 or 3e0.
TEST(ModelJson, WholeNumbersInAnyNotationReadAsIntegersAndUnknownMembersAreIgnored) {
    nlohmann::json j = json::parseJson(encodeBookRecord(sampleBook()));
    j["totalPages"] = json::parseJson("12.0");
    j["currentBookmarkPage"] = json::parseJson("1e2");
    // The smallest signed 64-bit value must pass, so the range check includes its lower end.
    // Decoding checks type and range but not sense: this negative page is accepted, as is the
    // bookmark of 100 in a book of 12 pages.
    j["panels"][0]["pageStart"] = json::parseJson("-9223372036854775808");
    // JSON integers are also fine for floating-point members, here a float and below a double.
    j["cast"][0]["pitchMultiplier"] = 2;
    j["addedAtEpoch"] = 1700000000;
    j["extra"] = {{"anything", true}};
    const BookRecord book = fromJson<BookRecord>(j);
    EXPECT_EQ(book.totalPages, 12);
    EXPECT_EQ(book.currentBookmarkPage, 100);
    EXPECT_EQ(book.panels[0].pageStart, std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(book.cast[0].pitchMultiplier, 2.0f);
    EXPECT_EQ(book.addedAtEpoch, 1700000000.0);
}

// JSON has no form for infinity or NaN, and its text must be valid UTF-8, so encoding throws
// rather than writing something that could not be read back. The book is reset before each case to
// keep one defect at a time.
TEST(ModelJson, NonFiniteNumbersAndInvalidTextAreNotWritten) {
    BookRecord book = sampleBook();
    book.addedAtEpoch = std::numeric_limits<double>::infinity();
    EXPECT_THROW(encodeBookRecord(book), json::JsonEncodingError);
    book = sampleBook();
    book.cast[0].rateMultiplier = std::nanf("");
    EXPECT_THROW(encodeBookRecord(book), json::JsonEncodingError);
    book = sampleBook();
    // In UTF-8 the byte ED opens a three-byte sequence, but the "s" after it is no continuation
    // byte, so the title is invalid.
    book.titleES = "f\xEDsica";
    EXPECT_THROW(encodeBookRecord(book), json::JsonEncodingError);
}

TEST(ModelJson, ParserRefusesMalformedDeepAndOverflowingInput) {
    // Besides broken syntax, the list has a lone high surrogate, a raw byte that is not UTF-8,
    // 1e400, which exceeds the largest double of about 1.8e308, and arrays nested 129 deep.
    const std::string refused[] = {
        "",
        "{",
        R"({"a":1} x)",
        "[1,]",
        R"({"a":"\ud800"})",
        "{\"a\":\"\xFF\"}",
        "[1e400]",
        "NaN",
        std::string(129, '[') + std::string(129, ']'),
    };
    for (const auto& text : refused) {
        EXPECT_THROW(json::parseJson(text), json::JsonDecodingError) << text.substr(0, 20);
    }
    // Marks the allowed side of the depth limit: 128 levels parse, and the 129 in the list above
    // do not.
    EXPECT_NO_THROW(json::parseJson(std::string(128, '[') + std::string(128, ']')));
    // Very deep input must end in the ordinary decoding error and not exhaust the stack.
    EXPECT_THROW(json::parseJson(std::string(100000, '[')), json::JsonDecodingError);
    // This is well-formed JSON, so the refusal comes from the record decoder, which needs an
    // object.
    EXPECT_THROW(decodeBookRecord("[]"), json::JsonDecodingError);
}

// The cue is stored as its raw string, and a beat without one has no such member at all. Both
// forms must read back to an equal beat.
TEST(ModelJson, BeatCarriesCueByRawValue) {
    SceneBeat beat{.id = "b-b0",
                   .bookId = "b",
                   .chapterIndex = 1,
                   .chapterTitleES = "Uno",
                   .chapterTitleEN = "One",
                   .pageIndex = 2,
                   .beatIndex = 0,
                   .speakerName = "Ana",
                   .speakerRole = SpeakerRole::character,
                   .textES = "«¡Trueno!»",
                   .textEN = "Thunder!",
                   .emotionES = "miedo",
                   .emotionEN = "fear",
                   .foleyCue = FoleyCue::distantThunder,
                   .ambientScene = AmbientSoundscape::nightRain,
                   .visualPanelIndex = 1,
                   .isTechnical = false};
    const auto encoded = toJson(beat);
    EXPECT_EQ(encoded["foleyCue"], "distant_thunder");
    EXPECT_EQ(encoded["speakerRole"], "character");
    EXPECT_EQ(fromJson<SceneBeat>(encoded), beat);
    beat.foleyCue = std::nullopt;
    EXPECT_FALSE(toJson(beat).contains("foleyCue"));
    EXPECT_EQ(fromJson<SceneBeat>(toJson(beat)), beat);
}

TEST(ModelJson, MessageTimestampIsSecondsSince2001) {
    using namespace std::chrono;
    const CitationReference citation{.id = newUuidString(),
                                     .bookId = "b",
                                     .bookTitle = "Título",
                                     .pageIndex = 4,
                                     .speakerName = "Ana",
                                     .excerpt = "a/b"};
    DialogueMessage message{
        .id = newUuidString(),
        .mode = DialogueMode::deepAuthorCollection,
        .question = "¿Quién?",
        .answer = "Ana.",
        .citations = {citation},
        .spoilerBoundPage = std::nullopt,
        .blockedFutureSpoiler = true,
        .timestamp = system_clock::time_point(seconds(978307200) + milliseconds(1500))};
    const auto encoded = toJson(message);
    EXPECT_EQ(encoded["timestamp"].get<double>(), 1.5);
    EXPECT_EQ(encoded["mode"], "author");
    EXPECT_FALSE(encoded.contains("spoilerBoundPage"));
    EXPECT_EQ(fromJson<DialogueMessage>(encoded), message);

    // Instants before 2001 are negative; whole microseconds read back exactly.
    message.timestamp = system_clock::time_point(seconds(1766000000) + microseconds(123457));
    message.spoilerBoundPage = 7;
    EXPECT_EQ(fromJson<DialogueMessage>(toJson(message)), message);
    // 946684800 is the start of 2000, so this lies 31622400.000001 seconds before 2001 and tests
    // rounding on the negative side.
    message.timestamp = system_clock::time_point(seconds(946684800) - microseconds(1));
    EXPECT_LT(toJson(message)["timestamp"].get<double>(), 0);
    EXPECT_EQ(fromJson<DialogueMessage>(toJson(message)), message);

    // The clock's extremes are written without overflow; reading them back is refused.
    message.timestamp = system_clock::time_point::min();
    const double earliest = toJson(message)["timestamp"].get<double>();
    EXPECT_LT(earliest, -9.0e9);
    EXPECT_THROW(fromJson<DialogueMessage>(toJson(message)), json::JsonDecodingError);

    nlohmann::json far = toJson(message);
    // A valid number can still be too far off for the clock: 1e12 seconds is over 31,000 years. It
    // has to be refused before conversion to ticks.
    far["timestamp"] = 1e12;
    EXPECT_THROW(fromJson<DialogueMessage>(far), json::JsonDecodingError);
    far["timestamp"] = "now";
    EXPECT_THROW(fromJson<DialogueMessage>(far), json::JsonDecodingError);
}

// An enumeration is a bare string with no object around it. Reading keeps the exact match on case,
// and a number such as 4 is not taken as the position of a case.
TEST(ModelJson, LanguageAndEnumerationsAreBareRawValues) {
    EXPECT_EQ(toJson(AppLanguage::english), "en");
    EXPECT_EQ(fromJson<AppLanguage>(nlohmann::json("es")), AppLanguage::spanish);
    EXPECT_THROW(fromJson<AppLanguage>(nlohmann::json("EN")), json::JsonDecodingError);
    EXPECT_THROW(fromJson<FoleyCue>(nlohmann::json(4)), json::JsonDecodingError);
    EXPECT_EQ(toJson(AmbientSoundscape::studyFireplace), "study_fireplace");
}

}  // namespace
}  // namespace zorv
