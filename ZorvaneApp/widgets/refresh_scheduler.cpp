#include "refresh_scheduler.h"

namespace zorv::widgets {
namespace {

// Main thread only, as every window is.
int g_pending = 0;

}  // namespace

RefreshScheduler::RefreshScheduler(std::function<void()> refresh, QObject* parent)
    : QObject(parent), m_refresh(std::move(refresh)) {}

RefreshScheduler::~RefreshScheduler() {
    if (m_pending) --g_pending;
}

void RefreshScheduler::markDirty() {
    if (m_pending) return;
    m_pending = true;
    ++g_pending;
    // A posted call, not a 0 ms timer: posted events are what the capture flush delivers.
    QMetaObject::invokeMethod(this, &RefreshScheduler::runPending, Qt::QueuedConnection);
}

void RefreshScheduler::runPending() {
    if (!m_pending) return;
    m_pending = false;
    --g_pending;
    if (m_refresh) m_refresh();
}

int RefreshScheduler::pendingCount() { return g_pending; }

}  // namespace zorv::widgets
