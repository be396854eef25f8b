#pragma once

#include <functional>
#include <string>

#include "model/app_language.h"
#include "model/drm_detection_info.h"

namespace zorv {

// What the rescue sheet can do: it holds no view model, only these three calls.
struct DRMRescueCallbacks {
    std::function<void()> onOpenSherlock;
    std::function<void()> onOpenRelativity;
    std::function<void()> onDismiss;
};

enum class DRMRescueButton { detective, relativity, closing };

// Runs a button's calls in order: a classic opens while the sheet is still up, and
// the dismissal comes last. A callback left empty is skipped.
void runDRMRescueButton(DRMRescueButton button, const DRMRescueCallbacks& callbacks);

// Every text the rescue sheet shows, in one language.
struct DRMRescueTexts {
    std::string title;
    std::string fileName;
    std::string reason;
    std::string guidance;  // three lines joined by line breaks
    std::string classicsLine;
    std::string detective;
    std::string relativity;
    std::string closing;
};

DRMRescueTexts drmRescueTexts(const DRMDetectionInfo& info, AppLanguage language);

}  // namespace zorv
