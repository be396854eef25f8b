#pragma once

#include <QObject>
#include <functional>

namespace zorv::widgets {

// One coalesced refresh per region. The view model announces a value before storing
// it, so a slot only marks the region dirty; the refresh itself is a posted call that
// runs once the operation has returned and every value is stored. All schedulers
// share one count of pending refreshes, which the capture flush waits on.
class RefreshScheduler : public QObject {
    Q_OBJECT

public:
    explicit RefreshScheduler(std::function<void()> refresh, QObject* parent = nullptr);
    ~RefreshScheduler() override;

    void markDirty();
    bool isPending() const { return m_pending; }
    // Runs a pending refresh at once (a no-op otherwise).
    void runPending();

    // Marks dirty on each of `changes` of `sender`, whatever they carry.
    template <class Sender, class... Signals>
    void watch(const Sender* sender, Signals... changes) {
        (QObject::connect(sender, changes, this, [this] { markDirty(); }), ...);
    }

    // How many refreshes of all schedulers are posted and not yet run.
    static int pendingCount();

private:
    std::function<void()> m_refresh;
    bool m_pending = false;
};

}  // namespace zorv::widgets
