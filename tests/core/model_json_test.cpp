#include "model/model_json.h"

#include "json/json_reader.h"
#include "json/json_writer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <string>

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
    EXPECT_EQ(back.cast.at(0).pitchMultiplier, 1.1f);
}

}  // namespace
}  // namespace zorv
