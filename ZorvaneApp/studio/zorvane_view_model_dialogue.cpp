/*
 * Answers questions about the current book, typed or spoken, and gives its short recap. Both paths
 * hand the dialogue engine the beats already on show, when there are any, and report a ZorvError
 * without touching the history or the recap banner. Speech joins the typed path through a
 * completion that calls submitQuestion with the transcript.
 */
#include <QPointer>

#include "error/zorv_error.h"
#include "text/trimming.h"
#include "zorvane_view_model.h"

namespace zorv {

namespace {

constexpr std::size_t kMaxDialogueHistory = 12;

}  // namespace

// Without a text the input field is used. No current book, or a question of nothing but
// whitespace, ends the call silently.
void ZorvaneViewModel::submitQuestion(const std::optional<std::string>& text) {
    std::optional<BookRecord> book = currentBook();
    if (!book) return;
    const std::string question = text::trimWhitespaceAndNewlines(text ? *text : m_questionInput);
    if (question.empty()) return;
    std::optional<DialogueMessage> answered;
    // The book's beats shown whole are what the answer would read again.
    const std::optional<SharedBeats> shown = shownBeatsOf(book->id);
    try {
        // The pointer leads into `shown`, which therefore has to outlive the call; null means no
        // beats are at hand.
        answered = m_dialogueEngine->answer(question, *book, m_dialogueMode, m_language,
                                            shown ? &shown->list() : nullptr);
    } catch (const ZorvError& error) {
        // The question stays in the field, to be asked again.
        reportLibraryFailure(error);
        return;
    }
    DialogueMessage message = std::move(*answered);
    // Reached only once an answer exists, so a failed question is not lost.
    setQuestionInput(std::string());
    modify(m_dialogueHistory, &ZorvaneViewModel::dialogueHistoryWillChange,
           [&](std::vector<DialogueMessage>& history) {
               // Newest first: with 12 messages held, the insert makes 13 and the resize drops the
               // last, which is the oldest.
               history.insert(history.begin(), std::move(message));
               if (history.size() > kMaxDialogueHistory) history.resize(kMaxDialogueHistory);
           });
}

void ZorvaneViewModel::triggerTenSecondRecap() {
    std::optional<BookRecord> book = currentBook();
    if (!book) return;
    const std::optional<SharedBeats> shown = shownBeatsOf(book->id);
    try {
        setRecapBannerText(m_dialogueEngine->tenSecondSpoilerSafeRecap(
            *book, m_language, shown ? &shown->list() : nullptr));
    } catch (const ZorvError& error) {
        reportLibraryFailure(error);
        return;
    }
    // The page sound follows only a recap that was produced.
    m_theaterEngine->foleyEngine().triggerFoley(FoleyCue::pageTurn);
}

namespace {

// Holds the view model weakly: a transcript that arrives after it is gone is dropped.
IVoiceEar::Completion voiceCompletion(ZorvaneViewModel* viewModel) {
    QPointer<ZorvaneViewModel> self(viewModel);
    return [self](const std::string& text) {
        if (self) self->submitQuestion(text);
    };
}

}  // namespace

void ZorvaneViewModel::toggleVoiceMicrophone() {
    if (m_voiceEarEngine->isListening()) {
        m_voiceEarEngine->stopAndTranscribe(m_language, voiceCompletion(this));
        return;
    }
    // Only an undecided permission brings up the sheet; any other status, a refusal included, goes
    // straight to the engine's request below.
    if (m_voiceEarEngine->microphonePermissionStatus() ==
        MicrophonePermissionStatus::notDetermined) {
        // Our own explanation comes before the request.
        setShowMicPermissionSheet(true);
        return;
    }
    m_voiceEarEngine->requestMicrophoneAndStart(m_language, voiceCompletion(this));
}

// Second half of the path that toggleVoiceMicrophone leaves at the sheet: it closes the sheet,
// then makes the same request.
void ZorvaneViewModel::confirmMicrophonePermissionAndListen() {
    setShowMicPermissionSheet(false);
    m_voiceEarEngine->requestMicrophoneAndStart(m_language, voiceCompletion(this));
}

}  // namespace zorv
