#pragma once

#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "region_context.h"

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
// filter) over the list of the current book's beats.
class ScriptColumn : public QWidget {
    Q_OBJECT

public:
    explicit ScriptColumn(RegionContext& ctx, QWidget* parent = nullptr);

    void refresh();

    SoundControls& soundControls() { return *m_sound; }
    BeatListView& beatList() { return *m_beats; }

private:
    void syncCastChips();

    ZorvaneViewModel& m_vm;
    widgets::RefreshScheduler* m_scheduler = nullptr;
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
