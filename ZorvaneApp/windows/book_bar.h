#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "refresh_scheduler.h"
#include "region_context.h"

class QHBoxLayout;

namespace zorv::widgets {
class CardFrame;
class StudioButton;
}  // namespace zorv::widgets

namespace zorv::windows {

// One tab per library book, keyed by book id, and the import button at the end.
// A tab selects its book; its cross removes it, with no confirmation.
class BookBar : public QWidget {
    Q_OBJECT

public:
    explicit BookBar(RegionContext& ctx, QWidget* parent = nullptr);

    void refresh();
    // The content keeps its natural width inside the scrolling strip.
    QSize minimumSizeHint() const override { return sizeHint(); }

private:
    struct Tab {
        std::string id;
        widgets::CardFrame* frame;
        widgets::StudioButton* select;
        widgets::StudioButton* remove;
    };
    Tab makeTab(const BookRecord& book);
    void styleTab(Tab& tab, const BookRecord& book, bool selected);

    ZorvaneViewModel& m_vm;
    widgets::RefreshScheduler m_scheduler;
    QHBoxLayout* m_row;
    std::vector<Tab> m_tabs;
    widgets::StudioButton* m_import;
};

}  // namespace zorv::windows
