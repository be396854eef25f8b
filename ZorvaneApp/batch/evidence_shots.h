#pragma once

#include <string_view>
#include <vector>

#include "studio_script.h"

namespace zorv::batch {

// Which view a screenshot renders.
enum class ShotView { MainStudio, DrmRescue, AIStudio, SpatialRoom, Guide };

// One screenshot: the steps before it (cumulative over the shots), the view and its
// size, and the file name.
struct EvidenceShot {
    std::vector<ScriptStep> steps;
    ShotView view;
    int width;
    int height;
    int guideTab;  // the guide sheet's first tab; unused by the other views
    const char* fileName;
};

// The ten shots, in order.
const std::vector<EvidenceShot>& evidenceShots();

// The DRM shot's file name and reasons.
inline constexpr std::string_view kDrmShotFileName = "Novela_Protegida_DRM.epub";
inline constexpr std::string_view kDrmShotReasonES =
    "Se detectó cifrado de protección DRM en el contenido de este EPUB. Zorvane respeta los "
    "derechos de autor y solo abre ediciones libres de DRM.";
inline constexpr std::string_view kDrmShotReasonEN =
    "DRM content encryption was detected in this EPUB. Zorvane respects copyright and only "
    "opens DRM-free editions.";

}  // namespace zorv::batch
