/*
 * Carries a panel's texts in ES and EN pairs and picks one of each pair by app language.
 */
#pragma once

#include <cstdint>
#include <string>

#include "model/app_language.h"

namespace zorv {

// One illustrated panel (a "take") of a book; beats name it by `index`.
struct VisualPanelItem {
    std::string id;
    std::int64_t index;
    std::string titleES;
    std::string titleEN;
    std::string captionES;
    std::string captionEN;
    std::string assetName;
    std::int64_t pageStart;
    std::int64_t pageEnd;
    std::string motionCaptionES;
    std::string motionCaptionEN;

    // Any language other than english gets the ES text, and an empty EN text is returned as it is,
    // with no fallback. The reference lives only as long as the panel.
    const std::string& title(AppLanguage language) const {
        return language == AppLanguage::english ? titleEN : titleES;
    }
    const std::string& caption(AppLanguage language) const {
        return language == AppLanguage::english ? captionEN : captionES;
    }
    const std::string& motionCaption(AppLanguage language) const {
        return language == AppLanguage::english ? motionCaptionEN : motionCaptionES;
    }

    friend bool operator==(const VisualPanelItem& a, const VisualPanelItem& b);
};

}  // namespace zorv
