#include <QMetaObject>
#include <algorithm>
#include <charconv>
#include <tuple>

#include "library/bundled_classics_catalog.h"
#include "model/l10n.h"
#include "model/uuid.h"
#include "studio_errors.h"
#include "studio_format.h"
#include "text/case_mapping.h"
#include "zorvane_view_model.h"

namespace zorv {

namespace {

// The same shape as the ingestion's own ids: "book-" and eight hexadecimal digits.
std::string freshBookId() {
    return "book-" + text::lowercased(Uuid::random().uppercaseString().substr(0, 8));
}

// Moves every id derived from the book's id (beats, cast, panels) to the new one, so
// the stored beats of another book are never replaced either.
void renameBook(IngestionSuccess& success, const std::string& newId) {
    const std::string oldId = success.book.id;
    auto moved = [&](std::string& id) {
        if (id.compare(0, oldId.size(), oldId) == 0) id = newId + id.substr(oldId.size());
    };
    success.book.id = newId;
    for (CharacterVoiceProfile& member : success.book.cast) moved(member.id);
    for (VisualPanelItem& panel : success.book.panels) moved(panel.id);
    for (SceneBeat& beat : success.beats) {
        beat.bookId = newId;
        moved(beat.id);
    }
}

}  // namespace

void ZorvaneViewModel::setBookmarkPage(std::int64_t page) {
    std::optional<BookRecord> book = currentBook();
    if (!book) return;
    const std::int64_t clamped = std::max<std::int64_t>(1, std::min(page, book->totalPages));
    const bool written = writeUnlessStoring([&] {
        try {
            m_index->updateBookmark(book->id, clamped);
        } catch (const std::exception&) {
            // The list below is patched all the same.
        }
    });
    if (!written) m_bookmarksPutOff[book->id] = clamped;
    modify(m_books, &ZorvaneViewModel::booksWillChange, [&](std::vector<BookRecord>& books) {
        for (BookRecord& listed : books) {
            if (listed.id == book->id) {
                listed.currentBookmarkPage = clamped;
                break;
            }
        }
    });
    for (const SceneBeat& beat : *m_currentBeats) {
        if (beat.pageIndex == clamped) {
            // The two fields only: a beat's text may run to millions of characters.
            const std::string beatId = beat.id;
            const std::int64_t panel = beat.visualPanelIndex;
            setActiveBeatId(beatId);
            setSelectedPanelIndex(panel);
            break;
        }
    }
    refreshSpatialSnapshot();
}

void ZorvaneViewModel::openImportFilePanel() {
    if (!m_services.filePicker) return;
    BookFilePanelRequest request{
        .title = L10n::s("Importar libro libre de DRM", "Import DRM-Free Book", m_language),
        .language = m_language,
        .allowedExtensions = {"epub", "pdf", "txt", "md", "markdown"},
        .allowsMultipleSelection = false,
        .canChooseDirectories = false,
    };
    std::optional<std::filesystem::path> picked = m_services.filePicker->pickBookFile(request);
    if (picked) importBook(*picked);
}

void ZorvaneViewModel::importBook(const std::filesystem::path& from) {
    // Text recognition of a scanned PDF can take minutes, and storing a book of a million
    // beats half a minute: the window must stay alive.
    const std::optional<std::string> bannerBefore = m_statusBanner;
    const std::string fileName = from.filename().string();
    setStatusBanner(
        L10n::s("Importando «" + fileName + "»…", "Importing «" + fileName + "»…", m_language));
    const std::optional<std::string> importingBanner = m_statusBanner;

    const std::uint64_t number = ++m_lastImportNumber;
    auto ingest = m_services.ingest;
    m_imports.push_back(Import{number, {}});
    m_imports.back().thread =
        std::thread([this, ingest, from, number, bannerBefore, importingBanner] {
            auto outcome = std::make_shared<BookIngestionOutcome>(ingest(from));
            std::exception_ptr storeError;
            const bool stores = std::holds_alternative<IngestionSuccess>(*outcome);
            if (stores) {
                if (!takeStoreTurn()) return;  // the view model is going
                storeError = storeImportedBook(std::get<IngestionSuccess>(*outcome));
            }
            // Posted to the main thread; the destructor joins this thread before the
            // object goes, and a posted call dies with the object.
            QMetaObject::invokeMethod(
                this,
                [this, outcome, storeError, stores, number, bannerBefore, importingBanner] {
                    for (auto it = m_imports.begin(); it != m_imports.end(); ++it) {
                        if (it->number == number) {
                            if (it->thread.joinable()) it->thread.join();
                            m_imports.erase(it);
                            break;
                        }
                    }
                    // A refusal leaves the banner as it was before the import began.
                    if (std::holds_alternative<IngestionDrmProtected>(*outcome) &&
                        m_statusBanner == importingBanner) {
                        setStatusBanner(bannerBefore);
                    }
                    // Before the listing that shows the book, so it lists them too.
                    if (stores) writeChangesPutOff();
                    applyImportOutcome(std::move(*outcome), storeError);
                    if (stores) {
                        endStoreTurn();
                        if (QTimer* offer = std::exchange(m_undoPutOff, nullptr))
                            restoreOffer(offer);
                    }
                    emit importFinished();
                },
                Qt::QueuedConnection);
        });
}

bool ZorvaneViewModel::takeStoreTurn() {
    std::unique_lock hold(m_storeTurnLock);
    m_storeTurnFree.wait(hold, [this] { return !m_storeTurnTaken || m_closing; });
    if (m_closing) return false;
    m_storeTurnTaken = true;
    return true;
}

void ZorvaneViewModel::endStoreTurn() {
    {
        std::lock_guard hold(m_storeTurnLock);
        m_storeTurnTaken = false;
    }
    m_storeTurnFree.notify_one();
}

bool ZorvaneViewModel::isStoringImport() const {
    std::lock_guard hold(m_storeTurnLock);
    return m_storeTurnTaken && !m_asideWrite;
}

bool ZorvaneViewModel::takeStoreTurnNow() {
    std::lock_guard hold(m_storeTurnLock);
    if (m_storeTurnTaken) return false;
    m_storeTurnTaken = true;
    return true;
}

bool ZorvaneViewModel::writeUnlessStoring(const std::function<void()>& write) {
    if (!takeStoreTurnNow()) return false;
    struct Turn {
        ZorvaneViewModel& vm;
        ~Turn() { vm.endStoreTurn(); }
    } turn{*this};
    write();
    return true;
}

void ZorvaneViewModel::sayStoreUnderWay() {
    if (m_asideWrite) {
        setStatusBanner(L10n::s(m_asideWrite->underWayES, m_asideWrite->underWayEN, m_language));
        return;
    }
    setStatusBanner(
        L10n::s("Se está guardando un libro importado: inténtalo de nuevo cuando termine.",
                "An imported book is being stored: try again once it is done.", m_language));
}

void ZorvaneViewModel::writeChangesPutOff() {
    for (const auto& [bookId, page] : std::exchange(m_bookmarksPutOff, {})) {
        try {
            m_index->updateBookmark(bookId, page);
        } catch (const std::exception&) {
            // Dropped, as a bookmark write's failure always is: the list shows the page.
        }
    }
}

std::exception_ptr ZorvaneViewModel::storeImportedBook(IngestionSuccess& success) {
    // The beats are shown as they are stored, and the index lists them by page, then
    // beat; ties keep their order.
    auto inPlace = [](const SceneBeat& a, const SceneBeat& b) {
        return std::tie(a.pageIndex, a.beatIndex) < std::tie(b.pageIndex, b.beatIndex);
    };
    if (!std::is_sorted(success.beats.begin(), success.beats.end(), inPlace))
        std::stable_sort(success.beats.begin(), success.beats.end(), inPlace);
    try {
        // A file library is written on a connection of this store's own, so that the
        // main thread's reads never wait for it; an in-memory library has only its own
        // connection, whose lock they then wait for.
        std::unique_ptr<ZorvaneIndex> own = m_index->openSibling();
        ZorvaneIndex& library = own ? *own : *m_index;
        if (library.loadBook(success.book.id)) {
            std::string newId = freshBookId();
            while (library.loadBook(newId)) newId = freshBookId();
            renameBook(success, newId);
        }
        library.upsert(success.book, success.beats);
    } catch (const std::exception& error) {
        // Described on the main thread, in the language the window has then.
        return std::current_exception();
    }
    return nullptr;
}

void ZorvaneViewModel::applyImportOutcome(BookIngestionOutcome outcome,
                                          const std::exception_ptr& storeError) {
    if (auto* success = std::get_if<IngestionSuccess>(&outcome)) {
        if (storeError) {
            reportLibraryFailure(storeError);
        } else {
            showImportedBook(std::move(*success));
        }
    } else if (auto* refused = std::get_if<IngestionDrmProtected>(&outcome)) {
        setDrmAlertInfo(refused->info);
    } else if (auto* failure = std::get_if<IngestionFailure>(&outcome)) {
        setStatusBanner(L10n::s(failure->messageES, failure->messageEN, m_language));
    }
}

void ZorvaneViewModel::showImportedBook(IngestionSuccess success) {
    const BookRecord book = std::move(success.book);
    // Only the list is read again: the new book's beats are at hand, and the selected
    // book's, which a reload would read again, are replaced at once.
    if (!listBooksAgain()) return;
    selectBook(book.id, std::move(success.beats));
    const std::string pages = std::to_string(book.totalPages);
    const std::string milliseconds = formatOneDecimal(success.elapsedMs);
    setStatusBanner(L10n::s(
        "Libro «" + book.titleES + "» importado (" + pages + " págs. en " + milliseconds + " ms).",
        "Imported «" + book.titleEN + "» (" + pages + " pgs in " + milliseconds + " ms).",
        m_language));
}

namespace {

// Whether writing these beats takes long enough to be done off the main thread.
bool pastBudget(const SharedBeats& beats, ZorvaneIndex::BeatBudget budget) {
    if (beats.size() > budget.beats) return true;
    std::size_t bytes = 0;
    for (const SceneBeat& beat : beats) bytes += beat.textES.size() + beat.textEN.size();
    return bytes > budget.textBytes;
}

}  // namespace

void ZorvaneViewModel::removeBook(const BookRecord& removed) {
    // A copy: the caller's record may live in the list that the reload replaces.
    const BookRecord book = removed;
    // The list shown for the book is its beats as stored; a book not shown is read here
    // only when it is small, and a large one is removed aside.
    std::optional<SharedBeats> beats = shownBeatsOf(book.id);
    if (beats && pastBudget(*beats, kBeatsWrittenAtOnce)) {
        removeAside(book, std::move(beats));
        return;
    }
    if (!beats) {
        try {
            if (std::optional<std::vector<SceneBeat>> read =
                    m_index->beatsWithin(book.id, kBeatsWrittenAtOnce)) {
                beats = std::move(*read);
            } else {
                removeAside(book, std::nullopt);
                return;
            }
        } catch (const std::exception&) {
            beats = SharedBeats();
        }
    }
    const bool removedNow = writeUnlessStoring([&] {
        m_theaterEngine->stop();
        setIsTheaterPlaying(false);
        try {
            m_index->deleteBook(book.id);
        } catch (const std::exception&) {
            // The list is reloaded from whatever the index holds.
        }
    });
    if (!removedNow) {
        sayStoreUnderWay();
        return;
    }
    reloadBooks(true);
    offerUndo(RemovedBookUndoEntry{book, std::move(*beats), now() + m_services.undoWindow});
}

void ZorvaneViewModel::offerUndo(RemovedBookUndoEntry entry) {
    // A later removal no longer ends this one's offer: each runs out on its own.
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    connect(timer, &QTimer::timeout, this, [this, timer] { endUndoOffer(timer); });
    m_undoOffers.push_back(UndoOffer{std::move(entry), timer});
    timer->start(m_services.undoWindow);
    showLatestOffer();
}

void ZorvaneViewModel::showLatestOffer() {
    if (m_asideWrite || m_undoOffers.empty()) {
        if (m_undoEntry) setUndoEntry(std::nullopt);
        return;
    }
    setUndoEntry(m_undoOffers.back().entry);
}

void ZorvaneViewModel::removeAside(const BookRecord& book, std::optional<SharedBeats> beats) {
    if (!takeStoreTurnNow()) {
        sayStoreUnderWay();
        return;
    }
    m_theaterEngine->stop();
    setIsTheaterPlaying(false);
    const std::optional<std::string> bannerBefore = m_statusBanner;
    beginAsideWrite(
        "Se está quitando «" + book.titleES +
            "» de la biblioteca: inténtalo de nuevo cuando termine.",
        "«" + book.titleEN + "» is being removed from the library: try again once it is done.");
    // The book leaves the tabs at once, and the selection moves as the listing after a
    // removal moves it; the library forgets the book when the write ends.
    modify(m_books, &ZorvaneViewModel::booksWillChange, [&](std::vector<BookRecord>& books) {
        std::erase_if(books, [&](const BookRecord& listed) { return listed.id == book.id; });
    });
    selectBook(m_books.empty() ? std::nullopt : std::optional<std::string>(m_books.front().id));
    sayAsideWrite(bannerBefore, "Quitando «" + book.titleES + "» de la biblioteca…",
                  "Removing «" + book.titleEN + "» from the library…");
    auto kept = std::make_shared<std::optional<SharedBeats>>(std::move(beats));
    writeAside(
        [this, book, kept] {
            // A file library is written on a connection of this write's own, so the main
            // thread reads on meanwhile (the library as it was until the commit).
            std::unique_ptr<ZorvaneIndex> own = m_index->openSibling();
            ZorvaneIndex& library = own ? *own : *m_index;
            // What the undo will store: read before anything is deleted, and a failed
            // read deletes nothing.
            if (!*kept) *kept = SharedBeats(library.beats(book.id));
            library.deleteBook(book.id);
        },
        [this, book, kept](const std::exception_ptr& failure) {
            finishRemoval(book, std::move(*kept), failure);
        });
}

void ZorvaneViewModel::beginAsideWrite(std::string underWayES, std::string underWayEN) {
    m_asideWrite.emplace();
    m_asideWrite->underWayES = std::move(underWayES);
    m_asideWrite->underWayEN = std::move(underWayEN);
}

void ZorvaneViewModel::sayAsideWrite(std::optional<std::string> bannerBefore, const std::string& es,
                                     const std::string& en) {
    // No offer is shown while the write is under way: the banner says what is written.
    showLatestOffer();
    setStatusBanner(L10n::s(es, en, m_language));
    m_asideWrite->bannerBefore = std::move(bannerBefore);
    m_asideWrite->banner = m_statusBanner;
}

std::vector<ZorvaneViewModel::UndoOffer>::iterator ZorvaneViewModel::offerOf(QTimer* timer) {
    return std::find_if(m_undoOffers.begin(), m_undoOffers.end(),
                        [timer](const UndoOffer& offer) { return offer.timer == timer; });
}

void ZorvaneViewModel::writeAside(const std::function<void()>& write,
                                  std::function<void(const std::exception_ptr&)> finish) {
    m_asideWrite->thread = std::thread([this, write, finish = std::move(finish)] {
        std::exception_ptr failure;
        try {
            write();
        } catch (const std::exception&) {
            failure = std::current_exception();
        }
        // Posted to the main thread; the destructor joins this thread before the object
        // goes, and a posted call dies with the object.
        QMetaObject::invokeMethod(
            this, [finish, failure] { finish(failure); }, Qt::QueuedConnection);
    });
}

void ZorvaneViewModel::endAsideWrite() {
    AsideWrite write = std::move(*std::exchange(m_asideWrite, std::nullopt));
    if (write.thread.joinable()) write.thread.join();
    if (m_statusBanner == write.banner) setStatusBanner(write.bannerBefore);
    writeChangesPutOff();
    endStoreTurn();
}

void ZorvaneViewModel::finishRemoval(const BookRecord& book, std::optional<SharedBeats> beats,
                                     const std::exception_ptr& failure) {
    endAsideWrite();
    if (failure) {
        // Nothing was removed: the book is listed again, and there is nothing to undo.
        reportLibraryFailure(failure);
    }
    try {
        setBooks(m_index->listBooks());
        const bool selectedListed =
            m_selectedBookId &&
            std::any_of(m_books.begin(), m_books.end(),
                        [&](const BookRecord& listed) { return listed.id == *m_selectedBookId; });
        if (!selectedListed) {
            selectBook(m_books.empty() ? std::nullopt
                                       : std::optional<std::string>(m_books.front().id));
        }
    } catch (const ZorvError& error) {
        // The tabs stay as they are.
        reportLibraryFailure(error);
    }
    if (failure) {
        showLatestOffer();
        return;
    }
    offerUndo(RemovedBookUndoEntry{book, std::move(*beats), now() + m_services.undoWindow});
}

void ZorvaneViewModel::undoRemoveBook() {
    if (m_undoEntry && !m_undoOffers.empty()) restoreOffer(m_undoOffers.back().timer);
}

void ZorvaneViewModel::restoreOffer(QTimer* offerTimer) {
    // Nothing is on offer while a removal or an undo is written aside.
    if (m_asideWrite) return;
    const auto offer = offerOf(offerTimer);
    if (offer == m_undoOffers.end()) return;
    const RemovedBookUndoEntry entry = offer->entry;
    const bool aside = pastBudget(entry.beats, kBeatsWrittenAtOnce);
    bool failed = false;
    const bool restored = aside ? takeStoreTurnNow() : writeUnlessStoring([&] {
        try {
            m_index->upsert(entry.book, entry.beats.list());
        } catch (const std::exception& error) {
            // The offer stays until its own expiry, so the reader can try again.
            reportLibraryFailure(error);
            failed = true;
        }
    });
    if (!restored) {
        // Done once the store ends; until then the offer may not run out.
        m_undoPutOff = offerTimer;
        offerTimer->stop();
        setStatusBanner(L10n::s("«" + entry.book.titleES +
                                    "» se restaurará en cuanto termine de guardarse el libro "
                                    "importado.",
                                "«" + entry.book.titleEN +
                                    "» will be restored as soon as the imported book is "
                                    "stored.",
                                m_language));
        return;
    }
    if (aside) {
        restoreAside(offerTimer);
        return;
    }
    if (failed) return;
    offerTimer->stop();
    offerTimer->deleteLater();
    m_undoOffers.erase(offer);
    // The earlier removal, if its window still lasts, is offered next.
    showLatestOffer();
    reloadBooks(false);
    selectBook(entry.book.id);
}

void ZorvaneViewModel::restoreAside(QTimer* offerTimer) {
    // The store turn is taken. The offer may not run out while it is written, and is not
    // shown meanwhile: the banner says what is being written instead.
    const auto offer = offerOf(offerTimer);
    const RemovedBookUndoEntry entry = offer->entry;
    offerTimer->stop();
    const std::optional<std::string> bannerBefore = m_statusBanner;
    beginAsideWrite(
        "Se está restaurando «" + entry.book.titleES + "»: inténtalo de nuevo cuando termine.",
        "«" + entry.book.titleEN + "» is being restored: try again once it is done.");
    sayAsideWrite(bannerBefore, "Restaurando «" + entry.book.titleES + "»…",
                  "Restoring «" + entry.book.titleEN + "»…");
    writeAside(
        [this, entry] {
            std::unique_ptr<ZorvaneIndex> own = m_index->openSibling();
            ZorvaneIndex& library = own ? *own : *m_index;
            library.upsert(entry.book, entry.beats.list());
        },
        [this, offerTimer](const std::exception_ptr& failure) {
            finishRestore(offerTimer, failure);
        });
}

void ZorvaneViewModel::finishRestore(QTimer* offerTimer, const std::exception_ptr& failure) {
    endAsideWrite();
    // Its timer stopped, the offer has lasted, the latest still: no removal was made since.
    const auto offer = offerOf(offerTimer);
    const RemovedBookUndoEntry entry = offer->entry;
    if (failure) {
        // The offer stays, for a whole window from now, so the reader can try again.
        reportLibraryFailure(failure);
        offer->entry.expiresAt = now() + m_services.undoWindow;
        offerTimer->start(m_services.undoWindow);
        showLatestOffer();
        return;
    }
    offerTimer->deleteLater();
    m_undoOffers.erase(offer);
    showLatestOffer();
    if (!listBooksAgain()) return;
    // The restored beats are shown as they were, without reading them back.
    selectBook(entry.book.id, entry.beats);
}

std::string ZorvaneViewModel::sherlockClassicId() {
    return std::string(BundledClassicsCatalog::sherlockBookId);
}

std::string ZorvaneViewModel::relativityClassicId() {
    return std::string(BundledClassicsCatalog::relativityBookId);
}

void ZorvaneViewModel::openBundledClassic(const std::string& id) {
    std::optional<BundledClassic> classic;
    for (BundledClassic& candidate : BundledClassicsCatalog::allClassics()) {
        if (candidate.book.id == id) classic = std::move(candidate);
    }
    if (classic) {
        // Selecting an id the library lacks would show another book's stage with an
        // empty script: a failure is shown instead.
        bool missing = false;
        try {
            missing = !m_index->loadBook(id);
        } catch (const std::exception& error) {
            reportLibraryFailure(error);
            return;
        }
        if (missing) {
            bool failed = false;
            const bool written = writeUnlessStoring([&] {
                try {
                    // Stored afresh, as the empty state's restore stores it: its earlier
                    // bookmark went with the removal.
                    m_index->upsert(classic->book, classic->beats);
                } catch (const std::exception& error) {
                    reportLibraryFailure(error);
                    failed = true;
                }
            });
            if (!written) {
                sayStoreUnderWay();
                return;
            }
            if (failed) return;
            reloadBooks(false);
        }
    }
    selectBook(id);
}

void ZorvaneViewModel::restoreBundledClassics() {
    const bool written = writeUnlessStoring([&] {
        try {
            m_index->seedBundledClassicsIfNeeded();
        } catch (const std::exception& error) {
            // Without a word the button would look as if it did nothing.
            reportLibraryFailure(error);
        }
    });
    if (!written) {
        sayStoreUnderWay();
        return;
    }
    reloadBooks(true);
}

void ZorvaneViewModel::endUndoOffer(QTimer* timer) {
    const auto offer = offerOf(timer);
    if (offer == m_undoOffers.end()) return;
    const bool latest = std::next(offer) == m_undoOffers.end();
    // Its beats, once nothing else holds them, are freed aside.
    std::shared_ptr<const std::vector<SceneBeat>> beats = offer->entry.beats.shared();
    timer->deleteLater();
    m_undoOffers.erase(offer);
    if (latest) showLatestOffer();  // else the shown offer is a later one, which still lasts
    releaseAside(std::move(beats));
}

}  // namespace zorv
