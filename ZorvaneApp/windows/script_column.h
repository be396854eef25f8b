#pragma once

#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "region_context.h"

class QScrollArea;

namespace zorv::widgets {
class CardFrame;
class FlowLayout;
class RefreshScheduler;
}  // namespace zorv::widgets

namespace zorv::windows {

class BeatListView;
class CastChip;
class SoundControls;

// The left column: the controls card (sound controls and, with a book, the cast
// filter) over the list of the current book's beats. The card always takes its natural
// height and the list takes the rest, never less than its floor; a column too low for
// both scrolls as a whole, the card first, so nothing of the card is ever hidden inside it.
class ScriptColumn : public QWidget {
    Q_OBJECT

public:
    explicit ScriptColumn(RegionContext& ctx, QWidget* parent = nullptr);

    void refresh();

    SoundControls& soundControls() { return *m_sound; }
    BeatListView& beatList() { return *m_beats; }
    QScrollArea& columnScroll() { return *m_scroll; }
    // The card's height at a width, all of its rows shown.
    int naturalCardHeight(int width) const;
    // The least the list keeps under the card: about one beat row at the text zoom.
    int listFloor() const;

    // A stacked page gives the column this: the whole card over a few rows.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void syncCastChips();
    void placeChildren();

    ZorvaneViewModel& m_vm;
    widgets::RefreshScheduler* m_scheduler = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_body = nullptr;
    widgets::CardFrame* m_card = nullptr;
    SoundControls* m_sound = nullptr;
    QWidget* m_castRow = nullptr;
    widgets::FlowLayout* m_castFlow = nullptr;
    CastChip* m_wholeCast = nullptr;
    // One chip per cast member, keyed by member id, in cast order.
    std::vector<std::string> m_castIds;
    std::vector<CastChip*> m_castChips;
    BeatListView* m_beats = nullptr;
};

}  // namespace zorv::windows
