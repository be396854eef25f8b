#pragma once

#include <QObject>

#include "zorvane_view_model.h"

namespace zorv {

// The view-local state of the main window's content, which survives every refresh:
// today the anti-spoiler popover's flag. It announces a change after storing it.
class StudioViewState : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    bool showBookmarkPopover() const { return m_showBookmarkPopover; }
    void setShowBookmarkPopover(bool show) {
        if (show == m_showBookmarkPopover) return;
        m_showBookmarkPopover = show;
        emit showBookmarkPopoverChanged(show);
    }

signals:
    void showBookmarkPopoverChanged(bool show);

private:
    bool m_showBookmarkPopover = false;
};

// What every region and sheet content is built from: the one view model and, for the
// regions that need it, the view-local state (none for a sheet rendered alone).
struct RegionContext {
    ZorvaneViewModel& vm;
    StudioViewState* viewState = nullptr;
};

}  // namespace zorv
