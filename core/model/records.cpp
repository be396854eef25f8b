// Equality of the model records: every field in declaration order, texts by
// canonical equivalence, numbers numerically, lists element by element.
#include <algorithm>
#include <utility>

#include "model/book_ingestion_outcome.h"
#include "model/dialogue_message.h"
#include "text/canonical_equivalence.h"

namespace zorv {
namespace {

// Canonical equivalence makes "é" stored as one code point equal to "e" followed by a combining
// accent, which the byte comparison of std::string's own == would tell apart. Letter case still
// counts.
bool same(const std::string& a, const std::string& b) { return text::canonicallyEqual(a, b); }

// An absent text equals only another absent text; an absent and an empty one differ.
bool same(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    // Past this test both sides agree on presence, so checking a alone is enough before
    // dereferencing both.
    if (a.has_value() != b.has_value()) return false;
    return !a.has_value() || same(*a, *b);
}

template <class T>
bool sameList(const std::vector<T>& a, const std::vector<T>& b) {
    // The four-iterator form also compares lengths: three elements against two gives false, where
    // the three-iterator form would read past the end of b. Elements go through T's own
    // operator==, and their order counts.
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

}  // namespace

// The language reaches only the era and protagonist texts; labels, palette and lighting stay the
// same. The scene goes last and unaltered, so an empty one leaves the brief ending in "Scene: ".
std::string AnchorPhotoProfile::renderPromptBrief(std::string_view sceneDescription,
                                                  AppLanguage language) const {
    std::string out = "ANCHOR LOCK [";
    out += anchorAssetName;
    out += "] · ";
    out += eraAndSetting(language);
    out += " · ";
    out += protagonistAppearance(language);
    out += " · Palette: ";
    out += paletteDirective;
    out += " · Lighting: ";
    out += cameraAndLighting;
    out += " · Scene: ";
    out += sceneDescription;
    return out;
}

bool operator==(const AnchorPhotoProfile& a, const AnchorPhotoProfile& b) {
    return same(a.anchorAssetName, b.anchorAssetName) &&
           same(a.eraAndSettingES, b.eraAndSettingES) &&
           same(a.eraAndSettingEN, b.eraAndSettingEN) &&
           same(a.protagonistAppearanceES, b.protagonistAppearanceES) &&
           same(a.protagonistAppearanceEN, b.protagonistAppearanceEN) &&
           same(a.paletteDirective, b.paletteDirective) &&
           same(a.cameraAndLighting, b.cameraAndLighting);
}

// Multipliers must match exactly, with no tolerance for rounding. The tint is compared as text, so
// "#ffaa00" and "#FFAA00" differ.
bool operator==(const CharacterVoiceProfile& a, const CharacterVoiceProfile& b) {
    return same(a.id, b.id) && same(a.name, b.name) && a.role == b.role &&
           same(a.voiceTintHex, b.voiceTintHex) && a.pitchMultiplier == b.pitchMultiplier &&
           a.rateMultiplier == b.rateMultiplier && same(a.timbreHintES, b.timbreHintES) &&
           same(a.timbreHintEN, b.timbreHintEN) && same(a.traitsES, b.traitsES) &&
           same(a.traitsEN, b.traitsEN);
}

bool operator==(const VisualPanelItem& a, const VisualPanelItem& b) {
    return same(a.id, b.id) && a.index == b.index && same(a.titleES, b.titleES) &&
           same(a.titleEN, b.titleEN) && same(a.captionES, b.captionES) &&
           same(a.captionEN, b.captionEN) && same(a.assetName, b.assetName) &&
           a.pageStart == b.pageStart && a.pageEnd == b.pageEnd &&
           same(a.motionCaptionES, b.motionCaptionES) && same(a.motionCaptionEN, b.motionCaptionEN);
}

// Compares whole state, not identity: a moved bookmark makes two records of one book unequal, so
// compare ids to ask whether it is the same book. && stops at the first difference, so cast and
// panels are walked only when the fields before them match.
bool operator==(const BookRecord& a, const BookRecord& b) {
    return same(a.id, b.id) && same(a.titleES, b.titleES) && same(a.titleEN, b.titleEN) &&
           same(a.author, b.author) && a.format == b.format && same(a.sourcePath, b.sourcePath) &&
           a.totalPages == b.totalPages && a.currentBookmarkPage == b.currentBookmarkPage &&
           a.isBundledClassic == b.isBundledClassic &&
           a.isScientificCanvasEnabled == b.isScientificCanvasEnabled &&
           a.defaultAmbient == b.defaultAmbient && same(a.protagonistName, b.protagonistName) &&
           a.anchorProfile == b.anchorProfile && sameList(a.cast, b.cast) &&
           sameList(a.panels, b.panels) && a.addedAtEpoch == b.addedAtEpoch;
}

// Position counts as well as content: the same line at another beatIndex is a different beat. Two
// absent foley cues are equal.
bool operator==(const SceneBeat& a, const SceneBeat& b) {
    return same(a.id, b.id) && same(a.bookId, b.bookId) && a.chapterIndex == b.chapterIndex &&
           same(a.chapterTitleES, b.chapterTitleES) && same(a.chapterTitleEN, b.chapterTitleEN) &&
           a.pageIndex == b.pageIndex && a.beatIndex == b.beatIndex &&
           same(a.speakerName, b.speakerName) && a.speakerRole == b.speakerRole &&
           same(a.textES, b.textES) && same(a.textEN, b.textEN) && same(a.emotionES, b.emotionES) &&
           same(a.emotionEN, b.emotionEN) && a.foleyCue == b.foleyCue &&
           a.ambientScene == b.ambientScene && a.visualPanelIndex == b.visualPanelIndex &&
           a.isTechnical == b.isTechnical;
}

bool operator==(const CitationReference& a, const CitationReference& b) {
    return same(a.id, b.id) && same(a.bookId, b.bookId) && same(a.bookTitle, b.bookTitle) &&
           a.pageIndex == b.pageIndex && same(a.speakerName, b.speakerName) &&
           same(a.excerpt, b.excerpt);
}

// The same question and answer under another id or timestamp make a different message.
bool operator==(const DialogueMessage& a, const DialogueMessage& b) {
    return same(a.id, b.id) && a.mode == b.mode && same(a.question, b.question) &&
           same(a.answer, b.answer) && sameList(a.citations, b.citations) &&
           a.spoilerBoundPage == b.spoilerBoundPage &&
           a.blockedFutureSpoiler == b.blockedFutureSpoiler && a.timestamp == b.timestamp;
}

// Each construction draws a new random id, so two objects built from the same arguments compare
// unequal. Inside the parentheses the names mean the parameters, taken by value and moved into the
// members.
DRMDetectionInfo::DRMDetectionInfo(std::string fileName, BookSourceFormat format,
                                   std::string reasonES, std::string reasonEN)
    : id(Uuid::random()),
      fileName(std::move(fileName)),
      format(format),
      reasonES(std::move(reasonES)),
      reasonEN(std::move(reasonEN)) {}

// Here id is a Uuid, compared as 16 raw bytes and not as text.
bool operator==(const DRMDetectionInfo& a, const DRMDetectionInfo& b) {
    return a.id == b.id && same(a.fileName, b.fileName) && a.format == b.format &&
           same(a.reasonES, b.reasonES) && same(a.reasonEN, b.reasonEN);
}

}  // namespace zorv
