#pragma once

#include <functional>
#include <memory>
#include <mutex>

namespace zorv::audio {

// The microphone permission states an authoriser reports.
enum class MicrophonePermissionStatus { notDetermined, restricted, denied, authorized };

// Decides whether the program may record the microphone. The answer to a request may
// arrive on any thread; callers hop to their own.
class IMicrophoneAuthoriser {
public:
    virtual ~IMicrophoneAuthoriser() = default;
    virtual MicrophonePermissionStatus status() const = 0;
    virtual void requestAccess(std::function<void(bool granted)> answer) = 0;
};

// Linux asks nobody for the microphone, so the program keeps the consent itself: it
// starts not determined, and the request (made only after the application's own
// explanation) grants access for the rest of the run. Denied and restricted stay so.
class MicrophoneAuthoriser : public IMicrophoneAuthoriser {
public:
    explicit MicrophoneAuthoriser(
        MicrophonePermissionStatus initial = MicrophonePermissionStatus::notDetermined);

    // The one authoriser of the process, shared by every engine.
    static std::shared_ptr<MicrophoneAuthoriser> shared();

    MicrophonePermissionStatus status() const override;
    // Answers on the caller's thread: granted unless denied or restricted.
    void requestAccess(std::function<void(bool granted)> answer) override;

private:
    mutable std::mutex m_mutex;
    MicrophonePermissionStatus m_status;
};

}  // namespace zorv::audio
