#pragma once

#include <QFrame>
#include <QPointer>
#include <cstdint>

#include "refresh_scheduler.h"
#include "region_context.h"

class QLabel;

namespace zorv::widgets {
class StudioButton;
class WrapLabel;
}  // namespace zorv::widgets

namespace zorv::windows {

// Which of the stepper's buttons can be pressed at page `page` of `total`.
struct BookmarkStepper {
    bool minusEnabled;
    bool plusEnabled;
    bool operator==(const BookmarkStepper&) const = default;
};
BookmarkStepper bookmarkStepper(std::int64_t page, std::int64_t total);

// The anti-spoiler lock's popup under its badge: the explanation and a one-page
// stepper. Hiding it by any route (outside click, Esc, the badge) writes the view's
// flag back to false; a press on the badge closes it without reopening it.
class BookmarkPopover : public QFrame {
    Q_OBJECT

public:
    BookmarkPopover(RegionContext& ctx, QWidget* badge, QWidget* parent);

    void showUnderBadge();
    void refresh();
    std::int64_t shownPage() const { return m_page; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void fitHeight();

    ZorvaneViewModel& m_vm;
    QPointer<StudioViewState> m_viewState;  // may go before the popup does
    QPointer<QWidget> m_badge;
    widgets::RefreshScheduler m_scheduler;
    widgets::WrapLabel* m_title;
    widgets::WrapLabel* m_explanation;
    widgets::StudioButton* m_minus;
    QLabel* m_pageText;
    widgets::StudioButton* m_plus;
    std::int64_t m_page = 1;
};

}  // namespace zorv::windows
