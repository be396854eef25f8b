#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/anchor_photo_profile.h"
#include "model/app_language.h"
#include "model/character_voice_profile.h"
#include "model/enums.h"
#include "model/visual_panel_item.h"

namespace zorv {

// One library book. Only `currentBookmarkPage` and `panels` change after
// construction (bookmark moves, new takes).
struct BookRecord {
    std::string id;
    std::string titleES;
    std::string titleEN;
    std::string author;
    BookSourceFormat format;
    std::optional<std::string> sourcePath;  // none for the built-in classics
    std::int64_t totalPages;
    std::int64_t currentBookmarkPage;
    bool isBundledClassic;
    bool isScientificCanvasEnabled;
    AmbientSoundscape defaultAmbient;
    std::string protagonistName;
    AnchorPhotoProfile anchorProfile;
    std::vector<CharacterVoiceProfile> cast;  // the narrator first
    std::vector<VisualPanelItem> panels;
    double addedAtEpoch;  // seconds since 1970-01-01 00:00:00 UTC

    const std::string& title(AppLanguage language) const {
        return language == AppLanguage::english ? titleEN : titleES;
    }

    friend bool operator==(const BookRecord& a, const BookRecord& b);
};

}  // namespace zorv
