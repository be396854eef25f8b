/*
 * Answers a request to listen by recording the permission as authorized and a note in the caller's
 * language; the completion is never called.
 */
#include "engines/unavailable_voice_ear.h"

#include "model/l10n.h"

namespace zorv {

void UnavailableVoiceEar::requestMicrophoneAndStart(AppLanguage language, Completion onCompleted) {
    m_permission = MicrophonePermission::authorized;
    m_statusNote = L10n::s("Las preguntas habladas no están disponibles en este equipo.",
                           "Spoken questions are not available on this computer.", language);
}

}  // namespace zorv
