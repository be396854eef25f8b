/*
 * Builds the rescue sheet once in the constructor, then fills it through refresh(), which also
 * runs on each change of language or text scale. The widgets are created without their wording;
 * refresh() asks drmRescueTexts() for the strings and sets fonts and labels together. Clicks go
 * through runDRMRescueButton() with the stored callbacks, so the sheet never closes itself. A new
 * text therefore needs a widget in the constructor and a line in refresh().
 */
#include "drm_rescue_sheet.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "card_frame.h"
#include "fit_layout.h"
#include "push_button_style.h"
#include "sheet_parts.h"
#include "studio_fonts.h"
#include "symbol_icon.h"
#include "theme/zorv_palette.h"
#include "wrap_label.h"

namespace zorv {

using sheets::makeLabel;
using widgets::colour;
using widgets::TextStyle;

namespace {

constexpr int kHeaderSpacing = 12;
constexpr int kTitleSpacing = 4;
constexpr int kLockPixels = 30;
constexpr int kCardSpacing = 10;
constexpr int kCardInset = 14;
constexpr int kCardRadius = 12;
constexpr double kCardStrokeOpacity = 0.45;
constexpr int kClassicsSpacing = 10;
constexpr int kButtonsWideSpacing = 12;
constexpr int kButtonsNarrowSpacing = 10;
// The classic buttons' label sits 8 px from their top and bottom edges; the filled one
// gets an invisible outline as wide as the bordered one's, so both stand equally tall.
const QString kClassicPadding = QStringLiteral("QPushButton{padding-top:8px;padding-bottom:8px;}");
const QString kFilledOutline = QStringLiteral("QPushButton{border:1px solid transparent;}");

// Makes one of the two classic buttons, without a label; refresh() supplies that through
// setPushLabel(). The kind decides both the base style and whether the transparent outline is
// added.
QPushButton* makeClassicButton(const QString& name, widgets::PushKind kind, const QColor& tint,
                               const QColor& label, QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    widgets::stylePushButton(*button, kind, tint, label);
    // setStyleSheet() replaces the whole style sheet, so the text already on the button is read
    // back and extended. This has to follow stylePushButton(), and the additions go at the end
    // because a later rule wins over an earlier one of equal weight.
    button->setStyleSheet(button->styleSheet() + kClassicPadding +
                          (kind == widgets::PushKind::prominent ? kFilledOutline : QString()));
    // The button may grow sideways to fill its share of the row, while its height stays at its
    // size hint.
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

}  // namespace

// Copies the detection info and takes over the callbacks, so the caller need not keep either
// alive. The sections are added to the page column from top to bottom in the order they appear,
// and the wording waits for the refresh() at the end.
DRMRescueSheet::DRMRescueSheet(const DRMDetectionInfo& info, AppLanguage lang, ZorvTypeScale scale,
                               DRMRescueCallbacks callbacks, QWidget* parent)
    : QWidget(parent),
      m_info(info),
      m_lang(lang),
      m_scale(scale),
      m_callbacks(std::move(callbacks)) {
    sheets::SheetPage page = sheets::setUpSheet(*this, QStringLiteral("drmRescue"), kMinimumSize);
    QWidget* content = page.content;

    m_symbol = new widgets::SymbolIcon("lock.shield.fill", kLockPixels, content);
    m_symbol->setObjectName(QStringLiteral("drmRescue.symbol"));
    m_symbol->setTint(colour(ZorvPalette::alertCrimson()));
    // The shared header returns its two labels, which are kept so that refresh() can fill them.
    // The subtitle slot carries the name of the refused file here, hence the muted colour and the
    // object name.
    const sheets::SheetHeader header =
        sheets::addSheetHeader(*page.column, *m_symbol,
                               {.titleName = QStringLiteral("drmRescue.title"),
                                .subtitleName = QStringLiteral("drmRescue.fileName"),
                                .subtitleColour = colour(ZorvPalette::textMuted()),
                                .spacing = kHeaderSpacing,
                                .titleSpacing = kTitleSpacing});
    m_title = header.title;
    m_fileName = header.subtitle;

    auto* card = new widgets::CardFrame(content);
    card->setObjectName(QStringLiteral("drmRescue.reasonCard"));
    card->setFill(colour(ZorvPalette::cardSurface()));
    card->setRadius(kCardRadius);
    card->setStroke(colour(ZorvPalette::alertCrimson(), kCardStrokeOpacity));
    card->setInset(kCardInset, kCardInset);
    auto* cardColumn = new QVBoxLayout(card);
    // The card's inset already provides the inner margin, so the layout's own margins are cleared;
    // otherwise the two would add up.
    cardColumn->setContentsMargins(0, 0, 0, 0);
    cardColumn->setSpacing(kCardSpacing);
    m_reason =
        makeLabel(QStringLiteral("drmRescue.reason"), colour(ZorvPalette::textPrimary()), card);
    m_guidance =
        makeLabel(QStringLiteral("drmRescue.guidance"), colour(ZorvPalette::textSecondary()), card);
    cardColumn->addWidget(m_reason);
    cardColumn->addWidget(m_guidance);
    page.column->addWidget(card);

    auto* classics = new QVBoxLayout;
    classics->setSpacing(kClassicsSpacing);
    m_classicsLine = makeLabel(QStringLiteral("drmRescue.classicsLine"),
                               colour(ZorvPalette::verifiedEmerald()), content);
    classics->addWidget(m_classicsLine);
    auto* buttons = new QWidget(content);
    buttons->setObjectName(QStringLiteral("drmRescue.classics"));
    // The layout is given one arrangement for a wide sheet and one for a narrow one. The pointer
    // is kept because refresh() has to tell the layout when its buttons' labels have changed.
    m_classicsLayout = new widgets::FitLayout(
        widgets::FitWide{.spacing = kButtonsWideSpacing, .stretchItems = true},
        widgets::FitNarrow{
            .spacing = kButtonsNarrowSpacing, .horizontal = Qt::AlignHCenter, .fullWidth = true},
        buttons);
    m_detective = makeClassicButton(
        QStringLiteral("drmRescue.detective"), widgets::PushKind::prominent,
        colour(ZorvPalette::dramaticGold()), colour(ZorvPalette::rootBackground()), buttons);
    // The default QColor is an invalid colour, so no separate label colour is given for the
    // bordered button. Its icon and text colour are passed in refresh() instead.
    m_relativity =
        makeClassicButton(QStringLiteral("drmRescue.relativity"), widgets::PushKind::bordered,
                          colour(ZorvPalette::verifiedEmerald()), QColor(), buttons);
    m_classicsLayout->addWidget(m_detective);
    m_classicsLayout->addWidget(m_relativity);
    classics->addWidget(buttons);
    page.column->addLayout(classics);

    auto* closingRow = new QHBoxLayout;
    // The stretch before the button takes up the free width and pushes the button to the far end
    // of the row.
    closingRow->addStretch(1);
    m_closing = new QPushButton(content);
    m_closing->setObjectName(QStringLiteral("drmRescue.closing"));
    widgets::stylePushButton(*m_closing, widgets::PushKind::prominent,
                             colour(ZorvPalette::primaryBlue()));
    closingRow->addWidget(m_closing);
    page.column->addLayout(closingRow);
    // The last stretch absorbs spare height, so the sections stay together at the top when the
    // sheet is taller than its content.
    page.column->addStretch(1);

    // The sheet is the connection's context object, so Qt drops the connection when the sheet is
    // destroyed and the captured pointer is not used after that. The callbacks are read from the
    // member at click time.
    connect(m_detective, &QPushButton::clicked, this,
            [this] { runDRMRescueButton(DRMRescueButton::detective, m_callbacks); });
    connect(m_relativity, &QPushButton::clicked, this,
            [this] { runDRMRescueButton(DRMRescueButton::relativity, m_callbacks); });
    connect(m_closing, &QPushButton::clicked, this,
            [this] { runDRMRescueButton(DRMRescueButton::closing, m_callbacks); });
    // Has to come last: refresh() uses the labels, buttons and layout pointers without null
    // checks, and they are null until the code above has set them.
    refresh();
}

// Nothing is deleted by hand. The child widgets belong to their Qt parents, and Qt deletes
// children along with their parent.
DRMRescueSheet::~DRMRescueSheet() = default;

// Stores both values before the single refresh, so the texts and fonts are never drawn from a new
// language with an old scale. It refreshes even when neither value has changed.
void DRMRescueSheet::setLanguageAndScale(AppLanguage lang, ZorvTypeScale scale) {
    m_lang = lang;
    m_scale = scale;
    refresh();
}

// Recomputes every text from the stored info and language, and the fonts from the stored scale. It
// creates no widgets, so it can run any number of times.
void DRMRescueSheet::refresh() {
    const DRMRescueTexts texts = drmRescueTexts(m_info, m_lang);
    const QFont control = widgets::studioFont(m_scale, TextStyle::control);
    const QFont caption = widgets::studioFont(m_scale, TextStyle::caption);
    m_title->setFont(widgets::studioFont(m_scale, TextStyle::heading));
    m_title->setTextIfChanged(QString::fromStdString(texts.title));
    m_fileName->setFont(caption);
    m_fileName->setTextIfChanged(QString::fromStdString(texts.fileName));
    m_reason->setFont(widgets::studioFont(m_scale, TextStyle::reading));
    m_reason->setTextIfChanged(QString::fromStdString(texts.reason));
    m_guidance->setFont(caption);
    m_guidance->setTextIfChanged(QString::fromStdString(texts.guidance));
    m_classicsLine->setFont(control);
    m_classicsLine->setTextIfChanged(QString::fromStdString(texts.classicsLine));
    // The colour given here matches the label colour used when this button was built, as the
    // emerald does for the bordered one below. Change each pair together.
    sheets::setPushLabel(*m_detective, "magnifyingglass.circle.fill",
                         QString::fromStdString(texts.detective), control,
                         colour(ZorvPalette::rootBackground()));
    sheets::setPushLabel(*m_relativity, "atom", QString::fromStdString(texts.relativity), control,
                         colour(ZorvPalette::verifiedEmerald()));
    m_closing->setText(QString::fromStdString(texts.closing));
    // Drops the layout's cached sizes once both classic buttons have their new labels. Language
    // and text scale change the widths they need, so the choice between the wide and narrow
    // arrangements must not rest on old measurements.
    m_classicsLayout->invalidate();
}

}  // namespace zorv
