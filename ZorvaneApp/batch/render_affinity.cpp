/*
 * Keeps the painting thread on one processor and lifts that limit for a scope. Pinning saves the
 * thread's earlier processor set, which the scope later applies to whichever thread creates it.
 */
#include "render_affinity.h"

#include <pthread.h>
#include <sched.h>

#include <QThreadPool>
#include <mutex>

namespace zorv::batch {
namespace {

std::mutex g_mutex;
bool g_pinned = false;
cpu_set_t g_full;
cpu_set_t g_one;

}  // namespace

void pinRenderingToOneCpu() {
    std::lock_guard lock(g_mutex);
    // A second call must not overwrite the saved full set with the pinned one.
    if (g_pinned || pthread_getaffinity_np(pthread_self(), sizeof g_full, &g_full) != 0) return;
    const int cpu = sched_getcpu();
    if (cpu < 0) return;
    CPU_ZERO(&g_one);
    CPU_SET(cpu, &g_one);
    g_pinned = pthread_setaffinity_np(pthread_self(), sizeof g_one, &g_one) == 0;
    // One pool thread on that processor: each split fill then costs one hand-off, not
    // one per segment.
    if (g_pinned) QThreadPool::globalInstance()->setMaxThreadCount(1);
}

UnpinnedScope::UnpinnedScope() {
    std::lock_guard lock(g_mutex);
    if (!g_pinned || pthread_getaffinity_np(pthread_self(), sizeof m_previous, &m_previous) != 0)
        return;
    m_active = pthread_setaffinity_np(pthread_self(), sizeof g_full, &g_full) == 0;
}

UnpinnedScope::~UnpinnedScope() {
    std::lock_guard lock(g_mutex);
    // Acts on the calling thread, so a scope must end on the thread that created it.
    if (m_active) pthread_setaffinity_np(pthread_self(), sizeof m_previous, &m_previous);
}

}  // namespace zorv::batch
