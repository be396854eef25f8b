#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "model/scene_beat.h"

namespace zorv {

// A list of beats that its holders share instead of copying: once shared it never
// changes, so a copy of a holder is a copy of a pointer, whatever the beats' texts
// hold. A book's million beats are then handed to the theater or kept for an undo at
// no cost.
class SharedBeats {
public:
    using List = std::vector<SceneBeat>;

    // Empty.
    SharedBeats();
    // The list, shared from here on. Implicit, as below: the holder stands for its list.
    SharedBeats(List beats);
    SharedBeats(std::initializer_list<SceneBeat> beats) : SharedBeats(List(beats)) {}
    // None stands for an empty list.
    SharedBeats(std::shared_ptr<const List> beats);

    const List& list() const noexcept { return *m_list; }
    const std::shared_ptr<const List>& shared() const noexcept { return m_list; }
    std::size_t size() const noexcept { return m_list->size(); }
    bool empty() const noexcept { return m_list->empty(); }
    const SceneBeat& operator[](std::size_t i) const { return (*m_list)[i]; }
    List::const_iterator begin() const noexcept { return m_list->begin(); }
    List::const_iterator end() const noexcept { return m_list->end(); }

    // Two holders of one list are equal at once; others compare beat by beat.
    friend bool operator==(const SharedBeats& a, const SharedBeats& b);

private:
    std::shared_ptr<const List> m_list;  // never none
};

// The beats a theater run reads, in order: a shared list, or the beats of it that a cast
// filter keeps, found by their positions, so that no beat is copied to make the queue.
class BeatQueue {
public:
    BeatQueue() = default;
    // Every beat of the list.
    BeatQueue(SharedBeats beats);
    BeatQueue(SharedBeats::List beats);
    BeatQueue(std::initializer_list<SceneBeat> beats) : BeatQueue(SharedBeats(beats)) {}
    // The beats of the list whose speaker is `speakerName`, compared exactly (case and
    // accents count).
    static BeatQueue spokenBy(SharedBeats beats, std::string_view speakerName);

    std::size_t size() const noexcept;
    bool empty() const noexcept { return size() == 0; }
    const SceneBeat& operator[](std::size_t i) const;
    // The queue's position of the first beat with this id; none when no beat has it.
    std::optional<std::size_t> find(std::string_view beatId) const;
    // The list the queue reads: holding it keeps every beat of the queue alive.
    const SharedBeats& beats() const noexcept { return m_beats; }
    // Whether both read one list at the same places (a filter that keeps every beat reads
    // the places of the whole list): then they are the same beats, not merely equal ones.
    bool readsSamePlaces(const BeatQueue& other) const;

private:
    SharedBeats m_beats;
    // None: every beat of the list. Shared, so a copy of the queue copies no position.
    std::shared_ptr<const std::vector<std::uint32_t>> m_positions;
};

}  // namespace zorv
