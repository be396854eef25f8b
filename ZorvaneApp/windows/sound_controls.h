#pragma once

#include <QWidget>
#include <vector>

#include "model/enums.h"
#include "region_context.h"

class QLabel;

namespace zorv::widgets {
class FitLayout;
class RefreshScheduler;
class StudioButton;
}  // namespace zorv::widgets

namespace zorv::windows {

// The first three rows of the script column's card: the theater button with the two
// sound toggles, the soundscape chips, and the Foley pads under their header and the
// last pad's feedback. Each control is one view-model call.
class SoundControls : public QWidget {
    Q_OBJECT

public:
    explicit SoundControls(RegionContext& ctx, QWidget* parent = nullptr);

    void refresh();
    // Whether row 1 shows its wide arrangement (all three on one line).
    bool isTheaterRowWide() const;

private:
    ZorvaneViewModel& m_vm;
    widgets::RefreshScheduler* m_scheduler = nullptr;
    widgets::FitLayout* m_theaterRow = nullptr;
    widgets::StudioButton* m_theater = nullptr;
    widgets::StudioButton* m_ambient = nullptr;
    widgets::StudioButton* m_autoFoley = nullptr;
    std::vector<widgets::StudioButton*> m_soundscapes;  // in allCases order
    widgets::StudioButton* m_effectsHeader = nullptr;
    QLabel* m_feedback = nullptr;
    std::vector<widgets::StudioButton*> m_pads;  // in allCases order
};

}  // namespace zorv::windows
