/*
 * Builds complete book and beat records from a few arguments, filling the other fields with fixed
 * values. A case can then change the one field it is about on the returned copy. Nothing is stored
 * or checked here: a beat belongs to a book when the caller passes the same id to both functions.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "model/book_record.h"
#include "model/scene_beat.h"

namespace zorv::testing_support {

// A plain imported text book, for tests and benchmarks that store books of
// their own; callers change the fields their case is about.
inline BookRecord plainBook(const std::string& id, std::int64_t totalPages, std::int64_t bookmark,
                            double addedAt) {
    // The titles derive from the id, so books with different ids can be told apart by title: "7"
    // gives "Libro 7" and "Book 7". The page counts and the time are taken as given, with no check
    // that the bookmark lies within the book. Designated initialisers must keep the order in which
    // the fields are declared.
    return BookRecord{
        .id = id,
        .titleES = "Libro " + id,
        .titleEN = "Book " + id,
        .author = "Autora",
        .format = BookSourceFormat::text,
        .sourcePath = std::nullopt,
        .totalPages = totalPages,
        .currentBookmarkPage = bookmark,
        .isBundledClassic = false,
        .isScientificCanvasEnabled = false,
        .defaultAmbient = AmbientSoundscape::nightRain,
        .protagonistName = "Ana",
        .anchorProfile =
            AnchorPhotoProfile{
                .anchorAssetName = "studio_hero",
                .eraAndSettingES = "Época",
                .eraAndSettingEN = "Era",
                .protagonistAppearanceES = "Aspecto",
                .protagonistAppearanceEN = "Look",
                .paletteDirective = "#000000 negro",
                .cameraAndLighting = "35mm",
            },
        .cast = {},
        .panels = {},
        .addedAtEpoch = addedAt,
    };
}

// The narrator's beat number `beatIndex` of `bookId` on `page`, named as
// ingestion names beats ("<book>-b<n>").
inline SceneBeat plainBeat(const std::string& bookId, std::int64_t beatIndex, std::int64_t page,
                           const std::string& textES, const std::string& textEN) {
    // The beat index alone forms the end of the id: book "x" with index 3 gives "x-b3", whatever
    // the page. Two beats of one book therefore need different indexes to have different ids. The
    // chapter stays at 1 even when the page changes.
    return SceneBeat{
        .id = bookId + "-b" + std::to_string(beatIndex),
        .bookId = bookId,
        .chapterIndex = 1,
        .chapterTitleES = "Capítulo 1",
        .chapterTitleEN = "Chapter 1",
        .pageIndex = page,
        .beatIndex = beatIndex,
        .speakerName = "Narrador",
        .speakerRole = SpeakerRole::narrator,
        .textES = textES,
        .textEN = textEN,
        .emotionES = "Calma",
        .emotionEN = "Calm",
        .foleyCue = std::nullopt,
        .ambientScene = AmbientSoundscape::nightRain,
        .visualPanelIndex = 1,
        .isTechnical = false,
    };
}

}  // namespace zorv::testing_support
