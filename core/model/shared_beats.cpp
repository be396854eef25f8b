/*
 * Builds beat lists that holders share by pointer, and queues that read such a list whole or
 * through positions into it. Default, empty-vector and null construction all resolve to one static
 * empty list, so the accessors dereference without a check.
 */
#include "model/shared_beats.h"

namespace zorv {

namespace {

const std::shared_ptr<const SharedBeats::List>& emptyList() {
    static const auto empty = std::make_shared<const SharedBeats::List>();
    return empty;
}

}  // namespace

SharedBeats::SharedBeats() : m_list(emptyList()) {}

SharedBeats::SharedBeats(List beats)
    : m_list(beats.empty() ? emptyList() : std::make_shared<const List>(std::move(beats))) {}

SharedBeats::SharedBeats(std::shared_ptr<const List> beats)
    : m_list(beats ? std::move(beats) : emptyList()) {}

bool operator==(const SharedBeats& a, const SharedBeats& b) {
    // The pointer test comes first so that holders of one list skip the beat-by-beat walk.
    return a.m_list == b.m_list || *a.m_list == *b.m_list;
}

BeatQueue::BeatQueue(SharedBeats beats) : m_beats(std::move(beats)) {}

BeatQueue::BeatQueue(SharedBeats::List beats) : m_beats(std::move(beats)) {}

BeatQueue BeatQueue::spokenBy(SharedBeats beats, std::string_view speakerName) {
    // Positions fit 32 bits: a list of four billion beats would not fit in memory.
    std::vector<std::uint32_t> positions;
    for (std::size_t i = 0; i < beats.size(); ++i) {
        if (beats[i].speakerName == speakerName) positions.push_back(static_cast<std::uint32_t>(i));
    }
    BeatQueue queue(std::move(beats));
    // Set even when no speaker matched: an empty vector gives size 0, whereas null would mean the
    // whole list. With speakers A, B, A, asking for A stores 0 and 2, so queue[1] is beat 2.
    queue.m_positions = std::make_shared<const std::vector<std::uint32_t>>(std::move(positions));
    return queue;
}

std::size_t BeatQueue::size() const noexcept {
    return m_positions ? m_positions->size() : m_beats.size();
}

const SceneBeat& BeatQueue::operator[](std::size_t i) const {
    return m_beats[m_positions ? (*m_positions)[i] : i];
}

bool BeatQueue::readsSamePlaces(const BeatQueue& other) const {
    if (m_beats.shared() != other.m_beats.shared() || size() != other.size()) return false;
    if (!m_positions && !other.m_positions) return true;
    // One side may be unfiltered, its place i being i itself: positions 0, 1, 2 match a whole list
    // of three.
    for (std::size_t i = 0; i < size(); ++i) {
        const std::size_t place = m_positions ? (*m_positions)[i] : i;
        if (place != (other.m_positions ? (*other.m_positions)[i] : i)) return false;
    }
    return true;
}

std::optional<std::size_t> BeatQueue::find(std::string_view beatId) const {
    for (std::size_t i = 0; i < size(); ++i) {
        if ((*this)[i].id == beatId) return i;
    }
    return std::nullopt;
}

}  // namespace zorv
