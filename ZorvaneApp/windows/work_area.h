#pragma once

#include <QWidget>

#include "refresh_scheduler.h"
#include "region_context.h"

class QScrollArea;
class QStackedLayout;
class QVBoxLayout;
class QHBoxLayout;

namespace zorv::windows {

class EmptyStateView;

// The two columns stack only at a large text zoom in a narrow window.
bool isStacked(double uiScale, int width);

// Below the notices: the empty state without a book, else the script and stage
// columns, side by side or stacked in a scroll area. The same two containers move
// between the two pages.
class WorkArea : public QWidget {
    Q_OBJECT

public:
    enum class Page { empty, sideBySide, stacked };

    explicit WorkArea(RegionContext& ctx, QWidget* parent = nullptr);

    void refresh();
    Page page() const { return m_page; }
    QWidget& scriptContainer() { return *m_script; }
    QWidget& stageContainer() { return *m_stage; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showPage(Page page);

    ZorvaneViewModel& m_vm;
    widgets::RefreshScheduler m_scheduler;
    QStackedLayout* m_pages;
    EmptyStateView* m_empty;
    QWidget* m_rowPage;
    QHBoxLayout* m_row;
    QScrollArea* m_scrollPage;
    QVBoxLayout* m_column;
    QWidget* m_script;
    QWidget* m_stage;
    Page m_page = Page::empty;
    bool m_shownOnce = false;
};

}  // namespace zorv::windows
