/*
 * Shows the library as a row of book tabs followed by an import button, and turns clicks into view
 * model calls to select, remove or import. Nothing is changed locally on a click: the view model
 * signals watched in the constructor lead back to the refresh, which compares the tabs with the
 * current book list. Building a tab sets up what depends on its id alone, while styling supplies
 * what can vary with the title, language, zoom or selection. Each new tab therefore needs a
 * styling pass before it is complete.
 */
#include "book_bar.h"

#include <QHBoxLayout>
#include <algorithm>

#include "card_frame.h"
#include "studio_button.h"
#include "studio_fonts.h"
#include "studio_text.h"
#include "theme/zorv_palette.h"

namespace zorv::windows {
namespace {

namespace P = ZorvPalette;
using widgets::bilingual;
using widgets::colour;
using widgets::StudioButton;
using widgets::TextStyle;

constexpr const char* kRemoveES = "Quitar libro (Ctrl+Z para deshacer)";
constexpr const char* kRemoveEN = "Remove book (Ctrl+Z to undo)";
constexpr const char* kImportES = "+ Importar EPUB / PDF";
constexpr const char* kImportEN = "+ Import EPUB / PDF";

constexpr int kRemoveSymbolPixels = 10;
// A title longer than this (times the text zoom) is shortened with an ellipsis.
constexpr int kTitleMaxWidth = 340;

}  // namespace

BookBar::BookBar(RegionContext& ctx, QWidget* parent)
    : QWidget(parent), m_vm(ctx.vm), m_scheduler([this] { refresh(); }) {
    setObjectName(QStringLiteral("bookBar"));
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(16, 8, 16, 8);
    m_row->setSpacing(8);

    m_import = new StudioButton(this);
    m_import->setObjectName(QStringLiteral("bookBar.import"));
    m_import->setSymbol("plus.circle.fill");
    m_import->setPadding(12, 7);
    m_import->setRadius(9);
    m_import->setLook({.fill = colour(P::primaryBlue()), .text = colour(P::textPrimary())});
    m_row->addWidget(m_import, 0, Qt::AlignVCenter);
    // The stretch comes after the import button and takes the spare width, so the tabs and the
    // button stay packed at the left.
    m_row->addStretch(1);
    connect(m_import, &QAbstractButton::clicked, this, [this] { m_vm.openImportFilePanel(); });

    m_scheduler.watch(&m_vm, &ZorvaneViewModel::booksWillChange,
                      &ZorvaneViewModel::selectedBookIdWillChange,
                      &ZorvaneViewModel::languageWillChange, &ZorvaneViewModel::uiScaleWillChange);
    // The first fill is done directly, since no signal has arrived yet and the import button has
    // neither font nor text until then.
    refresh();
}

// The frame is a child of the bar and both buttons are children of the frame, so deleting the
// frame is enough to dispose of a tab. The returned struct holds plain pointers and deletes
// nothing.
BookBar::Tab BookBar::makeTab(const BookRecord& book) {
    Tab tab{book.id, new widgets::CardFrame(this), nullptr, nullptr};
    const QString id = QString::fromStdString(book.id);
    tab.frame->setObjectName(QStringLiteral("bookBar.tab.") + id);
    tab.frame->setRadius(9);
    tab.frame->setInset(12, 7);
    auto* row = tab.frame->makeRow(8);
    tab.select = new StudioButton(tab.frame);
    tab.select->setObjectName(QStringLiteral("bookBar.select.") + id);
    tab.select->setElided(true);
    tab.remove = new StudioButton(tab.frame);
    tab.remove->setObjectName(QStringLiteral("bookBar.remove.") + id);
    tab.remove->setSymbol("xmark", kRemoveSymbolPixels);
    tab.remove->setPadding(4, 4);
    tab.remove->setLook({.text = colour(P::textMuted())});
    row->addWidget(tab.select, 1, Qt::AlignVCenter);
    row->addWidget(tab.remove, 0, Qt::AlignVCenter);

    // The handlers capture a copy of the id, because a click can come long after the referenced
    // record has been replaced. If the id is no longer listed, a click on remove does nothing.
    const std::string bookId = book.id;
    connect(tab.select, &QAbstractButton::clicked, this,
            [this, bookId] { m_vm.selectBook(bookId); });
    connect(tab.remove, &QAbstractButton::clicked, this, [this, bookId] {
        // The record as listed now: the list may have changed since the tab was made.
        for (const BookRecord& listed : m_vm.books()) {
            if (listed.id == bookId) {
                m_vm.removeBook(listed);
                // Leave the loop at once: a removal may alter the list being walked and invalidate
                // its iterators.
                return;
            }
        }
    });
    return tab;
}

void BookBar::styleTab(Tab& tab, const BookRecord& book, bool selected) {
    const AppLanguage lang = m_vm.language();
    const ZorvTypeScale scale = m_vm.typeScale();
    tab.frame->setFill(selected ? colour(P::cardSurfaceElevated()) : colour(P::cardSurface(), 0.7));
    tab.frame->setStroke(selected ? colour(P::primaryBlue()) : colour(P::border()),
                         selected ? 1.5 : 1.0);
    tab.select->setSymbol(book.isScientificCanvasEnabled ? "atom" : "book.closed.fill");
    tab.select->setFont(widgets::studioFont(scale, TextStyle::control));
    tab.select->setLook({.text = colour(P::textSecondary()), .symbol = colour(P::textMuted())});
    tab.select->setSelectedLook(
        {.text = colour(P::textPrimary()), .symbol = colour(P::dramaticGold())});
    tab.select->setSelected(selected);
    tab.select->setTexts(QString::fromStdString(book.title(lang)));
    // This must follow the font, symbol and text calls, as the size hint is measured from them.
    // The tab gets its natural width up to the zoomed limit: at a factor of 1.5 the limit is 510,
    // so a hint of 200 stays 200 and one of 600 is cut to 510.
    tab.select->setMaximumWidth(std::min(tab.select->sizeHint().width(),
                                         static_cast<int>(kTitleMaxWidth * scale.factor())));
    tab.remove->setTexts({}, bilingual(kRemoveES, kRemoveEN, lang));
}

void BookBar::refresh() {
    const std::vector<BookRecord>& books = m_vm.books();
    const auto current = m_vm.currentBook();
    // With no current book the id is empty, so no tab with a real id is drawn as selected.
    const std::string selectedId = current ? current->id : std::string();

    // Keyed by id: the same sequence is restyled in place, any other is rebuilt.
    const bool sameIds =
        std::equal(m_tabs.begin(), m_tabs.end(), books.begin(), books.end(),
                   [](const Tab& tab, const BookRecord& book) { return tab.id == book.id; });
    // Order and length both count: going from a, b to b, a or to a, b, c rebuilds every tab, while
    // a renamed book keeps its widgets.
    if (!sameIds) {
        for (Tab& tab : m_tabs) {
            m_row->removeWidget(tab.frame);
            // Deletion waits for the event loop, since a refresh could run while one of these
            // buttons is still handling its click. Hiding the frame keeps the old tab from showing
            // until then.
            tab.frame->deleteLater();
            tab.frame->hide();
        }
        m_tabs.clear();
        int position = 0;
        // Inserting from position 0 upwards keeps book order and pushes the import button and the
        // stretch behind the last tab. Afterwards tabs and books match index by index, which the
        // styling loop relies on.
        for (const BookRecord& book : books) {
            m_tabs.push_back(makeTab(book));
            m_row->insertWidget(position++, m_tabs.back().frame, 0, Qt::AlignVCenter);
        }
    }
    // Two books may share a title; only the id decides which tab is selected.
    for (std::size_t i = 0; i < m_tabs.size(); ++i)
        styleTab(m_tabs[i], books[i], books[i].id == selectedId);

    const AppLanguage lang = m_vm.language();
    m_import->setFont(widgets::studioFont(m_vm.typeScale(), TextStyle::control));
    m_import->setTexts(bilingual(kImportES, kImportEN, lang));
}

}  // namespace zorv::windows
