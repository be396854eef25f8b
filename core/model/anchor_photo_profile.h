#pragma once

#include <string>
#include <string_view>

#include "model/app_language.h"

namespace zorv {

// The fixed visual description that keeps a book's images consistent.
struct AnchorPhotoProfile {
    std::string anchorAssetName;
    std::string eraAndSettingES;
    std::string eraAndSettingEN;
    std::string protagonistAppearanceES;
    std::string protagonistAppearanceEN;
    std::string paletteDirective;
    std::string cameraAndLighting;

    const std::string& eraAndSetting(AppLanguage language) const {
        return language == AppLanguage::english ? eraAndSettingEN : eraAndSettingES;
    }
    const std::string& protagonistAppearance(AppLanguage language) const {
        return language == AppLanguage::english ? protagonistAppearanceEN : protagonistAppearanceES;
    }

    // The one-line image brief: "ANCHOR LOCK [asset] · era · appearance ·
    // Palette: … · Lighting: … · Scene: description". The labels stay English in
    // both languages; nothing is trimmed, escaped or shortened.
    std::string renderPromptBrief(std::string_view sceneDescription, AppLanguage language) const;

    friend bool operator==(const AnchorPhotoProfile& a, const AnchorPhotoProfile& b);
};

}  // namespace zorv
