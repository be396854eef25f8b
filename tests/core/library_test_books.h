#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "model/book_record.h"
#include "model/scene_beat.h"

namespace zorv::testbooks {

// A plain imported book with the given pages and bookmark.
inline BookRecord makeBook(const std::string& id, std::int64_t totalPages, std::int64_t bookmark,
                           double addedAt, const std::string& titleES = "Libro de prueba",
                           const std::string& titleEN = "Test book") {
    return BookRecord{
        .id = id,
        .titleES = titleES,
        .titleEN = titleEN,
        .author = "Autora Anónima",
        .format = BookSourceFormat::text,
        .sourcePath = std::string("/home/lectora/libros/") + id + ".txt",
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

inline SceneBeat makeBeat(const std::string& bookId, std::int64_t beatIndex, std::int64_t page,
                          const std::string& textES, const std::string& textEN = "english text",
                          const std::string& chapterES = "Capítulo 1",
                          const std::string& chapterEN = "Chapter 1") {
    return SceneBeat{
        .id = bookId + "-b" + std::to_string(beatIndex),
        .bookId = bookId,
        .chapterIndex = 1,
        .chapterTitleES = chapterES,
        .chapterTitleEN = chapterEN,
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

// A fresh temporary folder, removed at the end of the test.
class TempFolder {
public:
    TempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "zorv-index-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

}  // namespace zorv::testbooks
