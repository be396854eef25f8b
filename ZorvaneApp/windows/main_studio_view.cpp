/*
 * Stacks the regions of the studio in one column without gaps and hands each of them the same
 * context, made of the view model and a view state that this widget owns as its parent. All of it
 * is built once, in the constructor. The work area alone has a stretch factor, so it absorbs the
 * height the others leave.
 */
#include "main_studio_view.h"

#include <QFrame>
#include <QVBoxLayout>

#include "book_bar.h"
#include "horizontal_strip.h"
#include "notice_row.h"
#include "studio_fonts.h"
#include "theme/zorv_palette.h"
#include "top_bar.h"
#include "work_area.h"

namespace zorv::windows {
namespace {

namespace P = ZorvPalette;

void paintBackground(QWidget& widget, const ZorvColor& colour) {
    // Without auto-fill a plain child widget lets its parent show through and the colour set below
    // goes unpainted.
    widget.setAutoFillBackground(true);
    QPalette filled = widget.palette();
    filled.setColor(QPalette::Window, widgets::colour(colour));
    widget.setPalette(filled);
}

}  // namespace

// m_ctx is built from m_state, so m_state has to stay declared before it.
MainStudioView::MainStudioView(ZorvaneViewModel& vm, QWidget* parent)
    : QWidget(parent), m_state(new StudioViewState(this)), m_ctx{vm, m_state} {
    setObjectName(QStringLiteral("mainStudioView"));
    paintBackground(*this, P::windowSurface());

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    m_topBar = new TopBar(m_ctx);
    root->addWidget(m_topBar);

    auto* divider = new QFrame;
    divider->setObjectName(QStringLiteral("mainStudioView.divider"));
    divider->setFixedHeight(1);
    paintBackground(*divider, P::border());
    root->addWidget(divider);

    auto* strip = new widgets::HorizontalStrip;
    strip->setObjectName(QStringLiteral("mainStudioView.bookStrip"));
    paintBackground(*strip, P::windowSurface());
    m_bookBar = new BookBar(m_ctx);
    strip->setWidget(m_bookBar);
    root->addWidget(strip);

    m_noticeRow = new NoticeRow(m_ctx);
    root->addWidget(m_noticeRow);

    m_workArea = new WorkArea(m_ctx);
    root->addWidget(m_workArea, 1);
}

MainStudioView::~MainStudioView() = default;

}  // namespace zorv::windows
