#pragma once

#include <chrono>
#include <vector>

#include "model/book_record.h"
#include "model/scene_beat.h"

namespace zorv {

// Everything needed to put a removed book back while its undo offer lasts.
// Lives in memory only; never encoded.
struct RemovedBookUndoEntry {
    BookRecord book;                                  // as the book list held it at removal
    std::vector<SceneBeat> beats;                     // read from the index just before deletion
    std::chrono::system_clock::time_point expiresAt;  // removal time plus the undo window

    // Book, then beats, then instant; stops at the first difference.
    friend bool operator==(const RemovedBookUndoEntry& a, const RemovedBookUndoEntry& b);
};

}  // namespace zorv
