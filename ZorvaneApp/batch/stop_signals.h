#pragma once

#include <csignal>
#include <string>

namespace zorv::batch {

// While it lives, SIGTERM and SIGINT do not end the process: the handler only notes
// the signal and makes stopFd() readable, and the job winds down itself (its encoders
// ended, no unfinished file left under a final name). One scope at a time; at its end
// the previous actions come back and the note is cleared.
class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    struct sigaction m_previousTerm {};
    struct sigaction m_previousInt {};
};

// The signal that asked the job to stop, or 0.
int stopSignal();

// Readable once a stop was asked, so a wait can watch it beside its own descriptor;
// -1 outside a StopSignals scope.
int stopFd();

// "SIGTERM", "SIGINT", or the number.
std::string signalName(int signal);

}  // namespace zorv::batch
