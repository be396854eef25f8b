#pragma once

#include <QWidget>
#include <memory>

#include "region_context.h"

namespace zorv::windows {

class BookBar;
class NoticeRow;
class TopBar;
class WorkArea;

// The content of the studio window, and what the batch modes render alone: the top
// bar, a divider, the book tabs, the notice row and the work area, on the window
// surface. It holds the view-local state the regions share.
class MainStudioView : public QWidget {
    Q_OBJECT

public:
    explicit MainStudioView(ZorvaneViewModel& vm, QWidget* parent = nullptr);
    ~MainStudioView() override;

    ZorvaneViewModel& viewModel() { return m_ctx.vm; }
    StudioViewState& viewState() { return *m_state; }
    RegionContext& context() { return m_ctx; }

    TopBar& topBar() { return *m_topBar; }
    BookBar& bookBar() { return *m_bookBar; }
    NoticeRow& noticeRow() { return *m_noticeRow; }
    WorkArea& workArea() { return *m_workArea; }

private:
    StudioViewState* m_state;
    RegionContext m_ctx;
    TopBar* m_topBar;
    BookBar* m_bookBar;
    NoticeRow* m_noticeRow;
    WorkArea* m_workArea;
};

}  // namespace zorv::windows
