#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ingest/extracted_chapter.h"
#include "model/book_record.h"
#include "model/enums.h"
#include "model/scene_beat.h"

namespace zorv::ingest {

// A built book and its beats in reading order.
struct BuiltBook {
    BookRecord book;
    std::vector<SceneBeat> beats;
};

// Turns an importer's chapters into one book and its beats: beats three to a
// page across chapter boundaries, each with its speaker, emotion, Foley cue and
// ambience guessed from fixed keyword tables; a cast of the narrator and at
// most five characters; the anchor profile and three panels. Never fails.
BuiltBook buildBookAndBeats(const std::string& title, const std::string& author,
                            BookSourceFormat format, const std::string& sourcePath,
                            const std::vector<ExtractedChapter>& chapters);
// The same, freeing each chapter's paragraphs as soon as its beats are made.
BuiltBook buildBookAndBeats(const std::string& title, const std::string& author,
                            BookSourceFormat format, const std::string& sourcePath,
                            std::vector<ExtractedChapter>&& chapters);

// The soundscape of the first keyword group the text names, else `fallback`.
AmbientSoundscape detectAmbient(std::string_view text, AmbientSoundscape fallback);

// True when the text names one of the scientific keywords.
bool isScientificText(std::string_view text);

struct DetectedSpeaker {
    std::string name;
    bool isCharacter = false;
};

// The speaker of a trimmed paragraph: a leading "Name: " label, else the
// speaker of a line of dialogue (the name after a speech verb, else the first
// known cast member, else "Protagonista"), else the narrator.
DetectedSpeaker detectSpeaker(std::string_view text, const std::vector<std::string>& knownCast);

// The cue of the first keyword group the text names, or none.
std::optional<FoleyCue> detectFoleyCue(std::string_view text);

struct DetectedEmotion {
    std::string es;
    std::string en;
};

// The tone of a paragraph: tense, intrigue, scientific wonder, else reflective
// for a character and atmospheric for the narrator.
DetectedEmotion detectEmotion(std::string_view text, bool isCharacter);

}  // namespace zorv::ingest
