/*
 * Answers typed and spoken questions about the current book and gives its recap. Both kinds of
 * question end in submitQuestion, which asks the dialogue engine and puts the answer first in the
 * history; without a book nothing happens.
 */
#include <QPointer>

#include "text/trimming.h"
#include "zorvane_view_model.h"

namespace zorv {

namespace {

constexpr std::size_t kMaxDialogueHistory = 12;

}  // namespace

void ZorvaneViewModel::submitQuestion(const std::optional<std::string>& text) {
    std::optional<BookRecord> book = currentBook();
    if (!book) return;
    const std::string question = text::trimWhitespaceAndNewlines(text ? *text : m_questionInput);
    // A blank question leaves the draft as it was, because the input is cleared only after this
    // check.
    if (question.empty()) return;
    setQuestionInput(std::string());
    DialogueMessage message = m_dialogueEngine->answer(question, *book, m_dialogueMode, m_language);
    modify(m_dialogueHistory, &ZorvaneViewModel::dialogueHistoryWillChange,
           [&](std::vector<DialogueMessage>& history) {
               history.insert(history.begin(), std::move(message));
               // With twelve entries stored, the insert makes thirteen and this drops the last,
               // the oldest.
               if (history.size() > kMaxDialogueHistory) history.resize(kMaxDialogueHistory);
           });
}

void ZorvaneViewModel::triggerTenSecondRecap() {
    std::optional<BookRecord> book = currentBook();
    if (!book) return;
    setRecapBannerText(m_dialogueEngine->tenSecondSpoilerSafeRecap(*book, m_language));
    m_theaterEngine->foleyEngine().triggerFoley(FoleyCue::pageTurn);
}

namespace {

// Holds the view model weakly: a transcript that arrives after it is gone is dropped.
IVoiceEar::Completion voiceCompletion(ZorvaneViewModel* viewModel) {
    // QPointer turns null when the QObject is destroyed. The test and the call belong on the main
    // thread, or the object could go between them.
    QPointer<ZorvaneViewModel> self(viewModel);
    return [self](const std::string& text) {
        if (self) self->submitQuestion(text);
    };
}

}  // namespace

void ZorvaneViewModel::toggleVoiceMicrophone() {
    // Checked first, so a second press ends the recording whatever the permission status says.
    if (m_voiceEarEngine->isListening()) {
        m_voiceEarEngine->stopAndTranscribe(m_language, voiceCompletion(this));
        return;
    }
    if (m_voiceEarEngine->microphonePermissionStatus() ==
        MicrophonePermissionStatus::notDetermined) {
        // Our own explanation comes before the request.
        setShowMicPermissionSheet(true);
        return;
    }
    // Reached for every decided status, a refusal included, which is left to the voice engine.
    m_voiceEarEngine->requestMicrophoneAndStart(m_language, voiceCompletion(this));
}

void ZorvaneViewModel::confirmMicrophonePermissionAndListen() {
    setShowMicPermissionSheet(false);
    m_voiceEarEngine->requestMicrophoneAndStart(m_language, voiceCompletion(this));
}

}  // namespace zorv
