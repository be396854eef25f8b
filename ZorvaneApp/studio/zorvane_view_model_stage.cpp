#include <QPointer>
#include <algorithm>
#include <functional>

#include "model/l10n.h"
#include "studio_errors.h"
#include "studio_format.h"
#include "text/graphemes.h"
#include "zorvane_view_model.h"

namespace zorv {

void ZorvaneViewModel::toggleTheaterPlayback() {
    if (m_isTheaterPlaying) {
        m_theaterEngine->stop();
        setIsTheaterPlaying(false);
        return;
    }
    std::optional<BookRecord> book = currentBook();
    // The published list itself, shared: a million beats are not copied to start.
    BeatQueue beats = filteredBeatQueue();
    if (!book || beats.empty()) return;
    QPointer<ZorvaneViewModel> self(this);
    // The playing flag follows the engine's own through the subscription.
    m_theaterEngine->startTheater(*book, std::move(beats), m_activeBeatId, m_language,
                                  m_isAmbientEnabled, m_isAutoFoleyEnabled,
                                  [self](const SceneBeat& beat) {
                                      if (self) self->handleTheaterBeat(beat);
                                  });
}

void ZorvaneViewModel::handleTheaterBeat(const SceneBeat& beat) {
    // The beat is the engine's, which keeps its list while it plays; nothing here changes
    // that list, so it is read in place: its text may run to millions of characters.
    setActiveBeatId(beat.id);
    setSelectedPanelIndex(beat.visualPanelIndex);
    setSelectedAmbient(beat.ambientScene);
    // The bookmark only moves forward.
    std::optional<BookRecord> book = currentBook();
    if (book && beat.pageIndex > book->currentBookmarkPage) setBookmarkPage(beat.pageIndex);
    // The room shows the beat being spoken, even when the bookmark step picked the
    // page's first beat.
    refreshSpatialSnapshot(&beat);
}

void ZorvaneViewModel::stopTheater() {
    m_theaterEngine->stop();
    setIsTheaterPlaying(false);
}

// Sends the three settings together, so callers must change the members before calling this.
void ZorvaneViewModel::pushSoundSettings() {
    m_theaterEngine->updateSettings(m_isAmbientEnabled, m_selectedAmbient, m_isAutoFoleyEnabled);
}

void ZorvaneViewModel::toggleAmbient() {
    modify(m_isAmbientEnabled, &ZorvaneViewModel::isAmbientEnabledWillChange,
           [](bool& on) { on = !on; });
    pushSoundSettings();
}

void ZorvaneViewModel::toggleAutoFoley() {
    modify(m_isAutoFoleyEnabled, &ZorvaneViewModel::isAutoFoleyEnabledWillChange,
           [](bool& on) { on = !on; });
    pushSoundSettings();
}

void ZorvaneViewModel::selectAmbient(AmbientSoundscape soundscape) {
    setSelectedAmbient(soundscape);
    // With ambient sound off only the choice is remembered; toggleAmbient later passes it to the
    // engine through pushSoundSettings.
    if (m_isAmbientEnabled) m_theaterEngine->foleyEngine().setAmbientEnabled(true, soundscape);
    refreshSpatialSnapshot();
}

void ZorvaneViewModel::playFoleyCue(FoleyCue cue) {
    // A cue asked for by hand is triggered even when auto foley is off; that switch is tested in
    // selectBeat, not here.
    const double milliseconds = m_theaterEngine->foleyEngine().triggerFoley(cue);
    setLastFoleyFeedback(std::string(label(cue, m_language)) + " · " +
                         formatOneDecimal(milliseconds) + " ms");
}

void ZorvaneViewModel::selectBeat(const SceneBeat& beat) {
    // The fields it takes, not the beat: its text may run to millions of characters.
    const std::string beatId = beat.id;
    const std::int64_t panel = beat.visualPanelIndex;
    const AmbientSoundscape ambient = beat.ambientScene;
    const std::optional<FoleyCue> cue = beat.foleyCue;
    // A beat of the published list (the beat list's rows are) is the scene's beat as
    // it stands, found without a search; the list, never changed, is held meanwhile.
    const std::shared_ptr<const std::vector<SceneBeat>> beats = m_currentBeats;
    const std::less<const SceneBeat*> before;
    const bool listed =
        !before(&beat, beats->data()) && before(&beat, beats->data() + beats->size());
    setActiveBeatId(beatId);
    setSelectedPanelIndex(panel);
    setSelectedAmbient(ambient);
    if (m_isAutoFoleyEnabled && cue) m_theaterEngine->foleyEngine().triggerFoley(*cue);
    refreshSpatialSnapshot(listed ? &beat : nullptr);
}

void ZorvaneViewModel::requestNewTakeWithAnchor() {
    std::optional<BookRecord> book = currentBook();
    if (!book) return;

    std::string sceneDescription = book->title(m_language);
    if (m_activeBeatId) {
        for (const SceneBeat& beat : *m_currentBeats) {
            if (beat.id == *m_activeBeatId) {
                sceneDescription = beat.text(m_language);
                break;
            }
        }
    }
    const std::string brief = book->anchorProfile.renderPromptBrief(sceneDescription, m_language);

    const std::int64_t n =
        std::min<std::int64_t>(static_cast<std::int64_t>(book->panels.size()), 3) + 1;
    const std::int64_t p = book->currentBookmarkPage;
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(now().time_since_epoch()).count();
    const std::string baseId = book->id + "-take-" + std::to_string(seconds);
    // A second take within the same second must not share the first one's id.
    std::string panelId = baseId;
    for (int suffix = 2;; ++suffix) {
        const bool taken =
            std::any_of(book->panels.begin(), book->panels.end(),
                        [&](const VisualPanelItem& panel) { return panel.id == panelId; });
        if (!taken) break;
        panelId = baseId + "-" + std::to_string(suffix);
    }
    const std::string number = std::to_string(n);
    const std::string page = std::to_string(p);
    VisualPanelItem panel{
        .id = panelId,
        .index = n,
        .titleES = number + ". Nueva Toma · Foto Ancla",
        .titleEN = number + ". New Take · Anchor Lock",
        .captionES = "Generada con continuidad de Foto Ancla desde Pág. " + page + ".",
        .captionEN = "Generated with Anchor Photo continuity from Pg. " + page + ".",
        .assetName = book->anchorProfile.anchorAssetName,
        .pageStart = p,
        .pageEnd = p,
        .motionCaptionES = "Toma sincronizada lista para Estudio IA",
        .motionCaptionEN = "Synchronized take ready for AI Studio",
    };
    bool failed = false;
    const bool written = writeUnlessStoring([&] {
        try {
            m_index->appendVisualPanel(book->id, panel);
        } catch (const std::exception& error) {
            // Claiming a take that was never stored would mislead the reader.
            reportLibraryFailure(error);
            failed = true;
        }
    });
    if (!written) sayStoreUnderWay();
    if (!written || failed) return;
    reloadBooks(false);
    setSelectedPanelIndex(n);
    setStageMode(StageDisplayMode::comicStrip);
    const std::string shortBrief = text::graphemePrefix(brief, 96);
    setNewTakeStatusNote(L10n::s("Foto Ancla enviada al Estudio IA: " + shortBrief + "…",
                                 "Anchor Photo sent to AI Studio: " + shortBrief + "…",
                                 m_language));
}

}  // namespace zorv
