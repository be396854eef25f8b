#pragma once

// The content class of each sheet. A sheet whose header is not in the tree yet has a
// stand-in here (defined in placeholder_sheets.cpp) with the same constructor, so the
// presenter and the batch modes build against the final names from the start.

#include <QWidget>

#include "mic_permission_sheet.h"
#include "model/app_language.h"
#include "model/drm_detection_info.h"
#include "region_context.h"
#include "theme/zorv_type_scale.h"

#if __has_include("drm_rescue_values.h")
#include "drm_rescue_values.h"
#elif !__has_include("drm_rescue_sheet.h")
#include <functional>
namespace zorv {
struct DRMRescueCallbacks {
    std::function<void()> onOpenSherlock;
    std::function<void()> onOpenRelativity;
    std::function<void()> onDismiss;
};
}  // namespace zorv
#endif

#if __has_include("ai_studio_sheet.h")
#include "ai_studio_sheet.h"
#else
#define ZORV_STANDIN_AI_STUDIO_SHEET 1
namespace zorv {
class AIStudioSheet : public QWidget {
public:
    explicit AIStudioSheet(RegionContext& ctx, QWidget* parent = nullptr);
};
}  // namespace zorv
#endif

#if __has_include("interactive_guide_sheet.h")
#include "interactive_guide_sheet.h"
#else
#define ZORV_STANDIN_GUIDE_SHEET 1
namespace zorv {
class InteractiveGuideSheet : public QWidget {
public:
    explicit InteractiveGuideSheet(RegionContext& ctx, QWidget* parent = nullptr);
};
}  // namespace zorv
#endif

#if __has_include("about_sheet.h")
#include "about_sheet.h"
#else
#define ZORV_STANDIN_ABOUT_SHEET 1
namespace zorv {
class AboutSheet : public QWidget {
public:
    explicit AboutSheet(RegionContext& ctx, QWidget* parent = nullptr);
};
}  // namespace zorv
#endif

#if __has_include("spatial_room_sheet.h")
#include "spatial_room_sheet.h"
#else
#define ZORV_STANDIN_SPATIAL_ROOM_SHEET 1
namespace zorv {
class SpatialRoomSheet : public QWidget {
public:
    explicit SpatialRoomSheet(RegionContext& ctx, QWidget* parent = nullptr);
};
}  // namespace zorv
#endif

#if __has_include("drm_rescue_sheet.h")
#include "drm_rescue_sheet.h"
#else
#define ZORV_STANDIN_DRM_RESCUE_SHEET 1
namespace zorv {
class DRMRescueSheet : public QWidget {
public:
    DRMRescueSheet(const DRMDetectionInfo& info, AppLanguage lang, ZorvTypeScale scale,
                   DRMRescueCallbacks callbacks, QWidget* parent = nullptr);
};
}  // namespace zorv
#endif
