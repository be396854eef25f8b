#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "assistants/visual_studio_endpoint_config.h"
#include "assistants/zorv_ai_agent_kind.h"
#include "assistants/zorv_ai_agent_status.h"
#include "dialogue/zorv_dialogue_engine.h"
#include "fs/places.h"
#include "iFilePicker.h"
#include "iRoomServer.h"
#include "iStudioTheater.h"
#include "iVoiceEar.h"
#include "library/zorvane_index.h"
#include "model/app_language.h"
#include "model/book_ingestion_outcome.h"
#include "model/book_record.h"
#include "model/dialogue_message.h"
#include "model/drm_detection_info.h"
#include "model/enums.h"
#include "model/scene_beat.h"
#include "model/shared_beats.h"
#include "removed_book_undo_entry.h"
#include "room/spatial_scene_snapshot.h"
#include "stage_display_mode.h"
#include "theme/zorv_type_scale.h"

namespace zorv {

// Where the view model meets the world. Every member left empty gets the real thing:
// the user's home, the audio engines, the 3D Room server, the ingestion engine. Tests
// hand in a temporary home and scripted engines, so nothing touches a device or port.
struct StudioServices {
    // None: the user's places (studioPlaces); a home given here brings its own data folder.
    std::optional<std::filesystem::path> home;
    // A factory keeps this struct copyable, where a unique_ptr member would make it move-only. The
    // view model ends up as sole owner of what the factory returns.
    std::function<std::unique_ptr<IStudioTheater>()> makeTheater;
    std::function<std::unique_ptr<IVoiceEar>()> makeVoiceEar;
    // The server receives a scene as it is made, so it has one before refreshSpatialSnapshot first
    // runs.
    std::function<std::unique_ptr<IRoomServer>(const SpatialSceneSnapshot& initial)> makeRoomServer;
    std::shared_ptr<IFilePicker> filePicker;  // none: the open panel offers nothing
    // Runs on an import's thread, so a replacement must not touch the view model, widgets or other
    // main-thread state; it hands everything back in the returned outcome.
    std::function<BookIngestionOutcome(const std::filesystem::path&)> ingest;
    // Five seconds, counted per removal: a second removal starts its own timer and does not
    // prolong the first one's offer.
    std::chrono::milliseconds undoWindow{5000};
    // Calling an empty std::function throws std::bad_function_call, so this one, like the
    // factories above, has to be filled or checked before use.
    std::function<std::chrono::system_clock::time_point()> clock;
    // Passed to the server on each start. If start() throws, toggleSpatialRoomServer reports the
    // failure and tries no other port.
    std::uint16_t roomPort = 8765;
};

// The one state object of the desktop application: owns the library, the dialogue and
// audio engines and the 3D Room server, publishes the studio state and carries every
// user operation. Main thread only.
//
// Every published property announces each assignment, before the value is stored and
// without comparing it with the old one: first objectWillChange(), then its own
// <name>WillChange(new value). Nothing else follows from a change by itself: the
// operations do what must follow.
class ZorvaneViewModel : public QObject {
    Q_OBJECT

public:
    // `index` none: the library under the home folder, else an in-memory one. A library
    // whose file the start's reads find damaged is replaced by an in-memory one too.
    ZorvaneViewModel(std::unique_ptr<ZorvaneIndex> index, bool seedClassics, bool preloadAudio,
                     StudioServices services = {}, QObject* parent = nullptr);
    // Has to join the imports still running, since destroying a joinable std::thread ends the
    // program. Closing can therefore wait for an ingestion to finish.
    ~ZorvaneViewModel() override;

    ZorvaneIndex& index() { return *m_index; }
    ZorvDialogueEngine& dialogueEngine() { return *m_dialogueEngine; }
    IStudioTheater& theaterEngine() { return *m_theaterEngine; }
    IVoiceEar& voiceEarEngine() { return *m_voiceEarEngine; }
    IRoomServer& spatialServer() { return *m_spatialServer; }
    const std::filesystem::path& home() const { return m_places.home; }

    // Published state: read access and assignment.
    const AppLanguage& language() const { return m_language; }
    void setLanguage(AppLanguage v) {
        publish(m_language, std::move(v), &ZorvaneViewModel::languageWillChange);
    }
    const double& uiScale() const { return m_uiScale; }
    void setUiScale(double v) {
        publish(m_uiScale, std::move(v), &ZorvaneViewModel::uiScaleWillChange);
    }
    const std::vector<BookRecord>& books() const { return m_books; }
    void setBooks(std::vector<BookRecord> v) {
        publish(m_books, std::move(v), &ZorvaneViewModel::booksWillChange);
    }
    const std::optional<std::string>& selectedBookId() const { return m_selectedBookId; }
    void setSelectedBookId(std::optional<std::string> v) {
        publish(m_selectedBookId, std::move(v), &ZorvaneViewModel::selectedBookIdWillChange);
    }
    const std::vector<SceneBeat>& currentBeats() const { return *m_currentBeats; }
    // The same list, shared: a list once published is never changed, so a holder keeps
    // the list it took while the view model moves on to another, without a copy.
    std::shared_ptr<const std::vector<SceneBeat>> sharedCurrentBeats() const {
        return m_currentBeats;
    }
    void setCurrentBeats(std::vector<SceneBeat> v) { publishBeats(std::move(v), std::nullopt); }
    const std::optional<std::string>& selectedCastFilter() const { return m_selectedCastFilter; }
    void setSelectedCastFilter(std::optional<std::string> v) {
        publish(m_selectedCastFilter, std::move(v),
                &ZorvaneViewModel::selectedCastFilterWillChange);
    }
    const std::optional<std::string>& activeBeatId() const { return m_activeBeatId; }
    void setActiveBeatId(std::optional<std::string> v) {
        publish(m_activeBeatId, std::move(v), &ZorvaneViewModel::activeBeatIdWillChange);
    }
    const std::optional<RemovedBookUndoEntry>& undoEntry() const { return m_undoEntry; }
    void setUndoEntry(std::optional<RemovedBookUndoEntry> v) {
        publish(m_undoEntry, std::move(v), &ZorvaneViewModel::undoEntryWillChange);
    }
    const bool& isTheaterPlaying() const { return m_isTheaterPlaying; }
    void setIsTheaterPlaying(bool v) {
        publish(m_isTheaterPlaying, std::move(v), &ZorvaneViewModel::isTheaterPlayingWillChange);
    }
    const bool& isAmbientEnabled() const { return m_isAmbientEnabled; }
    void setIsAmbientEnabled(bool v) {
        publish(m_isAmbientEnabled, std::move(v), &ZorvaneViewModel::isAmbientEnabledWillChange);
    }
    const bool& isAutoFoleyEnabled() const { return m_isAutoFoleyEnabled; }
    void setIsAutoFoleyEnabled(bool v) {
        publish(m_isAutoFoleyEnabled, std::move(v),
                &ZorvaneViewModel::isAutoFoleyEnabledWillChange);
    }
    const AmbientSoundscape& selectedAmbient() const { return m_selectedAmbient; }
    void setSelectedAmbient(AmbientSoundscape v) {
        publish(m_selectedAmbient, std::move(v), &ZorvaneViewModel::selectedAmbientWillChange);
    }
    const std::string& lastFoleyFeedback() const { return m_lastFoleyFeedback; }
    void setLastFoleyFeedback(std::string v) {
        publish(m_lastFoleyFeedback, std::move(v), &ZorvaneViewModel::lastFoleyFeedbackWillChange);
    }
    const StageDisplayMode& stageMode() const { return m_stageMode; }
    void setStageMode(StageDisplayMode v) {
        publish(m_stageMode, std::move(v), &ZorvaneViewModel::stageModeWillChange);
    }
    const std::int64_t& selectedPanelIndex() const { return m_selectedPanelIndex; }
    void setSelectedPanelIndex(std::int64_t v) {
        ++m_panelSelections;
        publish(m_selectedPanelIndex, std::move(v),
                &ZorvaneViewModel::selectedPanelIndexWillChange);
    }
    const std::optional<std::string>& recapBannerText() const { return m_recapBannerText; }
    void setRecapBannerText(std::optional<std::string> v) {
        publish(m_recapBannerText, std::move(v), &ZorvaneViewModel::recapBannerTextWillChange);
    }
    const std::optional<std::string>& newTakeStatusNote() const { return m_newTakeStatusNote; }
    void setNewTakeStatusNote(std::optional<std::string> v) {
        publish(m_newTakeStatusNote, std::move(v), &ZorvaneViewModel::newTakeStatusNoteWillChange);
    }
    const double& canvasSolarMass() const { return m_canvasSolarMass; }
    void setCanvasSolarMass(double v) {
        publish(m_canvasSolarMass, std::move(v), &ZorvaneViewModel::canvasSolarMassWillChange);
    }
    const double& canvasTrainVelocity() const { return m_canvasTrainVelocity; }
    void setCanvasTrainVelocity(double v) {
        publish(m_canvasTrainVelocity, std::move(v),
                &ZorvaneViewModel::canvasTrainVelocityWillChange);
    }
    const DialogueMode& dialogueMode() const { return m_dialogueMode; }
    void setDialogueMode(DialogueMode v) {
        publish(m_dialogueMode, std::move(v), &ZorvaneViewModel::dialogueModeWillChange);
    }
    const std::string& questionInput() const { return m_questionInput; }
    void setQuestionInput(std::string v) {
        publish(m_questionInput, std::move(v), &ZorvaneViewModel::questionInputWillChange);
    }
    const std::vector<DialogueMessage>& dialogueHistory() const { return m_dialogueHistory; }
    void setDialogueHistory(std::vector<DialogueMessage> v) {
        publish(m_dialogueHistory, std::move(v), &ZorvaneViewModel::dialogueHistoryWillChange);
    }
    const bool& showMicPermissionSheet() const { return m_showMicPermissionSheet; }
    void setShowMicPermissionSheet(bool v) {
        publish(m_showMicPermissionSheet, std::move(v),
                &ZorvaneViewModel::showMicPermissionSheetWillChange);
    }
    const bool& showGuideSheet() const { return m_showGuideSheet; }
    void setShowGuideSheet(bool v) {
        publish(m_showGuideSheet, std::move(v), &ZorvaneViewModel::showGuideSheetWillChange);
    }
    const std::int64_t& guideInitialTab() const { return m_guideInitialTab; }
    void setGuideInitialTab(std::int64_t v) {
        publish(m_guideInitialTab, std::move(v), &ZorvaneViewModel::guideInitialTabWillChange);
    }
    const bool& showAIStudioSheet() const { return m_showAIStudioSheet; }
    void setShowAIStudioSheet(bool v) {
        publish(m_showAIStudioSheet, std::move(v), &ZorvaneViewModel::showAIStudioSheetWillChange);
    }
    const bool& showSpatialRoomSheet() const { return m_showSpatialRoomSheet; }
    void setShowSpatialRoomSheet(bool v) {
        publish(m_showSpatialRoomSheet, std::move(v),
                &ZorvaneViewModel::showSpatialRoomSheetWillChange);
    }
    const bool& showAboutSheet() const { return m_showAboutSheet; }
    void setShowAboutSheet(bool v) {
        publish(m_showAboutSheet, std::move(v), &ZorvaneViewModel::showAboutSheetWillChange);
    }
    const std::optional<DRMDetectionInfo>& drmAlertInfo() const { return m_drmAlertInfo; }
    void setDrmAlertInfo(std::optional<DRMDetectionInfo> v) {
        publish(m_drmAlertInfo, std::move(v), &ZorvaneViewModel::drmAlertInfoWillChange);
    }
    const std::optional<std::string>& statusBanner() const { return m_statusBanner; }
    void setStatusBanner(std::optional<std::string> v) {
        publish(m_statusBanner, std::move(v), &ZorvaneViewModel::statusBannerWillChange);
    }
    const std::vector<ZorvAIAgentStatus>& agentStatuses() const { return m_agentStatuses; }
    void setAgentStatuses(std::vector<ZorvAIAgentStatus> v) {
        publish(m_agentStatuses, std::move(v), &ZorvaneViewModel::agentStatusesWillChange);
    }
    const VisualStudioEndpointConfig& visualStudioConfig() const { return m_visualStudioConfig; }
    void setVisualStudioConfig(VisualStudioEndpointConfig v) {
        publish(m_visualStudioConfig, std::move(v),
                &ZorvaneViewModel::visualStudioConfigWillChange);
    }
    const bool& spatialServerRunning() const { return m_spatialServerRunning; }
    void setSpatialServerRunning(bool v) {
        publish(m_spatialServerRunning, std::move(v),
                &ZorvaneViewModel::spatialServerRunningWillChange);
    }
    const std::string& spatialServerURL() const { return m_spatialServerURL; }
    void setSpatialServerURL(std::string v) {
        publish(m_spatialServerURL, std::move(v), &ZorvaneViewModel::spatialServerURLWillChange);
    }
    const bool& spatialAllowLAN() const { return m_spatialAllowLAN; }
    void setSpatialAllowLAN(bool v) {
        publish(m_spatialAllowLAN, std::move(v), &ZorvaneViewModel::spatialAllowLANWillChange);
    }

    // Derived values, computed on every read.
    std::optional<BookRecord> currentBook() const;
    std::vector<SceneBeat> filteredBeats() const;
    // The same beats without a copy: the published list and the filter's positions in it.
    BeatQueue filteredBeatQueue() const;
    // For every holder of a published list: the last holder of a long one lets a pool
    // thread free it, as freeing a million beats takes a quarter of a second.
    static void releaseAside(std::shared_ptr<const std::vector<SceneBeat>> beats);
    std::optional<VisualPanelItem> currentVisualPanel() const;
    std::vector<std::string> currentSuggestedQuestions() const;
    ZorvTypeScale typeScale() const { return ZorvTypeScale(m_uiScale); }

    // Book list and selection. A book whose beats fit kBeatsReadAtOnce is read at once;
    // a larger one is read off the main thread: until it is read the book shows no beats
    // and none is active (so the theater has nothing to start on), then the whole list
    // is published with its bookmark's beat active. A later selection wins over a read
    // still under way.
    void reloadBooks(bool selectFirstIfNeeded);
    void selectBook(const std::optional<std::string>& id);
    static constexpr ZorvaneIndex::BeatBudget kBeatsReadAtOnce{.beats = 20000,
                                                               .textBytes = 16 << 20};
    // Whether a read of a book's beats runs off the main thread; one asked to stop
    // counts until it has ended.
    bool isReadingBeats() const { return !m_beatReads.empty(); }

    // Library.
    void setBookmarkPage(std::int64_t page);
    void openImportFilePanel();
    // Ingests and stores off the main thread; the outcome is applied on the main thread.
    // A file library is written on a connection of the import's own, so the main thread
    // reads on meanwhile (the library as it was until the commit). The main thread's own
    // writes never wait for the store: a bookmark move is shown at once and written once
    // the store ends, an undo of a removal waits for it with its offer kept open, and a
    // removal, a new take or a restore of the classics is refused with a word in the
    // status banner.
    void importBook(const std::filesystem::path& from);
    bool isImporting() const { return !m_imports.empty(); }
    // Whether an import is writing its book (from its id check until its outcome is
    // applied).
    bool isStoringImport() const;
    // A book whose beats pass kBeatsWrittenAtOnce is removed, and put back by an undo, off
    // the main thread, holding the store turn as an import's store does: a removal takes
    // the book from the tabs at once (the selection moves as after any removal) and offers
    // its undo once the library has forgotten it; an undo hides its offer while it writes
    // and selects the book once it is back, or offers it again, for a whole undo window,
    // when the write failed. A word in the status banner says what is being written.
    // Smaller books are written at once, as before.
    void removeBook(const BookRecord& book);
    void undoRemoveBook();
    static constexpr ZorvaneIndex::BeatBudget kBeatsWrittenAtOnce{.beats = 2000,
                                                                  .textBytes = 2 << 20};
    // Whether a large book's removal or undo is being written off the main thread.
    bool isWritingAside() const { return m_asideWrite.has_value(); }
    // Selects a built-in classic, storing it again first when the reader removed it,
    // so the rescue sheet's buttons never select an id the library lacks. Any other id
    // is only selected.
    void openBundledClassic(const std::string& id);
    // Stores every built-in classic the library lacks and selects the first book (the
    // empty library's restore button).
    void restoreBundledClassics();
    // The built-in classics' ids, for the windows that name one.
    static std::string sherlockClassicId();
    static std::string relativityClassicId();

    // Theater, sound and stage.
    void toggleTheaterPlayback();
    void stopTheater();
    void toggleAmbient();
    void toggleAutoFoley();
    void selectAmbient(AmbientSoundscape soundscape);
    void playFoleyCue(FoleyCue cue);
    void selectBeat(const SceneBeat& beat);
    void requestNewTakeWithAnchor();

    // Questions, recap and voice.
    void submitQuestion(const std::optional<std::string>& text = std::nullopt);
    void triggerTenSecondRecap();
    void toggleVoiceMicrophone();
    void confirmMicrophonePermissionAndListen();

    // Assistants, settings, 3D Room and display. The three operations a sheet starts
    // give back the failure they also put in the status banner (none on success), so
    // the sheet that covers the banner can show it too.
    void refreshAgentStatuses();
    std::optional<std::string> toggleAgentConnection(ZorvAIAgentKind agent);
    std::optional<std::string> saveVisualStudioConfig();
    std::optional<std::string> toggleSpatialRoomServer();
    void shutdownBackgroundServices();
    void zoomIn();
    void zoomOut();
    void resetZoom();
    void toggleLanguage();

    // The placeholder scene the 3D Room shows before a book is selected.
    static SpatialSceneSnapshot placeholderSnapshot();

signals:
    // One connection here covers every published property, but it tells neither which one changes
    // nor its value. A slot that reads the getters needs a queued connection, so that it runs
    // after the value is stored.
    void objectWillChange();
    // Value signals take const T&, even for bool and double, because publish expects exactly that
    // member pointer type. The types are spelled with their namespace because Qt's string-based
    // connections compare the names as text.
    void languageWillChange(const zorv::AppLanguage& newValue);
    void uiScaleWillChange(const double& newValue);
    void booksWillChange(const std::vector<zorv::BookRecord>& newValue);
    void selectedBookIdWillChange(const std::optional<std::string>& newValue);
    void currentBeatsWillChange(const std::vector<zorv::SceneBeat>& newValue);
    void selectedCastFilterWillChange(const std::optional<std::string>& newValue);
    void activeBeatIdWillChange(const std::optional<std::string>& newValue);
    void undoEntryWillChange(const std::optional<zorv::RemovedBookUndoEntry>& newValue);
    void isTheaterPlayingWillChange(const bool& newValue);
    void isAmbientEnabledWillChange(const bool& newValue);
    void isAutoFoleyEnabledWillChange(const bool& newValue);
    void selectedAmbientWillChange(const zorv::AmbientSoundscape& newValue);
    void lastFoleyFeedbackWillChange(const std::string& newValue);
    void stageModeWillChange(const zorv::StageDisplayMode& newValue);
    void selectedPanelIndexWillChange(const std::int64_t& newValue);
    void recapBannerTextWillChange(const std::optional<std::string>& newValue);
    void newTakeStatusNoteWillChange(const std::optional<std::string>& newValue);
    void canvasSolarMassWillChange(const double& newValue);
    void canvasTrainVelocityWillChange(const double& newValue);
    void dialogueModeWillChange(const zorv::DialogueMode& newValue);
    void questionInputWillChange(const std::string& newValue);
    void dialogueHistoryWillChange(const std::vector<zorv::DialogueMessage>& newValue);
    void showMicPermissionSheetWillChange(const bool& newValue);
    void showGuideSheetWillChange(const bool& newValue);
    void guideInitialTabWillChange(const std::int64_t& newValue);
    void showAIStudioSheetWillChange(const bool& newValue);
    void showSpatialRoomSheetWillChange(const bool& newValue);
    void showAboutSheetWillChange(const bool& newValue);
    void drmAlertInfoWillChange(const std::optional<zorv::DRMDetectionInfo>& newValue);
    void statusBannerWillChange(const std::optional<std::string>& newValue);
    void agentStatusesWillChange(const std::vector<zorv::ZorvAIAgentStatus>& newValue);
    void visualStudioConfigWillChange(const zorv::VisualStudioEndpointConfig& newValue);
    void spatialServerRunningWillChange(const bool& newValue);
    void spatialServerURLWillChange(const std::string& newValue);
    void spatialAllowLANWillChange(const bool& newValue);
    // Not published state: tells tests and windows that an import's outcome was applied.
    void importFinished();

private:
    // T is deduced from the field, the value and the signal alike, so the three must agree
    // exactly: an int passed for a std::int64_t field does not compile, and neither does a signal
    // of another type.
    template <class T>
    void publish(T& field, T value, void (ZorvaneViewModel::*willChange)(const T&)) {
        // With direct connections the slots run inside this call, so the assignment waits for them
        // and a slow slot delays the operation.
        emit objectWillChange();
        emit(this->*willChange)(value);
        // Runs after every direct slot has returned. If one of them assigned the same property,
        // its value is overwritten here and this outer one wins.
        field = std::move(value);
    }
    // In-place change: one announcement, the changed value stored at the end.
    template <class T, class Change>
    void modify(T& field, void (ZorvaneViewModel::*willChange)(const T&), Change&& change) {
        // The edit is made on a copy, so listeners still find the old value in the field, and a
        // change that throws leaves it untouched with nothing announced. The price is a full copy
        // of the field per call.
        T copy = field;
        change(copy);
        publish(field, std::move(copy), willChange);
    }

    // Steps of construction that read the assistants' files and the visual-studio settings.
    void loadBridgeSettings();
    // Seeds the classics when asked (failures dropped) and loads the book list,
    // selecting the first book.
    void loadLibrary(bool seedClassics);
    // A failure of the library in the status banner, in the current language.
    void reportLibraryFailure(const std::exception& error);
    // The same for a failure caught on another thread.
    void reportLibraryFailure(const std::exception_ptr& failure);
    // Shows the books as the library lists them now; false, the list on screen kept and
    // the failure reported, when it cannot list them.
    bool listBooksAgain();
    // A book's beats when they fit kBeatsReadAtOnce, else none; an empty list (the
    // failure reported) that is not the book's whole list when the library cannot give
    // them.
    struct BeatsRead {
        SharedBeats beats;
        bool whole;
    };
    std::optional<BeatsRead> beatsReadAtOnce(const std::string& bookId);
    // Publishes the list; `wholeBookOf` names the book whose beats it is, all of them as
    // stored, when it is one's.
    void publishBeats(SharedBeats beats, std::optional<std::string> wholeBookOf);
    // The published list when it is all of this book's beats as stored.
    std::optional<SharedBeats> shownBeatsOf(const std::string& bookId) const;
    // Reads the book's beats on a thread of its own; `select` shows its bookmark's beat
    // once they are published (see showBeatsRead).
    void readBeatsAside(const std::string& bookId, bool select);
    void stopReadingBeats();
    void showBeatsRead(std::uint64_t number, std::shared_ptr<std::vector<SceneBeat>> beats,
                       const std::exception_ptr& failure);
    // The first beat on the book's bookmark page, else its first beat, becomes active
    // and, unless `keepPanel`, its panel the selected one; then the 3D Room shows it.
    void showBookmarkBeat(std::int64_t bookmarkPage, bool keepPanel = false);
    void refreshSpatialSnapshot(const SceneBeat* sceneBeatOverride = nullptr);
    void handleTheaterBeat(const SceneBeat& beat);
    void pushSoundSettings();
    // With `beats`, the book's beats as just stored, instead of read back from the index.
    void selectBook(const std::optional<std::string>& id, std::optional<SharedBeats> beats);
    // Import steps. takeStoreTurn and storeImportedBook run on the import's own thread
    // and touch no published state; the store returns its failure, if any.
    std::exception_ptr storeImportedBook(IngestionSuccess& success);
    bool takeStoreTurn();
    void endStoreTurn();
    // Main-thread writes: runs `write` holding the store turn, so that no import's store
    // begins meanwhile; false, without running it, while an import stores.
    bool writeUnlessStoring(const std::function<void()>& write);
    // Takes the store turn without waiting; false while it is taken.
    bool takeStoreTurnNow();
    void sayStoreUnderWay();
    // A large book's removal and undo (see removeBook): started on the main thread, which
    // keeps the store turn until the write's outcome is applied.
    void removeAside(const BookRecord& book, std::optional<SharedBeats> beats);
    void finishRemoval(const BookRecord& book, std::optional<SharedBeats> beats,
                       const std::exception_ptr& failure);
    void restoreAside(QTimer* offer);
    void finishRestore(QTimer* offer, const std::exception_ptr& failure);
    // The aside write's record, with what a write refused meanwhile is told.
    void beginAsideWrite(std::string underWayES, std::string underWayEN);
    // Hides the undo offer and puts the write's word in the banner, keeping `bannerBefore`
    // to put back once it ends.
    void sayAsideWrite(std::optional<std::string> bannerBefore, const std::string& es,
                       const std::string& en);
    // Runs `write` on the aside write's own thread, then `finish` with its failure, if
    // any, on the main thread.
    void writeAside(const std::function<void()>& write,
                    std::function<void(const std::exception_ptr&)> finish);
    // Joins the aside write, writes what it put off, gives the turn back and takes its
    // word out of the banner when it is still there.
    void endAsideWrite();
    // Restores the entry of the offer whose timer is `offer`: at once, aside, or once the
    // store under way ends.
    void restoreOffer(QTimer* offer);
    // A new offer of its own expiry, shown as the latest.
    void offerUndo(RemovedBookUndoEntry entry);
    // The latest offer as the published undoEntry; none while an aside write is under way.
    void showLatestOffer();
    // What an import's store put off, written once it ends (the turn still held).
    void writeChangesPutOff();
    void applyImportOutcome(BookIngestionOutcome outcome, const std::exception_ptr& storeError);
    void showImportedBook(IngestionSuccess success);
    void endUndoOffer(QTimer* timer);
    std::chrono::system_clock::time_point now() const;

    StudioServices m_services;
    Places m_places;
    std::unique_ptr<ZorvaneIndex> m_index;
    std::unique_ptr<ZorvDialogueEngine> m_dialogueEngine;
    std::unique_ptr<IStudioTheater> m_theaterEngine;
    std::unique_ptr<IVoiceEar> m_voiceEarEngine;
    std::unique_ptr<IRoomServer> m_spatialServer;

    AppLanguage m_language = AppLanguage::spanish;
    double m_uiScale = 1.0;
    std::vector<BookRecord> m_books;
    std::optional<std::string> m_selectedBookId;
    std::shared_ptr<const std::vector<SceneBeat>> m_currentBeats = SharedBeats().shared();
    std::optional<std::string> m_currentBeatsOf;  // see publishBeats
    std::optional<std::string> m_selectedCastFilter;
    std::optional<std::string> m_activeBeatId;
    std::optional<RemovedBookUndoEntry> m_undoEntry;
    // Every removal keeps its own offer and expiry, oldest first; the latest is the
    // published undoEntry, and an undo restores it before the earlier ones.
    struct UndoOffer {
        RemovedBookUndoEntry entry;
        QTimer* timer;  // a child of the view model
    };
    std::vector<UndoOffer> m_undoOffers;
    // The offer whose timer is `timer`, else the end.
    std::vector<UndoOffer>::iterator offerOf(QTimer* timer);
    bool m_isTheaterPlaying = false;
    bool m_isAmbientEnabled = true;
    bool m_isAutoFoleyEnabled = true;
    AmbientSoundscape m_selectedAmbient = AmbientSoundscape::steamPlatform;
    std::string m_lastFoleyFeedback;
    StageDisplayMode m_stageMode = StageDisplayMode::comicStrip;
    std::int64_t m_selectedPanelIndex = 1;
    // Counts every assignment of selectedPanelIndex.
    std::uint64_t m_panelSelections = 0;
    std::optional<std::string> m_recapBannerText;
    std::optional<std::string> m_newTakeStatusNote;
    double m_canvasSolarMass = 1.6;
    double m_canvasTrainVelocity = 0.65;
    DialogueMode m_dialogueMode = DialogueMode::protagonistSpoilerSafe;
    std::string m_questionInput;
    std::vector<DialogueMessage> m_dialogueHistory;
    bool m_showMicPermissionSheet = false;
    bool m_showGuideSheet = false;
    std::int64_t m_guideInitialTab = 0;
    bool m_showAIStudioSheet = false;
    bool m_showSpatialRoomSheet = false;
    bool m_showAboutSheet = false;
    std::optional<DRMDetectionInfo> m_drmAlertInfo;
    std::optional<std::string> m_statusBanner;
    std::vector<ZorvAIAgentStatus> m_agentStatuses;
    VisualStudioEndpointConfig m_visualStudioConfig = VisualStudioEndpointConfig::defaults();
    bool m_spatialServerRunning = false;
    std::string m_spatialServerURL;
    bool m_spatialAllowLAN = false;

    // Imports under way, each on its own thread; joined when its outcome is applied
    // and, at the latest, by the destructor.
    struct Import {
        std::uint64_t number;
        // Must be joined before its entry is erased, because destroying a joinable std::thread
        // calls std::terminate.
        std::thread thread;
    };
    std::list<Import> m_imports;
    std::uint64_t m_lastImportNumber = 0;
    // Reads of a large book's beats (readBeatsAside), each on its own thread, which posts
    // its outcome to the main thread and is joined there. Only the latest is wanted;
    // the others were asked to stop.
    struct BeatRead {
        std::uint64_t number;
        std::jthread thread;
    };
    std::list<BeatRead> m_beatReads;
    std::uint64_t m_lastBeatRead = 0;
    struct WantedBeatRead {
        std::uint64_t number;
        std::string bookId;
        bool select;
        // The panel selections made until the read began: one made later (a new take, a
        // tap on the stage) wins over the bookmark beat's panel.
        std::uint64_t panelSelections;
    };
    std::optional<WantedBeatRead> m_wantedBeatRead;
    // One import at a time stores, from its id check until its outcome is applied: two
    // stores never pick the same new id, and the listing that shows a stored book never
    // waits for the next one's write. Taken on the import threads, given back on the
    // main thread; the destructor lets every waiting import go without storing.
    mutable std::mutex m_storeTurnLock;
    std::condition_variable m_storeTurnFree;
    bool m_storeTurnTaken = false;
    bool m_closing = false;
    // Put off while an import stores: each book's latest bookmark page, and an undo of
    // the latest removal (whose offer then stays open).
    std::map<std::string, std::int64_t> m_bookmarksPutOff;
    QTimer* m_undoPutOff = nullptr;  // the offer's timer
    // A large book's removal or undo under way on its own thread, holding the store turn.
    struct AsideWrite {
        std::thread thread;
        std::optional<std::string> bannerBefore;  // restored when its own word is still up
        std::optional<std::string> banner;        // its word
        std::string underWayES;                   // what a refused write is told
        std::string underWayEN;
    };
    std::optional<AsideWrite> m_asideWrite;
};

}  // namespace zorv
