/*
 * Lets the reader move the current book's bookmark one page back or forward from a popup window.
 * refresh() copies the page from the view model into m_page, and the buttons send m_page minus or
 * plus one back to it, so the number on screen moves at the next refresh and not in the click
 * itself. The constructor builds the widgets once and ends with a refresh, which supplies the
 * texts, fonts and button states. Closing ends in hideEvent(), which keeps the shared view state
 * in step with the popup.
 */
#include "bookmark_popover.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "studio_button.h"
#include "studio_fonts.h"
#include "studio_text.h"
#include "theme/zorv_palette.h"
#include "wrap_label.h"

namespace zorv::windows {
namespace {

namespace P = ZorvPalette;
using widgets::bilingual;
using widgets::TextStyle;

constexpr const char* kTitleES = "Candado Anti-Spoiler";
constexpr const char* kTitleEN = "Anti-Spoiler Lock";
// %1 is the page and %2 the book's total; arg() goes by number, so a translation may place them in
// either order.
constexpr const char* kExplainES = "El modo Protagonista solo recuerda hasta la página %1 de %2.";
constexpr const char* kExplainEN = "Protagonist mode only remembers up to page %1 of %2.";
constexpr const char* kPageES = "Pág. %1 / %2";
constexpr const char* kPageEN = "Pg. %1 / %2";
// The stepper's buttons show only a symbol; these name them for a screen reader.
constexpr const char* kPreviousES = "Página anterior";
constexpr const char* kPreviousEN = "Previous page";
constexpr const char* kNextES = "Página siguiente";
constexpr const char* kNextEN = "Next page";

constexpr int kWidth = 280;
constexpr int kPadding = 14;
// Up to this width the plus button keeps its place when the page number gains or loses a digit.
constexpr int kPageMinWidth = 90;

// The result has to be a string: arg() with two strings fills %1 and %2 in one pass, while an
// integer in second place would be taken as a field width.
QString number(std::int64_t value) { return QString::fromStdString(std::to_string(value)); }

// The name given here is the object name; refresh() sets the accessible name, since that depends
// on the language.
widgets::StudioButton* stepButton(const char* symbol, const char* name) {
    auto* button = new widgets::StudioButton;
    button->setObjectName(QString::fromLatin1(name));
    button->setSymbol(symbol);
    button->setPadding(2, 2);
    button->setLook({.text = widgets::colour(P::textPrimary())});
    return button;
}

}  // namespace

// Page 1 of 3 gives {false, true}, page 3 of 3 gives {true, false}, and page 1 of 1 disables both.
// A page inside 1 to total thus cannot be stepped out of it.
BookmarkStepper bookmarkStepper(std::int64_t page, std::int64_t total) {
    return {page >= 2, page < total};
}

BookmarkPopover::BookmarkPopover(RegionContext& ctx, QWidget* badge, QWidget* parent)
    : QFrame(parent, Qt::Popup),
      m_vm(ctx.vm),
      m_viewState(ctx.viewState),
      m_badge(badge),
      m_scheduler([this] { refresh(); }) {
    setObjectName(QStringLiteral("bookmarkPopover"));
    setFixedWidth(kWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(10);

    m_title = new widgets::WrapLabel;
    m_title->setObjectName(QStringLiteral("bookmarkPopover.title"));
    m_title->setTextColor(widgets::colour(P::verifiedEmerald()));
    m_explanation = new widgets::WrapLabel;
    m_explanation->setObjectName(QStringLiteral("bookmarkPopover.explanation"));
    m_explanation->setTextColor(widgets::colour(P::textSecondary()));
    column->addWidget(m_title);
    column->addWidget(m_explanation);

    auto* stepper = new QHBoxLayout;
    stepper->setSpacing(10);
    m_minus = stepButton("minus.circle.fill", "bookmarkPopover.minus");
    m_plus = stepButton("plus.circle.fill", "bookmarkPopover.plus");
    m_pageText = new QLabel;
    m_pageText->setObjectName(QStringLiteral("bookmarkPopover.page"));
    m_pageText->setAlignment(Qt::AlignCenter);
    m_pageText->setMinimumWidth(kPageMinWidth);
    QPalette text = m_pageText->palette();
    text.setColor(QPalette::WindowText, widgets::colour(P::textPrimary()));
    m_pageText->setPalette(text);
    stepper->addWidget(m_minus);
    stepper->addWidget(m_pageText);
    stepper->addWidget(m_plus);
    stepper->addStretch(1);
    // Adding the row to the column also gives its widgets, made without a parent, to the popup.
    column->addLayout(stepper);

    // The target comes from the page shown; the stepper never touches the flag.
    connect(m_minus, &QAbstractButton::clicked, this, [this] { m_vm.setBookmarkPage(m_page - 1); });
    connect(m_plus, &QAbstractButton::clicked, this, [this] { m_vm.setBookmarkPage(m_page + 1); });
    m_scheduler.watch(&m_vm, &ZorvaneViewModel::booksWillChange,
                      &ZorvaneViewModel::selectedBookIdWillChange,
                      &ZorvaneViewModel::languageWillChange, &ZorvaneViewModel::uiScaleWillChange);
    refresh();
}

void BookmarkPopover::refresh() {
    const auto book = m_vm.currentBook();
    const AppLanguage lang = m_vm.language();
    const ZorvTypeScale scale = m_vm.typeScale();
    // Without a current book the popup reads page 1 of 1, which leaves both buttons disabled.
    m_page = book ? book->currentBookmarkPage : 1;
    const std::int64_t total = book ? book->totalPages : 1;

    m_title->setFont(widgets::studioFont(scale, TextStyle::control));
    m_title->setTextIfChanged(bilingual(kTitleES, kTitleEN, lang));
    m_explanation->setFont(widgets::studioFont(scale, TextStyle::badge));
    m_explanation->setTextIfChanged(
        bilingual(kExplainES, kExplainEN, lang).arg(number(m_page), number(total)));
    m_pageText->setFont(widgets::studioFont(scale, TextStyle::control));
    const QString page = bilingual(kPageES, kPageEN, lang).arg(number(m_page), number(total));
    if (m_pageText->text() != page) m_pageText->setText(page);
    for (widgets::StudioButton* button : {m_minus, m_plus})
        button->setFont(widgets::studioFont(scale, TextStyle::control));

    const BookmarkStepper stepper = bookmarkStepper(m_page, total);
    m_minus->setEnabled(stepper.minusEnabled);
    m_plus->setEnabled(stepper.plusEnabled);
    m_minus->setAccessibleName(bilingual(kPreviousES, kPreviousEN, lang));
    m_plus->setAccessibleName(bilingual(kNextES, kNextEN, lang));
    // The explanation may wrap to another number of lines after a change of language, font or
    // digits, so the height is worked out last.
    fitHeight();
}

// The width is fixed, so the height follows from how the texts wrap at kWidth. A result of zero or
// less is ignored and the present height stays.
void BookmarkPopover::fitHeight() {
    const int height = layout()->totalHeightForWidth(kWidth);
    if (height > 0 && height != this->height()) setFixedHeight(height);
}

void BookmarkPopover::showUnderBadge() {
    // A popup is a window of its own, so move() needs screen coordinates, not those of the badge's
    // parent.
    if (m_badge) move(m_badge->mapToGlobal(m_badge->rect().bottomLeft()));
    fitHeight();
    if (!isVisible()) show();
}

void BookmarkPopover::mousePressEvent(QMouseEvent* event) {
    // Qt replays an outside press to the widget underneath: on the badge that would
    // close the popup and open it again at once.
    if (m_badge && !rect().contains(event->position().toPoint())) {
        // The badge's rectangle is built in screen coordinates to match globalPosition();
        // position() above is relative to the popup.
        const QRect badge(m_badge->mapToGlobal(QPoint(0, 0)), m_badge->size());
        if (badge.contains(event->globalPosition().toPoint())) {
            // Qt clears this attribute at the popup's next mouse event, so it has to be set for
            // each such press and needs no reset.
            setAttribute(Qt::WA_NoMouseReplay);
            hide();
            return;
        }
    }
    // For other presses outside the popup the base class does the closing.
    QFrame::mousePressEvent(event);
}

void BookmarkPopover::hideEvent(QHideEvent* event) {
    QFrame::hideEvent(event);
    if (m_viewState) m_viewState->setShowBookmarkPopover(false);
}

void BookmarkPopover::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), widgets::colour(P::cardSurface()));
    painter.setPen(QPen(widgets::colour(P::border()), 1));
    // A one-pixel pen is centred on its path, so the half-pixel inset puts the border on whole
    // pixels: at width 280 it runs from 0.5 to 279.5 and fills columns 0 and 279.
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

}  // namespace zorv::windows
