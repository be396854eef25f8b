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
// filter) over the list of the current book's beats. The card takes its natural height
// while the list below keeps room for two whole rows; at large text in a low window the
// card gives up the difference and scrolls inside, so the active beat stays readable.
class ScriptColumn : public QWidget {
    Q_OBJECT

public:
    explicit ScriptColumn(RegionContext& ctx, QWidget* parent = nullptr);

    void refresh();

    SoundControls& soundControls() { return *m_sound; }
    BeatListView& beatList() { return *m_beats; }
    QScrollArea& controlsScroll() { return *m_cardScroll; }
    // The card's height when nothing in it scrolls, at a column width.
    int naturalCardHeight(int width) const;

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
    widgets::CardFrame* m_card = nullptr;
    QScrollArea* m_cardScroll = nullptr;
    QWidget* m_cardBody = nullptr;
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
