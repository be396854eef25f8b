#pragma once

#include <QWidget>

#include "refresh_scheduler.h"
#include "region_context.h"

class QLabel;

namespace zorv::widgets {
class CardFrame;
class StudioButton;
}  // namespace zorv::widgets

namespace zorv::windows {

class BookmarkPopover;

// Whether the top bar wraps its items (above 125 %) instead of one row.
bool topBarFlows(double uiScale);

// The first row of the window: logo, text size, language, the anti-spoiler badge of
// the current book, and the AI Studio, 3D Room and guide buttons.
class TopBar : public QWidget {
    Q_OBJECT

public:
    explicit TopBar(RegionContext& ctx, QWidget* parent = nullptr);

    void refresh();
    bool isFlowing() const { return m_flowing; }
    BookmarkPopover& popover() { return *m_popover; }

private:
    void arrange(bool flowing);
    void styleButtons(const ZorvTypeScale& scale);

    RegionContext m_ctx;
    widgets::RefreshScheduler m_scheduler;
    widgets::StudioButton* m_logo;
    widgets::CardFrame* m_zoom;
    widgets::StudioButton* m_zoomOut;
    QLabel* m_percent;
    widgets::StudioButton* m_zoomIn;
    widgets::StudioButton* m_language;
    widgets::StudioButton* m_badge;
    widgets::StudioButton* m_aiStudio;
    widgets::StudioButton* m_room;
    widgets::StudioButton* m_guide;
    BookmarkPopover* m_popover;
    bool m_flowing = false;
    bool m_arranged = false;
};

}  // namespace zorv::windows
