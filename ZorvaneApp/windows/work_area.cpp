/*
 * Shows the script and stage columns on one of three pages: an empty state without a book, a
 * side-by-side row, or a stacked column that scrolls. Each column exists once, in a container that
 * showPage() moves between the row and the stacked layout, so its state survives a change of page.
 * refresh() chooses the page from the current book, the text scale and the width; it runs at
 * construction, on the watched signals and when the width changes.
 */
#include "work_area.h"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "column_classes.h"
#include "empty_state.h"

namespace zorv::windows {
namespace {

constexpr double kStackedFromScale = 1.75;
constexpr int kStackedBelowWidth = 1320;

}  // namespace

bool isStacked(double uiScale, int width) {
    return uiScale >= kStackedFromScale && width < kStackedBelowWidth;
}

WorkArea::WorkArea(RegionContext& ctx, QWidget* parent)
    : QWidget(parent), m_vm(ctx.vm), m_scheduler([this] { refresh(); }) {
    setObjectName(QStringLiteral("workArea"));
    m_pages = new QStackedLayout(this);

    m_empty = new EmptyStateView(ctx);
    m_pages->addWidget(m_empty);

    m_script = new QWidget;
    m_script->setObjectName(QStringLiteral("workArea.script"));
    auto* scriptColumn = new QVBoxLayout(m_script);
    scriptColumn->setContentsMargins(0, 0, 0, 0);
    scriptColumn->setSpacing(12);
    scriptColumn->addWidget(new ScriptColumn(ctx));

    m_stage = new QWidget;
    m_stage->setObjectName(QStringLiteral("workArea.stage"));
    auto* stageColumn = new QVBoxLayout(m_stage);
    stageColumn->setContentsMargins(0, 0, 0, 0);
    stageColumn->setSpacing(14);
    stageColumn->addWidget(new StageColumn(ctx));

    m_rowPage = new QWidget;
    m_rowPage->setObjectName(QStringLiteral("workArea.sideBySide"));
    m_row = new QHBoxLayout(m_rowPage);
    m_row->setContentsMargins(16, 16, 16, 16);
    m_row->setSpacing(16);
    m_pages->addWidget(m_rowPage);

    m_scrollPage = new QScrollArea;
    m_scrollPage->setObjectName(QStringLiteral("workArea.stacked"));
    m_scrollPage->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width. With the horizontal bar off, a column whose
    // minimum width is larger would be cut off at the side.
    m_scrollPage->setWidgetResizable(true);
    m_scrollPage->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollPage->viewport()->setAutoFillBackground(false);
    auto* scrolled = new QWidget;
    m_column = new QVBoxLayout(scrolled);
    m_column->setContentsMargins(16, 16, 16, 16);
    m_column->setSpacing(16);
    // The stretch stays last and takes the spare height, so short columns sit at the top.
    m_column->addStretch(1);
    m_scrollPage->setWidget(scrolled);
    m_pages->addWidget(m_scrollPage);

    // Both containers start in the row, so they always have a parent.
    m_row->addWidget(m_script, 1);
    m_row->addWidget(m_stage, 1);

    m_scheduler.watch(&m_vm, &ZorvaneViewModel::booksWillChange,
                      &ZorvaneViewModel::selectedBookIdWillChange,
                      &ZorvaneViewModel::uiScaleWillChange);
    refresh();
}

void WorkArea::showPage(Page page) {
    // m_shownOnce lets the first call through even if m_page already equals the requested page.
    if (m_shownOnce && page == m_page) return;
    m_shownOnce = true;
    // The containers move to the page that shows them; the other page keeps nothing.
    if (page == Page::sideBySide && m_row->indexOf(m_script) < 0) {
        // The position of m_script stands for both containers, since they move together. The empty
        // page moves neither, so going from stacked to empty to side by side still finds them in
        // the column and moves them here.
        m_column->removeWidget(m_script);
        m_column->removeWidget(m_stage);
        m_row->addWidget(m_script, 1);
        m_row->addWidget(m_stage, 1);
    } else if (page == Page::stacked && m_column->indexOf(m_script) < 0) {
        m_row->removeWidget(m_script);
        m_row->removeWidget(m_stage);
        // Indexes 0 and 1 keep both containers ahead of the trailing stretch.
        m_column->insertWidget(0, m_script);
        m_column->insertWidget(1, m_stage);
    }
    m_page = page;
    switch (page) {
        case Page::empty:
            m_pages->setCurrentWidget(m_empty);
            break;
        case Page::sideBySide:
            m_pages->setCurrentWidget(m_rowPage);
            break;
        case Page::stacked:
            m_pages->setCurrentWidget(m_scrollPage);
            break;
    }
}

void WorkArea::refresh() {
    if (!m_vm.currentBook()) {
        showPage(Page::empty);
        return;
    }
    showPage(isStacked(m_vm.uiScale(), width()) ? Page::stacked : Page::sideBySide);
}

void WorkArea::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Height plays no part in the choice of page, so changes of height alone are ignored.
    if (event->size().width() != event->oldSize().width()) refresh();
}

}  // namespace zorv::windows
