#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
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
//
// A caller that holds the book's beats, all of them as the index gives them in order
// (a window showing the book), passes them as `bookBeats`: the last beats up to a page and
// the chapters' titles are then taken from them instead of read again, which for a book of
// a million beats, or one beat of millions of characters, is most of an answer's time.
// Searches still go through the index. The answer is the same either way.
class ZorvDialogueEngine final {
public:
    using BookBeats = const std::vector<SceneBeat>*;

    explicit ZorvDialogueEngine(ZorvaneIndex& index) : m_index(index) {}

    // Three shortcut questions, chosen by the book's id, the mode and the language.
    std::vector<std::string> suggestedQuestions(const BookRecord& book, DialogueMode mode,
                                                AppLanguage language) const;
    // A one-paragraph summary of the story up to the bookmark page.
    std::string tenSecondSpoilerSafeRecap(const BookRecord& book, AppLanguage language,
                                          BookBeats bookBeats = nullptr) const;
    static std::string recapSnippet(const SceneBeat& beat, AppLanguage language);

    // Throws only the library's damage (ZorvaneIndex::isDamage).
    DialogueMessage answer(std::string_view question, const BookRecord& book, DialogueMode mode,
                           AppLanguage language, BookBeats bookBeats = nullptr) const;
    DialogueMessage answerProtagonist(const std::string& question, const BookRecord& book,
                                      AppLanguage language, BookBeats bookBeats = nullptr) const;
    DialogueMessage answerDeepAuthor(const std::string& question, const BookRecord& book,
                                     AppLanguage language, BookBeats bookBeats = nullptr) const;
    static std::string spoilerLockSummary(const SceneBeat& beat, AppLanguage language);

private:
    // Beats an answer tells, in order: those read for it, or some of the beats at hand,
    // which are pointed to, not copied.
    class ToldBeats {
    public:
        ToldBeats() = default;
        explicit ToldBeats(std::vector<SceneBeat> read) : m_read(std::move(read)) {
            for (const SceneBeat& beat : m_read) m_told.push_back(&beat);
        }
        explicit ToldBeats(std::vector<const SceneBeat*> atHand) : m_told(std::move(atHand)) {}
        // Moving keeps the read beats where they are, so the pointers stay good.
        ToldBeats(ToldBeats&&) = default;
        ToldBeats& operator=(ToldBeats&&) = default;
        ToldBeats(const ToldBeats&) = delete;
        ToldBeats& operator=(const ToldBeats&) = delete;

        std::vector<const SceneBeat*>& beats() { return m_told; }
        const std::vector<const SceneBeat*>& beats() const { return m_told; }

    private:
        std::vector<SceneBeat> m_read;
        std::vector<const SceneBeat*> m_told;
    };

    ToldBeats lastBeats(const BookRecord& book, std::optional<std::int64_t> maxPage,
                        std::size_t count, BookBeats bookBeats) const;
    std::vector<std::string> chapterTitles(const BookRecord& book, std::int64_t maxPage,
                                           AppLanguage language, BookBeats bookBeats) const;

    ZorvaneIndex& m_index;
};

}  // namespace zorv
