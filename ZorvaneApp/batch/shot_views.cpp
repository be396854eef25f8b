#include "shot_views.h"

#include "main_studio_view.h"
#include "region_context.h"
#include "sheet_classes.h"
#include "zorvane_view_model.h"

namespace zorv::batch {

std::unique_ptr<QWidget> makeStudioView(ZorvaneViewModel& vm) {
    // A new view starts with its popover closed.
    return std::make_unique<windows::MainStudioView>(vm);
}

std::unique_ptr<QWidget> makeShotView(const EvidenceShot& shot, RegionContext& ctx) {
    ZorvaneViewModel& vm = ctx.vm;
    switch (shot.view) {
        case ShotView::MainStudio:
            return makeStudioView(vm);
        case ShotView::DrmRescue: {
            // Spanish whatever the view model says, and callbacks that do nothing.
            const DRMDetectionInfo info(std::string(kDrmShotFileName), BookSourceFormat::epub,
                                        std::string(kDrmShotReasonES),
                                        std::string(kDrmShotReasonEN));
            DRMRescueCallbacks none{[] {}, [] {}, [] {}};
            return std::make_unique<DRMRescueSheet>(info, AppLanguage::spanish,
                                                    ZorvTypeScale(vm.uiScale()), none);
        }
        case ShotView::AIStudio:
            return std::make_unique<AIStudioSheet>(ctx);
        case ShotView::SpatialRoom:
            return std::make_unique<SpatialRoomSheet>(ctx);
        case ShotView::Guide:
            // The sheet opens on the view model's initial tab.
            vm.setGuideInitialTab(shot.guideTab);
            return std::make_unique<InteractiveGuideSheet>(ctx);
    }
    return nullptr;
}

}  // namespace zorv::batch
