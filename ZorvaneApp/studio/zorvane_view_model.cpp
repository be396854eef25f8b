#include "zorvane_view_model.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engines/room_server_adapter.h"
#include "engines/theater_engine_adapter.h"
#include "engines/voice_ear_adapter.h"
#include "error/zorv_error.h"
#include "fs/owner_only.h"
#include "ingest/book_ingestion_engine.h"
#include "model/l10n.h"
#include "studio_errors.h"
#include "studio_places.h"

namespace zorv {

namespace {

// Fills every service the caller left empty with the real one.
StudioServices completed(StudioServices services) {
    if (!services.makeTheater) {
        services.makeTheater = [] { return std::make_unique<TheaterEngineAdapter>(); };
    }
    if (!services.makeVoiceEar) {
        services.makeVoiceEar = [] { return std::make_unique<VoiceEarAdapter>(); };
    }
    if (!services.makeRoomServer) {
        services.makeRoomServer = [](const SpatialSceneSnapshot& initial) {
            return std::make_unique<RoomServerAdapter>(initial);
        };
    }
    if (!services.ingest) {
        services.ingest = [](const std::filesystem::path& url) { return ingest::ingest(url); };
    }
    if (!services.clock) services.clock = [] { return std::chrono::system_clock::now(); };
    return services;
}

std::unique_ptr<ZorvaneIndex> openInMemoryLibrary() {
    try {
        return std::make_unique<ZorvaneIndex>(std::nullopt);
    } catch (const std::exception& error) {
        qFatal("Zorvane: no library can be opened: %s", error.what());
    }
}

}  // namespace

ZorvaneViewModel::ZorvaneViewModel(std::unique_ptr<ZorvaneIndex> index, bool seedClassics,
                                   bool preloadAudio, StudioServices services, QObject* parent)
    : QObject(parent),
      m_services(completed(std::move(services))),
      m_places(studioPlaces(m_services.home)) {
    // The published defaults hold from the member initialisers on.

    bool inMemoryFallback = false;
    if (index) {
        m_index = std::move(index);
    } else {
        restrictDataFolderToOwner(m_places.dataFolder);
        try {
            m_index =
                std::make_unique<ZorvaneIndex>(ZorvaneIndex::databaseURLIn(m_places.dataFolder));
        } catch (const std::exception&) {
            inMemoryFallback = true;
            m_index = openInMemoryLibrary();
        }
    }

    m_dialogueEngine = std::make_unique<ZorvDialogueEngine>(*m_index);
    m_theaterEngine = m_services.makeTheater();
    m_voiceEarEngine = m_services.makeVoiceEar();
    m_spatialServer = m_services.makeRoomServer(placeholderSnapshot());

    loadBridgeSettings();

    loadLibrary(seedClassics);
    // A file that opened but whose pages the start's reads found damaged (the
    // classics looked up, the books listed, the first book's beats) is given up as
    // one that cannot be opened; the index touches it no more.
    if (m_index->damage()) {
        inMemoryFallback = true;
        m_index = openInMemoryLibrary();
        m_dialogueEngine = std::make_unique<ZorvDialogueEngine>(*m_index);
        loadLibrary(seedClassics);
    }
    if (inMemoryFallback) {
        // Work done now would vanish at quit; the reader must know before doing any.
        setStatusBanner(
            L10n::s("No se pudo abrir la biblioteca del equipo: se usa una biblioteca temporal "
                    "y los cambios de esta sesión no se guardarán.",
                    "The library file could not be opened: a temporary library is in use and "
                    "changes made now will not be kept.",
                    m_language));
    }
    if (preloadAudio) m_theaterEngine->preloadVoicesAsync();

    // Queued: the engine's values reach the studio on a later turn of the main loop,
    // carried by the signal, never read back from the engine.
    connect(
        m_theaterEngine.get(), &IStudioTheater::isPlayingChanged, this,
        [this](bool playing) { setIsTheaterPlaying(playing); }, Qt::QueuedConnection);
    connect(
        m_theaterEngine.get(), &IStudioTheater::activeBeatIdChanged, this,
        [this](std::optional<std::string> beatId) {
            // An absent beat is not copied: the last spoken one stays highlighted.
            if (beatId) setActiveBeatId(std::move(beatId));
        },
        Qt::QueuedConnection);
}

ZorvaneViewModel::~ZorvaneViewModel() {
    {
        std::lock_guard hold(m_storeTurnLock);
        m_closing = true;
    }
    m_storeTurnFree.notify_all();
    for (Import& import : m_imports) {
        if (import.thread.joinable()) import.thread.join();
    }
    // A removal or an undo being written is not stopped halfway either.
    if (m_asideWrite && m_asideWrite->thread.joinable()) m_asideWrite->thread.join();
    // Every store has ended, and its outcome, which would have written what it put off,
    // is never applied now.
    writeChangesPutOff();
    for (const UndoOffer& offer : m_undoOffers) {
        if (offer.timer != m_undoPutOff) continue;
        try {
            m_index->upsert(offer.entry.book, offer.entry.beats.list());
        } catch (const std::exception&) {
            // Nothing is left to tell.
        }
    }
    stopReadingBeats();
    m_beatReads.clear();  // joins them
}

// What the room holds until a book is selected. With an empty library it stays, since
// refreshSpatialSnapshot returns without a book.
SpatialSceneSnapshot ZorvaneViewModel::placeholderSnapshot() {
    return SpatialSceneSnapshot{
        .bookTitle = "Zorvane",
        .author = "QUARTZEL Software",
        .chapterTitle = "Sala de Lectura",
        .pageIndex = 1,
        .totalPages = 1,
        .speakerName = "Narrador",
        .excerpt = "Selecciona un libro para proyectarlo en tu atril espacial.",
        .ambientTitle = "Estudio",
    };
}

std::chrono::system_clock::time_point ZorvaneViewModel::now() const { return m_services.clock(); }

void ZorvaneViewModel::loadLibrary(bool seedClassics) {
    if (seedClassics) {
        try {
            m_index->seedBundledClassicsIfNeeded();
        } catch (const std::exception&) {
            // The library shows whatever was stored before the failure.
        }
    }
    reloadBooks(true);
}

void ZorvaneViewModel::reportLibraryFailure(const std::exception& error) {
    setStatusBanner(describeError(error, m_language));
}

void ZorvaneViewModel::reportLibraryFailure(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        reportLibraryFailure(error);
    }
}

std::optional<ZorvaneViewModel::BeatsRead> ZorvaneViewModel::beatsReadAtOnce(
    const std::string& bookId) {
    try {
        std::optional<std::vector<SceneBeat>> beats =
            m_index->beatsWithin(bookId, kBeatsReadAtOnce);
        if (!beats) return std::nullopt;
        return BeatsRead{std::move(*beats), true};
    } catch (const ZorvError& error) {
        reportLibraryFailure(error);
        return BeatsRead{{}, false};
    }
}

void ZorvaneViewModel::publishBeats(SharedBeats beats, std::optional<std::string> wholeBookOf) {
    emit objectWillChange();
    emit currentBeatsWillChange(beats.list());
    releaseAside(std::exchange(m_currentBeats, beats.shared()));
    m_currentBeatsOf = std::move(wholeBookOf);
}

std::optional<SharedBeats> ZorvaneViewModel::shownBeatsOf(const std::string& bookId) const {
    if (m_currentBeatsOf != bookId) return std::nullopt;
    return SharedBeats(m_currentBeats);
}

void ZorvaneViewModel::releaseAside(std::shared_ptr<const std::vector<SceneBeat>> beats) {
    if (!beats || beats.use_count() != 1 || beats->size() < kBeatsReadAtOnce.beats) return;
    QThreadPool::globalInstance()->start([doomed = std::move(beats)] {});
}

void ZorvaneViewModel::readBeatsAside(const std::string& bookId, bool select) {
    stopReadingBeats();
    const std::uint64_t number = ++m_lastBeatRead;
    m_wantedBeatRead = WantedBeatRead{number, bookId, select, m_panelSelections};
    m_beatReads.push_back(BeatRead{number, {}});
    m_beatReads.back().thread = std::jthread([this, number, bookId](std::stop_token stop) {
        auto beats = std::make_shared<std::vector<SceneBeat>>();
        std::exception_ptr failure;
        try {
            if (auto read = m_index->beatsAside(bookId, stop)) *beats = std::move(*read);
        } catch (const std::exception&) {
            failure = std::current_exception();
        }
        // Posted even when stopped, so the main thread joins every read; the destructor
        // stops and joins the reads still running, and a posted call dies with the object.
        QMetaObject::invokeMethod(
            this,
            [this, number, beats, failure]() mutable {
                showBeatsRead(number, std::move(beats), failure);
            },
            Qt::QueuedConnection);
    });
}

void ZorvaneViewModel::stopReadingBeats() {
    m_wantedBeatRead.reset();
    for (BeatRead& read : m_beatReads) read.thread.request_stop();
}

void ZorvaneViewModel::showBeatsRead(std::uint64_t number,
                                     std::shared_ptr<std::vector<SceneBeat>> beats,
                                     const std::exception_ptr& failure) {
    for (auto it = m_beatReads.begin(); it != m_beatReads.end(); ++it) {
        if (it->number == number) {
            m_beatReads.erase(it);  // joins: the thread has nothing left but to end
            break;
        }
    }
    // A list not shown (read whole just before a later selection stopped it) is freed on
    // a pool thread.
    const auto discard = [&beats] { releaseAside(std::move(beats)); };
    if (!m_wantedBeatRead || m_wantedBeatRead->number != number) {
        discard();
        return;
    }
    const WantedBeatRead wanted = *std::exchange(m_wantedBeatRead, std::nullopt);
    if (failure) {
        reportLibraryFailure(failure);
        return;
    }
    const auto book = std::find_if(m_books.begin(), m_books.end(),
                                   [&](const BookRecord& b) { return b.id == wanted.bookId; });
    if (book == m_books.end() || m_selectedBookId != wanted.bookId) {
        discard();
        return;
    }
    // The bookmark as it is now: it may have moved while the beats were read.
    const std::int64_t bookmark = book->currentBookmarkPage;
    publishBeats(std::shared_ptr<const std::vector<SceneBeat>>(std::move(beats)), wanted.bookId);
    if (wanted.select) showBookmarkBeat(bookmark, m_panelSelections != wanted.panelSelections);
}

// Falls back to the first book when nothing is selected or the selected id is no longer listed, so
// the result is absent only for an empty list. It is a copy, unaffected by later reloads.
std::optional<BookRecord> ZorvaneViewModel::currentBook() const {
    if (m_books.empty()) return std::nullopt;
    if (m_selectedBookId) {
        for (const BookRecord& book : m_books) {
            if (book.id == *m_selectedBookId) return book;
        }
    }
    return m_books.front();
}

std::vector<SceneBeat> ZorvaneViewModel::filteredBeats() const {
    const BeatQueue queue = filteredBeatQueue();
    std::vector<SceneBeat> beats;
    beats.reserve(queue.size());
    for (std::size_t i = 0; i < queue.size(); ++i) beats.push_back(queue[i]);
    return beats;
}

BeatQueue ZorvaneViewModel::filteredBeatQueue() const {
    if (!m_selectedCastFilter) return BeatQueue(m_currentBeats);
    // Exact comparison on purpose: case and accents count.
    return BeatQueue::spokenBy(m_currentBeats, *m_selectedCastFilter);
}

std::optional<VisualPanelItem> ZorvaneViewModel::currentVisualPanel() const {
    std::optional<BookRecord> book = currentBook();
    if (!book || book->panels.empty()) return std::nullopt;
    for (const VisualPanelItem& panel : book->panels) {
        // Matches the panel's own index field, not its position. If 3 is selected and the book has
        // panels 1 and 2, the first in the list is returned.
        if (panel.index == m_selectedPanelIndex) return panel;
    }
    return book->panels.front();
}

std::vector<std::string> ZorvaneViewModel::currentSuggestedQuestions() const {
    std::optional<BookRecord> book = currentBook();
    if (!book) return {};
    return m_dialogueEngine->suggestedQuestions(*book, m_dialogueMode, m_language);
}

bool ZorvaneViewModel::listBooksAgain() {
    std::vector<BookRecord> books;
    try {
        books = m_index->listBooks();
    } catch (const ZorvError& error) {
        // The list on screen stays: a listing that failed is no empty library.
        reportLibraryFailure(error);
        return false;
    }
    setBooks(std::move(books));
    return true;
}

void ZorvaneViewModel::reloadBooks(bool selectFirstIfNeeded) {
    if (!listBooksAgain()) return;
    if (!selectFirstIfNeeded && m_selectedBookId) {
        const bool listed =
            std::any_of(m_books.begin(), m_books.end(),
                        [&](const BookRecord& book) { return book.id == *m_selectedBookId; });
        if (listed) {
            // A read of the book still under way was for its selection: the read that
            // replaces it shows the bookmark's beat in its place.
            const bool selecting = m_wantedBeatRead && m_wantedBeatRead->select;
            stopReadingBeats();
            if (std::optional<BeatsRead> read = beatsReadAtOnce(*m_selectedBookId)) {
                publishBeats(std::move(read->beats), read->whole ? m_selectedBookId : std::nullopt);
            } else {
                // The list shown stays until the new one is read.
                readBeatsAside(*m_selectedBookId, selecting);
            }
            return;
        }
    }
    selectBook(m_books.empty() ? std::nullopt : std::optional<std::string>(m_books.front().id));
}

void ZorvaneViewModel::selectBook(const std::optional<std::string>& requested) {
    selectBook(requested, std::nullopt);
}

void ZorvaneViewModel::selectBook(const std::optional<std::string>& requested,
                                  std::optional<SharedBeats> beats) {
    const std::optional<std::string> id = requested;  // may refer to our own state
    stopReadingBeats();
    m_theaterEngine->stop();
    setIsTheaterPlaying(false);
    setSelectedBookId(id);
    setSelectedCastFilter(std::nullopt);
    setRecapBannerText(std::nullopt);
    setNewTakeStatusNote(std::nullopt);

    const BookRecord* found = nullptr;
    if (id) {
        for (const BookRecord& book : m_books) {
            if (book.id == *id) {
                found = &book;
                break;
            }
        }
    }
    if (found == nullptr) {
        setCurrentBeats({});
        setActiveBeatId(std::nullopt);
        return;
    }
    const BookRecord book = *found;  // the list may be replaced by what follows
    setSelectedAmbient(book.defaultAmbient);
    setStageMode(book.isScientificCanvasEnabled ? StageDisplayMode::interactiveCanvas
                                                : StageDisplayMode::comicStrip);
    bool whole = true;
    if (!beats) {
        if (std::optional<BeatsRead> read = beatsReadAtOnce(book.id)) {
            beats = std::move(read->beats);
            whole = read->whole;
        }
    }
    if (!beats) {
        // Too large to read here: read off the main thread and shown once read. Until
        // then no beat is listed or active, as for a book without beats.
        setCurrentBeats({});
        setActiveBeatId(std::nullopt);
        setSelectedPanelIndex(1);
        refreshSpatialSnapshot();
        readBeatsAside(book.id, true);
        return;
    }
    publishBeats(std::move(*beats), whole ? std::optional(book.id) : std::nullopt);
    showBookmarkBeat(book.currentBookmarkPage);
}

void ZorvaneViewModel::showBookmarkBeat(std::int64_t bookmarkPage, bool keepPanel) {
    const SceneBeat* shown = nullptr;
    for (const SceneBeat& beat : *m_currentBeats) {
        if (beat.pageIndex == bookmarkPage) {
            shown = &beat;
            break;
        }
    }
    if (shown == nullptr && !m_currentBeats->empty()) shown = &m_currentBeats->front();
    if (shown != nullptr) {
        // The two fields only: a beat's text may run to millions of characters.
        const std::string beatId = shown->id;
        const std::int64_t panel = shown->visualPanelIndex;
        setActiveBeatId(beatId);
        if (!keepPanel) setSelectedPanelIndex(panel);
    } else if (!keepPanel) {
        setSelectedPanelIndex(1);
    }
    refreshSpatialSnapshot();
}

void ZorvaneViewModel::refreshSpatialSnapshot(const SceneBeat* sceneBeatOverride) {
    std::optional<BookRecord> book = currentBook();
    if (!book) return;
    const SceneBeat* sceneBeat = sceneBeatOverride;
    if (sceneBeat == nullptr && m_activeBeatId) {
        for (const SceneBeat& beat : *m_currentBeats) {
            if (beat.id == *m_activeBeatId) {
                sceneBeat = &beat;
                break;
            }
        }
    }
    if (sceneBeat == nullptr && !m_currentBeats->empty()) sceneBeat = &m_currentBeats->front();

    SpatialSceneSnapshot snapshot{
        .bookTitle = book->title(m_language),
        .author = book->author,
        .chapterTitle = sceneBeat ? sceneBeat->chapterTitle(m_language) : book->title(m_language),
        .pageIndex = sceneBeat ? sceneBeat->pageIndex : book->currentBookmarkPage,
        .totalPages = book->totalPages,
        .speakerName = sceneBeat ? sceneBeat->speakerName : book->protagonistName,
        .excerpt = sceneBeat ? sceneBeat->text(m_language) : std::string(),
        .ambientTitle = std::string(title(m_selectedAmbient, m_language)),
    };
    m_spatialServer->updateSnapshot(std::move(snapshot));
}

}  // namespace zorv
