#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/app_language.h"
#include "model/book_record.h"
#include "model/dialogue_message.h"
#include "model/enums.h"
#include "model/scene_beat.h"

namespace zorv {

class ZorvaneIndex;

// Answers the reader's questions from the book's own beats: in protagonist
// mode never beyond the bookmark page, in deep-author mode over the whole book
// and the rest of the library. Keeps no state; every read goes through the
// index's own locked operations. The index must outlive the engine.
class ZorvDialogueEngine final {
public:
    explicit ZorvDialogueEngine(ZorvaneIndex& index) : m_index(index) {}

    // Three shortcut questions, chosen by the book's id, the mode and the language.
    std::vector<std::string> suggestedQuestions(const BookRecord& book, DialogueMode mode,
                                                AppLanguage language) const;
    // A one-paragraph summary of the story up to the bookmark page.
    std::string tenSecondSpoilerSafeRecap(const BookRecord& book, AppLanguage language) const;
    static std::string recapSnippet(const SceneBeat& beat, AppLanguage language);

    // Throws only the library's damage (ZorvaneIndex::isDamage).
    DialogueMessage answer(std::string_view question, const BookRecord& book, DialogueMode mode,
                           AppLanguage language) const;
    DialogueMessage answerProtagonist(const std::string& question, const BookRecord& book,
                                      AppLanguage language) const;
    DialogueMessage answerDeepAuthor(const std::string& question, const BookRecord& book,
                                     AppLanguage language) const;
    static std::string spoilerLockSummary(const SceneBeat& beat, AppLanguage language);

private:
    ZorvaneIndex& m_index;
};

}  // namespace zorv
