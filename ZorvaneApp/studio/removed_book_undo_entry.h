#pragma once

#include <chrono>

#include "model/book_record.h"
#include "model/shared_beats.h"

namespace zorv {

// Everything needed to put a removed book back while its undo offer lasts.
// Lives in memory only; never encoded. Its beats are shared, never copied: the list
// shown for the book when it was, else the one read from the index before deletion.
struct RemovedBookUndoEntry {
    BookRecord book;                                  // as the book list held it at removal
    SharedBeats beats;                                // all of its beats, as stored
    std::chrono::system_clock::time_point expiresAt;  // removal time plus the undo window

    // Book, then beats, then instant; stops at the first difference.
    friend bool operator==(const RemovedBookUndoEntry& a, const RemovedBookUndoEntry& b);
};

}  // namespace zorv
