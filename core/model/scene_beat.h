#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "model/app_language.h"
#include "model/enums.h"

namespace zorv {

// One beat of a book's text: the unit of playback, search, citation and
// spoiler bounds. A book's beats are ordered by page, then by `beatIndex`.
struct SceneBeat {
    std::string id;
    std::string bookId;
    std::int64_t chapterIndex;  // from 1
    std::string chapterTitleES;
    std::string chapterTitleEN;
    std::int64_t pageIndex;  // from 1
    std::int64_t beatIndex;  // from 0 over the whole book
    std::string speakerName;
    SpeakerRole speakerRole;
    std::string textES;
    std::string textEN;
    std::string emotionES;
    std::string emotionEN;
    std::optional<FoleyCue> foleyCue;
    AmbientSoundscape ambientScene;
    std::int64_t visualPanelIndex;
    bool isTechnical;

    const std::string& chapterTitle(AppLanguage language) const {
        return language == AppLanguage::english ? chapterTitleEN : chapterTitleES;
    }
    const std::string& text(AppLanguage language) const {
        return language == AppLanguage::english ? textEN : textES;
    }
    const std::string& emotion(AppLanguage language) const {
        return language == AppLanguage::english ? emotionEN : emotionES;
    }

    friend bool operator==(const SceneBeat& a, const SceneBeat& b);
};

}  // namespace zorv
