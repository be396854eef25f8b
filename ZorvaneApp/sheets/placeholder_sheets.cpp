// Stand-ins for the sheet contents still to come: each shows its class name. The
// real class replaces its stand-in here when its header lands.
#include <QLabel>
#include <QVBoxLayout>

#include "sheet_classes.h"

namespace zorv {
namespace {

[[maybe_unused]] void showName(QWidget& sheet, const char* name) {
    sheet.setObjectName(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(&sheet);
    auto* label = new QLabel(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
}

}  // namespace

#ifdef ZORV_STANDIN_AI_STUDIO_SHEET
AIStudioSheet::AIStudioSheet(RegionContext&, QWidget* parent) : QWidget(parent) {
    showName(*this, "AIStudioSheet");
}
#endif

#ifdef ZORV_STANDIN_GUIDE_SHEET
InteractiveGuideSheet::InteractiveGuideSheet(RegionContext&, QWidget* parent) : QWidget(parent) {
    showName(*this, "InteractiveGuideSheet");
}
#endif

#ifdef ZORV_STANDIN_ABOUT_SHEET
AboutSheet::AboutSheet(RegionContext&, QWidget* parent) : QWidget(parent) {
    showName(*this, "AboutSheet");
}
#endif

#ifdef ZORV_STANDIN_SPATIAL_ROOM_SHEET
SpatialRoomSheet::SpatialRoomSheet(RegionContext&, QWidget* parent) : QWidget(parent) {
    showName(*this, "SpatialRoomSheet");
}
#endif

#ifdef ZORV_STANDIN_DRM_RESCUE_SHEET
DRMRescueSheet::DRMRescueSheet(const DRMDetectionInfo&, AppLanguage, ZorvTypeScale,
                               DRMRescueCallbacks, QWidget* parent)
    : QWidget(parent) {
    showName(*this, "DRMRescueSheet");
}
#endif

}  // namespace zorv
