/*
 * Compares undo entries by value, with no tolerance on the expiry instant.
 */
#include "removed_book_undo_entry.h"

namespace zorv {

bool operator==(const RemovedBookUndoEntry& a, const RemovedBookUndoEntry& b) {
    return a.book == b.book && a.beats == b.beats && a.expiresAt == b.expiresAt;
}

}  // namespace zorv
