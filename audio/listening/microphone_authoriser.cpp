/*
 * Keeps the consent state behind a mutex that both status() and requestAccess() take, so different
 * threads may read and change it.
 */
#include "listening/microphone_authoriser.h"

namespace zorv::audio {

MicrophoneAuthoriser::MicrophoneAuthoriser(MicrophonePermissionStatus initial)
    : m_status(initial) {}

std::shared_ptr<MicrophoneAuthoriser> MicrophoneAuthoriser::shared() {
    static const auto instance = std::make_shared<MicrophoneAuthoriser>();
    return instance;
}

MicrophonePermissionStatus MicrophoneAuthoriser::status() const {
    std::lock_guard lock(m_mutex);
    return m_status;
}

void MicrophoneAuthoriser::requestAccess(std::function<void(bool granted)> answer) {
    bool granted = false;
    {
        std::lock_guard lock(m_mutex);
        if (m_status == MicrophonePermissionStatus::notDetermined) {
            m_status = MicrophonePermissionStatus::authorized;
        }
        granted = m_status == MicrophonePermissionStatus::authorized;
    }
    // Called after the lock is released: the mutex is not recursive, so an answer that calls
    // status() would otherwise deadlock.
    if (answer) answer(granted);
}

}  // namespace zorv::audio
