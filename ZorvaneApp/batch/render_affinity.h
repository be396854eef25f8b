#pragma once

#include <sched.h>

namespace zorv::batch {

// Qt's raster engine splits large fills and image scaling over its global thread pool,
// whose threads are started from the thread that paints. For our many small widget
// fills at 1920×1080 the hand-offs cost more than they save (a frame took twice as
// long spread over the cores as on one), so a batch run keeps the painting thread and
// the one pool thread it starts on the processor it began on.
void pinRenderingToOneCpu();

// While it lives, the calling thread has the process's full processor set again: the
// encoder and the writer thread started meanwhile inherit it and use every core. At
// its end the thread gets back the set it had. Does nothing when rendering was not
// pinned.
class UnpinnedScope {
public:
    UnpinnedScope();
    ~UnpinnedScope();
    UnpinnedScope(const UnpinnedScope&) = delete;
    UnpinnedScope& operator=(const UnpinnedScope&) = delete;

private:
    bool m_active = false;
    cpu_set_t m_previous;
};

}  // namespace zorv::batch
