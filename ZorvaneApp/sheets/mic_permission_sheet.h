#pragma once

#include <QWidget>

#include "refresh_scheduler.h"
#include "region_context.h"

class QPushButton;

namespace zorv {
namespace widgets {
class SymbolIcon;
class WrapLabel;
}  // namespace widgets

// Explains, before the first listening, what the microphone is used for; the reader
// allows it or stays with typed questions. Esc is the same as staying with text.
class MicPermissionSheet : public QWidget {
    Q_OBJECT

public:
    explicit MicPermissionSheet(RegionContext& ctx, QWidget* parent = nullptr);

    void refresh();

private:
    ZorvaneViewModel& m_vm;
    widgets::RefreshScheduler m_scheduler;
    widgets::SymbolIcon* m_icon;
    widgets::WrapLabel* m_title;
    widgets::WrapLabel* m_explanation;
    QPushButton* m_stay;
    QPushButton* m_allow;
};

}  // namespace zorv
