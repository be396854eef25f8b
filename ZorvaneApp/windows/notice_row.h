#pragma once

#include <QWidget>

#include "refresh_scheduler.h"
#include "region_context.h"

namespace zorv::widgets {
class CardFrame;
class StudioButton;
class SymbolIcon;
class WrapLabel;
}  // namespace zorv::widgets

namespace zorv::windows {

// What the notice row under the book bar shows.
enum class NoticeKind { none, undoPill, statusBanner };

// The undo offer wins over the banner; an empty banner text still counts.
NoticeKind noticeKind(bool hasUndoEntry, bool hasBanner);

// The undo pill while a removal can be undone, else the status banner while it holds
// a text, else nothing at all.
class NoticeRow : public QWidget {
    Q_OBJECT

public:
    explicit NoticeRow(RegionContext& ctx, QWidget* parent = nullptr);

    void refresh();
    NoticeKind shown() const { return m_shown; }

private:
    ZorvaneViewModel& m_vm;
    widgets::RefreshScheduler m_scheduler;
    widgets::CardFrame* m_pill;
    widgets::SymbolIcon* m_pillIcon;
    widgets::WrapLabel* m_pillText;
    widgets::StudioButton* m_undo;
    widgets::CardFrame* m_banner;
    widgets::SymbolIcon* m_bannerIcon;
    widgets::WrapLabel* m_bannerText;
    widgets::StudioButton* m_bannerClose;
    NoticeKind m_shown = NoticeKind::none;
};

}  // namespace zorv::windows
