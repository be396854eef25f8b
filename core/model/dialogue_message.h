#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/enums.h"

namespace zorv {

// One beat cited by an answer.
struct CitationReference {
    std::string id;  // UUID text
    std::string bookId;
    std::string bookTitle;
    std::int64_t pageIndex;
    std::string speakerName;
    std::string excerpt;

    friend bool operator==(const CitationReference& a, const CitationReference& b);
};

// One question and its answer, kept in the studio's history.
struct DialogueMessage {
    std::string id;  // UUID text
    DialogueMode mode;
    std::string question;
    std::string answer;
    std::vector<CitationReference> citations;  // in the order the answer cites them
    std::optional<std::int64_t> spoilerBoundPage;
    bool blockedFutureSpoiler;
    std::chrono::system_clock::time_point timestamp;

    friend bool operator==(const DialogueMessage& a, const DialogueMessage& b);
};

}  // namespace zorv
