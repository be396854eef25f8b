/*
 * Builds the fixed parts of the sheet once, then lets refresh() copy the view model's current
 * state into them whenever a watched signal fires. Assistant rows are the exception: they are
 * rebuilt when the list of agents changes and only restyled otherwise. User input travels the
 * other way, with edits and toggles handed to the view model and the results of saving or
 * connecting passed to one shared failure note. Being shown asks the view model for fresh agent
 * statuses. The pills depend on their table and their widgets staying in the same order.
 */
#include "ai_studio_sheet.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QShowEvent>

#include "ai_studio_texts.h"
#include "card_frame.h"
#include "fit_layout.h"
#include "push_button_style.h"
#include "refresh_scheduler.h"
#include "sheet_parts.h"
#include "studio_button.h"
#include "studio_fonts.h"
#include "symbol_icon.h"
#include "theme/zorv_palette.h"
#include "wrap_label.h"
#include "zorv_theme_gui.h"

namespace zorv {

using sheets::makeLabel;
using sheets::setFontIfChanged;
using widgets::colour;
using widgets::TextStyle;

namespace {

// The pills use the first gap when they fit side by side and the second when the layout falls back
// to its narrow, left-aligned form.
constexpr int kPillsWideSpacing = 10;
constexpr int kPillsNarrowSpacing = 6;
constexpr int kPillInsetH = 10;
constexpr int kPillInsetV = 6;
constexpr int kPillSymbolSpacing = 5;
constexpr double kPillFillOpacity = 0.14;
constexpr int kSectionSpacing = 10;
constexpr int kRowSpacing = 12;
constexpr int kRowInset = 12;
constexpr int kRowTextSpacing = 2;
constexpr int kCardRadius = 12;
constexpr int kCardInset = 14;
// The 18 pixel agent symbol centred in this box leaves (34 - 18) / 2 = 8 pixels on each side.
constexpr int kIconBox = 34;
constexpr int kIconRadius = 8;
constexpr int kAgentSymbolPixels = 18;
constexpr double kAnchorStrokeOpacity = 0.4;
constexpr double kPhotoStrokeOpacity = 0.6;
constexpr int kPhotoWidth = 150;
constexpr int kPhotoHeight = 86;
constexpr int kPhotoRadius = 10;
constexpr int kAnchorTextSpacing = 4;
constexpr int kLabelSymbolSpacing = 6;

// The fixed part of one pill. The tint is a pointer to a palette function, so the colour is
// fetched when the pill is built and not when this table is initialised.
struct PillSpec {
    const char* id;
    const char* symbol;
    TextPair text;
    const ZorvColor& (*tint)();
};
// The order here is the order on screen, and refresh() finds each pill's text by its index, so
// m_pills must be filled from this table in sequence.
const PillSpec kPills[] = {
    {"readOnly", "eye.fill", kAIStudioTexts.pillReadOnly, &ZorvPalette::verifiedEmerald},
    {"private", "lock.fill", kAIStudioTexts.pillPrivate, &ZorvPalette::primaryBlue},
    {"antiSpoiler", "shield.checkered", kAIStudioTexts.pillAntiSpoiler, &ZorvPalette::dramaticGold},
};

// Gives the suffix that sets one agent's widgets apart in their object names, such as those of its
// icon, name and button.
QString agentId(ZorvAIAgentKind agent) { return QString::fromUtf8(rawValue(agent)); }

}  // namespace

// The blocks are added from top to bottom in the order they appear: header, failure note, pills,
// assistants, anchor card and visual card. Texts and scaled fonts are left out here, since
// refresh() sets them once every widget exists.
AIStudioSheet::AIStudioSheet(RegionContext& ctx, QWidget* parent)
    : QWidget(parent),
      m_vm(ctx.vm),
      m_scheduler(new widgets::RefreshScheduler([this] { refresh(); }, this)) {
    sheets::SheetPage page = sheets::setUpSheet(*this, QStringLiteral("aiStudio"), kMinimumSize);
    buildHeader(*page.column);
    // Placed near the top and shared by the connect buttons and the Save button, so a failure from
    // either appears in the same spot.
    m_failure = new sheets::SheetFailureNote(QStringLiteral("aiStudio.failure"), page.content);
    page.column->addWidget(m_failure);
    buildPills(*page.column);

    auto* assistants = new QVBoxLayout;
    assistants->setSpacing(kSectionSpacing);
    m_assistantsHeading = makeLabel(QStringLiteral("aiStudio.assistantsHeading"),
                                    colour(ZorvPalette::textPrimary()), page.content);
    assistants->addWidget(m_assistantsHeading);
    // The rows get a layout of their own, so refreshRows() can delete and append cards without
    // disturbing the heading above or the cards below.
    m_rowsLayout = new QVBoxLayout;
    m_rowsLayout->setSpacing(kSectionSpacing);
    assistants->addLayout(m_rowsLayout);
    page.column->addLayout(assistants);

    buildAnchorCard(*page.column);
    buildVisualCard(*page.column);
    // Takes up the spare height, so the blocks stay together at the top of a tall sheet.
    page.column->addStretch(1);

    // Each signal stands for something refresh() reads: language and scale for texts and fonts,
    // statuses for the rows, the configuration for the visual card, and the books and the selected
    // id for the current book on the anchor card. State read there without a signal here would go
    // stale on screen.
    m_scheduler->watch(
        &m_vm, &ZorvaneViewModel::languageWillChange, &ZorvaneViewModel::uiScaleWillChange,
        &ZorvaneViewModel::agentStatusesWillChange, &ZorvaneViewModel::visualStudioConfigWillChange,
        &ZorvaneViewModel::booksWillChange, &ZorvaneViewModel::selectedBookIdWillChange);
    // Fills the texts and creates the first assistant rows, so it has to come after all the build
    // steps.
    refresh();
}

AIStudioSheet::~AIStudioSheet() = default;

// The column must already be installed on a widget, because parentWidget() gives null for a layout
// that has none, and the widgets made here take that widget as their parent. The other build
// methods rely on the same condition.
void AIStudioSheet::buildHeader(QVBoxLayout& column) {
    QWidget* content = column.parentWidget();
    m_headerSymbol = sheets::makeHeaderSymbol("sparkles.rectangle.stack.fill",
                                              QStringLiteral("aiStudio.symbol"), content);
    m_header = sheets::addSheetHeader(column, *m_headerSymbol,
                                      {.titleName = QStringLiteral("aiStudio.title"),
                                       .subtitleName = QStringLiteral("aiStudio.subtitle"),
                                       .subtitleColour = colour(ZorvPalette::textSecondary()),
                                       .closeName = QStringLiteral("aiStudio.close")});
    connect(m_header.close, &QAbstractButton::clicked, this, &AIStudioSheet::dismissRequested);
}

// Makes one capsule for each table entry and hands them to a layout that chooses between a wide
// row and a narrow column. Only the looks that never change are set here; text, font and symbol
// size come from refresh().
void AIStudioSheet::buildPills(QVBoxLayout& column) {
    QWidget* content = column.parentWidget();
    auto* holder = new QWidget(content);
    holder->setObjectName(QStringLiteral("aiStudio.pills"));
    m_pillLayout = new widgets::FitLayout(
        widgets::FitWide{.spacing = kPillsWideSpacing, .vertical = Qt::AlignVCenter},
        widgets::FitNarrow{.spacing = kPillsNarrowSpacing, .horizontal = Qt::AlignLeft}, holder);
    for (const PillSpec& spec : kPills) {
        auto* frame = new widgets::CardFrame(holder);
        frame->setObjectName(QStringLiteral("aiStudio.pill.") + QString::fromUtf8(spec.id));
        frame->setCapsule(true);
        // The background is the pill's own tint at 14 percent opacity, while its symbol and text
        // use the tint in full, so one table entry colours the whole pill.
        frame->setFill(colour(spec.tint(), kPillFillOpacity));
        frame->setInset(kPillInsetH, kPillInsetV);
        // Keeps the capsule at its preferred size instead of letting it stretch to fill the
        // holder.
        frame->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        auto* row = new QHBoxLayout(frame);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(kPillSymbolSpacing);
        auto* icon = new widgets::SymbolIcon(spec.symbol, 13, frame);
        icon->setTint(colour(spec.tint()));
        auto* text =
            makeLabel(frame->objectName() + QStringLiteral(".text"), colour(spec.tint()), frame);
        text->setElided(true);
        row->addWidget(icon);
        row->addWidget(text);
        m_pillLayout->addWidget(frame);
        // Appended in table order, which makes m_pills[i] the widgets of kPills[i].
        m_pills.push_back(Pill{frame, icon, text});
    }
    column.addWidget(holder);
}

// Builds the card for the current book with its labels still empty and its picture frame unfilled.
// refreshAnchorCard() supplies the content and hides the whole card when there is no book, which
// is why the card itself is kept as a member.
void AIStudioSheet::buildAnchorCard(QVBoxLayout& column) {
    QWidget* content = column.parentWidget();
    m_anchorCard = new widgets::CardFrame(content);
    m_anchorCard->setObjectName(QStringLiteral("aiStudio.anchorCard"));
    m_anchorCard->setFill(colour(ZorvPalette::cardSurface()));
    m_anchorCard->setRadius(kCardRadius);
    m_anchorCard->setStroke(colour(ZorvPalette::dramaticGold(), kAnchorStrokeOpacity));
    m_anchorCard->setInset(kCardInset, kCardInset);
    auto* card = new QVBoxLayout(m_anchorCard);
    card->setContentsMargins(0, 0, 0, 0);
    card->setSpacing(kSectionSpacing);

    auto* label = new QHBoxLayout;
    label->setSpacing(kLabelSymbolSpacing);
    m_anchorSymbol = new widgets::SymbolIcon("camera.aperture", 16, m_anchorCard);
    m_anchorSymbol->setTint(colour(ZorvPalette::dramaticGold()));
    m_anchorLabel = makeLabel(QStringLiteral("aiStudio.anchorLabel"),
                              colour(ZorvPalette::dramaticGold()), m_anchorCard);
    // Aligned to the top so the symbol stays beside the first line when the label wraps onto
    // several.
    label->addWidget(m_anchorSymbol, 0, Qt::AlignTop);
    label->addWidget(m_anchorLabel, 1);
    card->addLayout(label);

    auto* row = new QHBoxLayout;
    row->setSpacing(kRowSpacing);
    m_anchorPhoto = new sheets::PictureFrame(kPhotoWidth, kPhotoHeight, kPhotoRadius, m_anchorCard);
    m_anchorPhoto->setObjectName(QStringLiteral("aiStudio.anchorPhoto"));
    m_anchorPhoto->setStroke(colour(ZorvPalette::dramaticGold(), kPhotoStrokeOpacity), 1.0);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(kAnchorTextSpacing);
    m_bookTitle = makeLabel(QStringLiteral("aiStudio.bookTitle"),
                            colour(ZorvPalette::textPrimary()), m_anchorCard);
    m_era = makeLabel(QStringLiteral("aiStudio.era"), colour(ZorvPalette::textSecondary()),
                      m_anchorCard);
    m_appearance = makeLabel(QStringLiteral("aiStudio.appearance"),
                             colour(ZorvPalette::textMuted()), m_anchorCard);
    texts->addWidget(m_bookTitle);
    texts->addWidget(m_era);
    texts->addWidget(m_appearance);
    // Pushes the three texts up, so they start level with the photo's top edge when they are
    // shorter than it.
    texts->addStretch(1);
    row->addWidget(m_anchorPhoto, 0, Qt::AlignTop);
    // The stretch factor gives the texts all the width the fixed-size photo leaves over.
    row->addLayout(texts, 1);
    card->addLayout(row);
    column.addWidget(m_anchorCard);
}

// Builds the endpoint field, the anchor toggle and the Save button. The first two change the
// configuration held by the view model, and only the button asks for it to be saved, so the
// controls themselves keep no separate draft.
void AIStudioSheet::buildVisualCard(QVBoxLayout& column) {
    QWidget* content = column.parentWidget();
    auto* frame = new widgets::CardFrame(content);
    frame->setObjectName(QStringLiteral("aiStudio.visualCard"));
    frame->setFill(colour(ZorvPalette::cardSurface()));
    frame->setRadius(kCardRadius);
    frame->setStroke(colour(ZorvPalette::border()));
    frame->setInset(kCardInset, kCardInset);
    auto* card = new QVBoxLayout(frame);
    card->setContentsMargins(0, 0, 0, 0);
    card->setSpacing(kSectionSpacing);
    m_visualHeading = makeLabel(QStringLiteral("aiStudio.visualHeading"),
                                colour(ZorvPalette::textPrimary()), frame);
    card->addWidget(m_visualHeading);

    m_endpoint = new QLineEdit(frame);
    m_endpoint->setObjectName(QStringLiteral("aiStudio.endpoint"));
    // The rounded-border field style, in the theme's colours.
    m_endpoint->setStyleSheet(
        QStringLiteral("QLineEdit{background:%1;color:%2;border:1px solid %3;border-radius:6px;"
                       "padding:5px 8px;}QLineEdit:focus{border-color:%4;}")
            .arg(colour(ZorvPalette::windowSurface()).name(),
                 colour(ZorvPalette::textPrimary()).name(), colour(ZorvPalette::border()).name(),
                 colour(ZorvPalette::primaryBlue()).name()));
    // Each edit goes to the view model at once; nothing is written before Save.
    connect(m_endpoint, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Works on a copy of the whole configuration and changes one field, so the toggle's
        // setting is carried along. The connected signal, textEdited, is emitted for the user's
        // typing and not for setText(), so the update in refreshVisualCard() does not come back
        // here as a new edit.
        VisualStudioEndpointConfig config = m_vm.visualStudioConfig();
        config.endpointURL = text.toStdString();
        m_vm.setVisualStudioConfig(std::move(config));
    });
    card->addWidget(m_endpoint);

    m_anchorLock = new sheets::LabelledToggle(QStringLiteral("aiStudio.anchorLock"), frame);
    m_anchorLock->label().setTextColor(colour(ZorvPalette::textSecondary()));
    connect(&m_anchorLock->box(), &QCheckBox::toggled, this, [this](bool on) {
        // The same copy, change and hand back as for the endpoint, which keeps an address typed
        // just before. Unlike textEdited, toggled is also emitted when code changes the box.
        VisualStudioEndpointConfig config = m_vm.visualStudioConfig();
        config.includeAnchorPhotoLock = on;
        m_vm.setVisualStudioConfig(std::move(config));
    });
    card->addWidget(m_anchorLock);

    auto* saveRow = new QHBoxLayout;
    // The leading stretch pushes the button to the right-hand end of the row.
    saveRow->addStretch(1);
    m_save = new QPushButton(frame);
    m_save->setObjectName(QStringLiteral("aiStudio.save"));
    widgets::stylePushButton(*m_save, widgets::PushKind::prominent,
                             colour(ZorvPalette::primaryBlue()));
    // The result of saving goes straight to the note, whether it succeeded or failed; the button
    // keeps no state of its own.
    connect(m_save, &QPushButton::clicked, this,
            [this] { m_failure->record(m_vm.saveVisualStudioConfig()); });
    saveRow->addWidget(m_save);
    card->addLayout(saveRow);
    column.addWidget(frame);
}

// Asks for current statuses on each real showing, so connections changed while the sheet was
// hidden are looked up again. The rows are not touched here: they follow through the watched
// agentStatusesWillChange signal.
void AIStudioSheet::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only a real showing, not a window becoming visible again after being minimised.
    if (!event->spontaneous()) m_vm.refreshAgentStatuses();
}

// Brings the whole sheet in line with the view model and can be run any number of times. Many of
// the setters used are given values that may not have changed, hence the variants that first
// compare. The header, pills and heading are handled here, and the rows and the two cards by their
// own methods.
void AIStudioSheet::refresh() {
    const AppLanguage lang = m_vm.language();
    const ZorvTypeScale scale = m_vm.typeScale();
    const QFont heading = widgets::studioFont(scale, TextStyle::heading);
    const QFont caption = widgets::studioFont(scale, TextStyle::caption);
    const QFont badge = widgets::studioFont(scale, TextStyle::badge);
    const QFont readingBold = widgets::studioFont(scale, TextStyle::readingBold);

    m_headerSymbol->setPixelSize(sheets::kHeaderSymbolPixels);
    setFontIfChanged(*m_header.title, heading);
    m_header.title->setTextIfChanged(kAIStudioTexts.title.qIn(lang));
    setFontIfChanged(*m_header.subtitle, caption);
    m_header.subtitle->setTextIfChanged(kAIStudioTexts.subtitle.qIn(lang));
    m_header.close->setTexts(QString(), kAIStudioTexts.close.qIn(lang));
    m_failure->restyle(caption);

    // Table and widgets are matched by index alone, so a pill added to or removed from one side
    // only would get the wrong text or run past the end.
    for (std::size_t i = 0; i < m_pills.size(); ++i) {
        setFontIfChanged(*m_pills[i].text, badge);
        m_pills[i].text->setTextIfChanged(kPills[i].text.qIn(lang));
        // The symbol is as tall as the badge font, replacing the 13 pixels it was built with, so
        // both grow together with the type scale.
        m_pills[i].icon->setPixelSize(badge.pixelSize());
    }
    // A new language or font changes the pills' widths, so the layout drops what it has measured
    // and can decide afresh whether they fit in one row.
    m_pillLayout->invalidate();

    setFontIfChanged(*m_assistantsHeading, readingBold);
    m_assistantsHeading->setTextIfChanged(kAIStudioTexts.assistantsHeading.qIn(lang));
    refreshRows();
    refreshAnchorCard();
    refreshVisualCard();
}

// Creates the widgets of one assistant without its name, subtitle, label or tint, which depend on
// language, scale and connection and come from styleRow(). The card has no parent yet: the caller
// must add it to a layout, which then gives it one. Until that happens nothing else owns it.
AIStudioSheet::Row AIStudioSheet::makeRow(ZorvAIAgentKind agent) {
    const QString id = agentId(agent);
    auto* card = new widgets::CardFrame;
    card->setObjectName(QStringLiteral("aiStudio.row.") + id);
    card->setFill(colour(ZorvPalette::cardSurface()));
    card->setRadius(kCardRadius);
    card->setStroke(colour(ZorvPalette::border()));
    card->setInset(kRowInset, kRowInset);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kRowSpacing);

    auto* iconFrame = new widgets::CardFrame(card);
    iconFrame->setFill(colour(ZorvPalette::windowSurface()));
    iconFrame->setRadius(kIconRadius);
    iconFrame->setFixedSize(kIconBox, kIconBox);
    auto* iconLayout = new QHBoxLayout(iconFrame);
    iconLayout->setContentsMargins(0, 0, 0, 0);
    // The symbol depends only on the agent, so it is chosen once here; later passes change just
    // its tint.
    auto* icon =
        new widgets::SymbolIcon(std::string(symbolName(agent)), kAgentSymbolPixels, iconFrame);
    icon->setObjectName(QStringLiteral("aiStudio.icon.") + id);
    iconLayout->addWidget(icon, 0, Qt::AlignCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(kRowTextSpacing);
    auto* name =
        makeLabel(QStringLiteral("aiStudio.name.") + id, colour(ZorvPalette::textPrimary()), card);
    auto* subtitle = makeLabel(QStringLiteral("aiStudio.agentSubtitle.") + id,
                               colour(ZorvPalette::textMuted()), card);
    texts->addWidget(name);
    texts->addWidget(subtitle);

    auto* button = new QPushButton(card);
    button->setObjectName(QStringLiteral("aiStudio.connect.") + id);
    // Captures the agent by value and not the row, because rows live in a vector whose elements
    // move as it grows and vanish when it is cleared.
    connect(button, &QPushButton::clicked, this, [this, agent] { toggle(agent); });

    row->addWidget(iconFrame);
    row->addLayout(texts);
    row->addStretch(1);
    row->addWidget(button);
    return Row{agent, card, icon, name, subtitle, button};
}

// Applies everything about a row that can change. A connected agent gets the emerald tint, the
// check mark and the connected text; any other gets the blue tint, the link symbol and the connect
// text. Icon and button share the one tint, so they cannot disagree.
void AIStudioSheet::styleRow(Row& row, bool connected) {
    const AppLanguage lang = m_vm.language();
    const ZorvTypeScale scale = m_vm.typeScale();
    const QColor tint =
        colour(connected ? ZorvPalette::verifiedEmerald() : ZorvPalette::primaryBlue());
    row.icon->setTint(tint);
    setFontIfChanged(*row.name, widgets::studioFont(scale, TextStyle::control));
    row.name->setTextIfChanged(QString::fromStdString(displayName(row.agent, lang)));
    setFontIfChanged(*row.subtitle, widgets::studioFont(scale, TextStyle::badge));
    row.subtitle->setTextIfChanged(QString::fromStdString(subtitle(row.agent, lang)));
    // The button remembers its last tint in a property, so its style is applied again only when
    // the connection state changes the colour. A new button has no such property and reads as an
    // invalid colour, which differs from either tint, so the first pass does style it.
    if (row.button->property("tint").value<QColor>() != tint) {
        widgets::stylePushButton(*row.button, widgets::PushKind::prominent, tint);
        row.button->setProperty("tint", tint);
    }
    const TextPair& label = connected ? kAIStudioTexts.connected : kAIStudioTexts.connect;
    // Set on each pass, outside the tint check, because the text and font also change with the
    // language and the scale while the tint stays the same.
    sheets::setPushLabel(*row.button, connected ? "checkmark.circle.fill" : "link.badge.plus",
                         label.qIn(lang), widgets::studioFont(scale, TextStyle::control),
                         QColor(Qt::white));
}

// Keeps the existing rows when the same agents come in the same order, so a mere change of
// connection only restyles them. For rows A, B, the statuses A, B reuse both, while B, A or A, B,
// C lead to a full rebuild.
void AIStudioSheet::refreshRows() {
    const std::vector<ZorvAIAgentStatus>& statuses = m_vm.agentStatuses();
    bool sameAgents = statuses.size() == m_rows.size();
    // Testing sameAgents first stops the loop at the first mismatch. It also skips the loop when
    // the sizes differ, so m_rows is not read beyond its end.
    for (std::size_t i = 0; sameAgents && i < statuses.size(); ++i)
        sameAgents = statuses[i].agent == m_rows[i].agent;
    if (!sameAgents) {
        // Deleting a card also deletes its child widgets and takes it out of the layout. The other
        // pointers in each Row dangle from then on, so the vector is cleared before anything uses
        // them.
        for (Row& row : m_rows) delete row.card;
        m_rows.clear();
        for (const ZorvAIAgentStatus& status : statuses) {
            m_rows.push_back(makeRow(status.agent));
            // Adding the card to the layout also gives it a parent widget, which completes what
            // makeRow() left open.
            m_rowsLayout->addWidget(m_rows.back().card);
        }
    }
    // Both lists have the same length and order by now, either because they matched or because the
    // rows were just rebuilt, so one index serves for both. New rows get their first texts here.
    for (std::size_t i = 0; i < statuses.size(); ++i) styleRow(m_rows[i], statuses[i].isConnected);
}

// Shows the current book's title, setting and protagonist, or hides the card when no book is
// current. The early return leaves the old texts in the hidden card; they are replaced on the next
// pass that finds a book.
void AIStudioSheet::refreshAnchorCard() {
    const std::optional<BookRecord> book = m_vm.currentBook();
    m_anchorCard->setVisible(book.has_value());
    if (!book) return;
    const AppLanguage lang = m_vm.language();
    const ZorvTypeScale scale = m_vm.typeScale();
    const QFont readingBold = widgets::studioFont(scale, TextStyle::readingBold);
    const QFont badge = widgets::studioFont(scale, TextStyle::badge);
    setFontIfChanged(*m_anchorLabel, readingBold);
    m_anchorLabel->setTextIfChanged(kAIStudioTexts.anchorLabel.qIn(lang));
    // The symbol follows the label's font size, as the pills' symbols do.
    m_anchorSymbol->setPixelSize(readingBold.pixelSize());
    setFontIfChanged(*m_bookTitle, widgets::studioFont(scale, TextStyle::control));
    m_bookTitle->setTextIfChanged(QString::fromStdString(book->title(lang)));
    setFontIfChanged(*m_era, badge);
    m_era->setTextIfChanged(QString::fromStdString(book->anchorProfile.eraAndSetting(lang)));
    setFontIfChanged(*m_appearance, badge);
    m_appearance->setTextIfChanged(
        QString::fromStdString(book->anchorProfile.protagonistAppearance(lang)));

    // The frame keeps the name of the asset it last handled in a property, so a change of language
    // or scale does not load the picture again.
    const QString asset = QString::fromStdString(book->anchorProfile.anchorAssetName);
    if (m_anchorPhoto->property("asset").toString() != asset) {
        // Stored before loading and whatever the outcome, so a name without a picture is not
        // looked up again on each refresh. In that case the frame gets an empty image and is
        // hidden, and the texts can take its width.
        m_anchorPhoto->setProperty("asset", asset);
        const std::optional<QImage> photo = gui::image(book->anchorProfile.anchorAssetName);
        m_anchorPhoto->setPicture(photo ? *photo : QImage());
        m_anchorPhoto->setVisible(photo.has_value());
    }
}

// Copies the configuration into the controls and renews their texts and fonts. It also runs after
// the user's own edits have reached the view model, so it must not disturb a field that is being
// typed in.
void AIStudioSheet::refreshVisualCard() {
    const AppLanguage lang = m_vm.language();
    const ZorvTypeScale scale = m_vm.typeScale();
    const VisualStudioEndpointConfig& config = m_vm.visualStudioConfig();
    setFontIfChanged(*m_visualHeading, widgets::studioFont(scale, TextStyle::readingBold));
    m_visualHeading->setTextIfChanged(kAIStudioTexts.visualHeading.qIn(lang));
    setFontIfChanged(*m_endpoint, widgets::studioFont(scale, TextStyle::caption));
    m_endpoint->setPlaceholderText(kAIStudioTexts.endpointPlaceholder.qIn(lang));
    // Never rebuilt, and set only when it differs: the cursor and undo survive.
    const QString endpoint = QString::fromStdString(config.endpointURL);
    // After a keystroke the view model already holds the new text, so the two are equal and the
    // field is left alone. A call to setText() would move the cursor to the end and clear the undo
    // history. Only a value changed from elsewhere gets through.
    if (m_endpoint->text() != endpoint) m_endpoint->setText(endpoint);
    m_anchorLock->restyle(widgets::studioFont(scale, TextStyle::caption));
    m_anchorLock->label().setTextIfChanged(kAIStudioTexts.anchorLock.qIn(lang));
    m_anchorLock->sync(config.includeAnchorPhotoLock, true);
    // Compared first, so a refresh in the same language leaves the button's text untouched.
    if (m_save->text() != kAIStudioTexts.save.qIn(lang))
        m_save->setText(kAIStudioTexts.save.qIn(lang));
}

// Called by a row's button with that row's agent. It leaves the row as it is: a new state shows up
// when the view model's status signal leads to refreshRows(), so a failed attempt does not show a
// connection that was never made.
void AIStudioSheet::toggle(ZorvAIAgentKind agent) {
    // The sheet covers the main window's banner, so it shows the failure itself too.
    m_failure->record(m_vm.toggleAgentConnection(agent));
}

}  // namespace zorv
