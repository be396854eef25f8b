/*
 * Lays out the 3D Room sheet once and then keeps it in step with the view model. The constructor
 * builds the widgets, connects them and asks the scheduler to watch the view model's signals;
 * refresh() then copies the current state into the widgets. User actions go the other way: the
 * network box and the start button call the view model, while copying and previewing act on the
 * address directly. The sheet keeps little state of its own, namely the copied flag, the checked
 * preview URL and the function that opens it.
 */
#include "spatial_room_sheet.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>

#include "card_frame.h"
#include "push_button_style.h"
#include "refresh_scheduler.h"
#include "sheet_parts.h"
#include "spatial_room_address.h"
#include "spatial_room_texts.h"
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

// Sizes of the picture, card, dot and address block, in the pixel units Qt lays widgets out in;
// unlike the fonts, they do not follow the type scale.
constexpr int kHeroHeight = 210;
constexpr double kHeroRadius = 14;
constexpr int kCardSpacing = 12;
constexpr int kCardInset = 14;
constexpr double kCardRadius = 12;
constexpr int kDotSize = 10;
constexpr int kAddressSpacing = 10;
constexpr int kAddressInset = 10;
constexpr double kAddressRadius = 10;
constexpr int kButtonSpacing = 12;
constexpr const char* kHeroImage = "spatial_room";

// The status dot: a filled circle in the state's colour.
class StatusDot : public QWidget {
public:
    explicit StatusDot(QWidget* parent) : QWidget(parent) { setFixedSize(kDotSize, kDotSize); }
    void setColour(const QColor& colour) {
        // An unchanged colour returns early, so a refresh does not repaint the dot.
        if (colour == m_colour) return;
        m_colour = colour;
        // Mirrors the colour as a property, so it can be read through a plain QWidget pointer
        // although this class is local to the file.
        setProperty("colour", colour);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_colour);
        painter.drawEllipse(QRectF(rect()));
    }

private:
    QColor m_colour;
};

}  // namespace

// The order matters: the header symbol must exist before the header row that leads with it, and
// each widget must exist before refresh() runs, as refresh() uses them without null checks.
SpatialRoomSheet::SpatialRoomSheet(RegionContext& ctx, QWidget* parent)
    : QWidget(parent),
      m_vm(ctx.vm),
      m_scheduler(new widgets::RefreshScheduler([this] { refresh(); }, this)),
      m_openUrl([](const QUrl& url) { QDesktopServices::openUrl(url); }) {
    sheets::SheetPage page = sheets::setUpSheet(*this, QStringLiteral("spatialRoom"), kMinimumSize);
    QWidget* content = page.content;

    m_headerSymbol =
        sheets::makeHeaderSymbol("visionpro", QStringLiteral("spatialRoom.symbol"), content);
    m_header = sheets::addSheetHeader(*page.column, *m_headerSymbol,
                                      {.titleName = QStringLiteral("spatialRoom.title"),
                                       .subtitleName = QStringLiteral("spatialRoom.subtitle"),
                                       .subtitleColour = colour(ZorvPalette::textSecondary()),
                                       .closeName = QStringLiteral("spatialRoom.close")});
    // SheetDialog::setContent() looks this signal up by its name and connects it to reject(), so
    // renaming it would leave the close button without effect in the dialog.
    connect(m_header.close, &QAbstractButton::clicked, this, &SpatialRoomSheet::dismissRequested);

    m_failure = new sheets::SheetFailureNote(QStringLiteral("spatialRoom.failure"), content);
    page.column->addWidget(m_failure);

    // The width of 0 lets the picture stretch across the column while its height stays at 210.
    m_hero = new sheets::PictureFrame(0, kHeroHeight, kHeroRadius, content);
    m_hero->setObjectName(QStringLiteral("spatialRoom.hero"));
    m_hero->setStroke(colour(ZorvPalette::border()), 1.0);
    const std::optional<QImage> hero = gui::image(kHeroImage);
    m_hero->setPicture(hero ? *hero : QImage());
    // Without an image the frame is hidden, so the layout leaves no empty box of that height.
    m_hero->setVisible(hero.has_value());
    page.column->addWidget(m_hero);

    auto* card = new widgets::CardFrame(content);
    card->setObjectName(QStringLiteral("spatialRoom.card"));
    card->setFill(colour(ZorvPalette::cardSurface()));
    card->setRadius(kCardRadius);
    card->setStroke(colour(ZorvPalette::border()));
    card->setInset(kCardInset, kCardInset);
    auto* cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(0, 0, 0, 0);
    cardColumn->setSpacing(kCardSpacing);

    auto* statusRow = new QHBoxLayout;
    m_dot = new StatusDot(card);
    m_dot->setObjectName(QStringLiteral("spatialRoom.dot"));
    m_status =
        makeLabel(QStringLiteral("spatialRoom.status"), colour(ZorvPalette::textPrimary()), card);
    statusRow->addWidget(m_dot);
    statusRow->addWidget(m_status, 1);
    cardColumn->addLayout(statusRow);

    m_allowLAN = new sheets::LabelledToggle(QStringLiteral("spatialRoom.allowLAN"), card);
    m_allowLAN->label().setTextColor(colour(ZorvPalette::textSecondary()));
    // Only a change by the user arrives here, because sync() blocks the box's signals while
    // refresh() sets it.
    connect(&m_allowLAN->box(), &QCheckBox::toggled, this,
            [this](bool on) { m_vm.setSpatialAllowLAN(on); });
    cardColumn->addWidget(m_allowLAN);

    m_addressBlock = new widgets::CardFrame(card);
    m_addressBlock->setObjectName(QStringLiteral("spatialRoom.addressBlock"));
    m_addressBlock->setFill(colour(ZorvPalette::windowSurface()));
    m_addressBlock->setRadius(kAddressRadius);
    m_addressBlock->setInset(kAddressInset, kAddressInset);
    auto* addressRow = new QHBoxLayout(m_addressBlock);
    addressRow->setContentsMargins(0, 0, 0, 0);
    addressRow->setSpacing(kAddressSpacing);
    m_address = makeLabel(QStringLiteral("spatialRoom.address"),
                          colour(ZorvPalette::dramaticGold()), m_addressBlock);
    m_address->setSelectable(true);
    m_copy = new QPushButton(m_addressBlock);
    m_copy->setObjectName(QStringLiteral("spatialRoom.copy"));
    widgets::stylePushButton(*m_copy, widgets::PushKind::bordered,
                             colour(ZorvPalette::dramaticGold()));
    connect(m_copy, &QPushButton::clicked, this, &SpatialRoomSheet::copyAddress);
    // The stretch gives the address the free width, so a long one wraps before the copy button has
    // to give way.
    addressRow->addWidget(m_address, 1, Qt::AlignVCenter);
    addressRow->addWidget(m_copy, 0, Qt::AlignVCenter);
    cardColumn->addWidget(m_addressBlock);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(kButtonSpacing);
    m_startStop = new QPushButton(card);
    m_startStop->setObjectName(QStringLiteral("spatialRoom.startStop"));
    connect(m_startStop, &QPushButton::clicked, this, &SpatialRoomSheet::toggleServer);
    m_preview = new QPushButton(card);
    m_preview->setObjectName(QStringLiteral("spatialRoom.preview"));
    widgets::stylePushButton(*m_preview, widgets::PushKind::bordered,
                             colour(ZorvPalette::primaryBlue()));
    // The URL is read at the moment of the click, so the button opens what the last refresh()
    // accepted. Both the URL and the opener may be empty, and then the click does nothing.
    connect(m_preview, &QPushButton::clicked, this, [this] {
        if (m_previewUrl && m_openUrl) m_openUrl(*m_previewUrl);
    });
    buttons->addWidget(m_startStop);
    buttons->addWidget(m_preview);
    buttons->addStretch(1);
    cardColumn->addLayout(buttons);
    page.column->addWidget(card);
    // Takes up the height left over, so the card stays at the top instead of being stretched.
    page.column->addStretch(1);

    // These signals stand for the values refresh() reads: language, type scale, running state,
    // address and network permission. If refresh() comes to read another value, its signal belongs
    // here too, or a change of it alone would not update the sheet.
    m_scheduler->watch(&m_vm, &ZorvaneViewModel::languageWillChange,
                       &ZorvaneViewModel::uiScaleWillChange,
                       &ZorvaneViewModel::spatialServerRunningWillChange,
                       &ZorvaneViewModel::spatialServerURLWillChange,
                       &ZorvaneViewModel::spatialAllowLANWillChange);
    // Fills the widgets for the first time; until now the labels have no text and the buttons no
    // icon.
    refresh();
}

SpatialRoomSheet::~SpatialRoomSheet() = default;

// The copied flag belongs to the sheet and not to the view model, so no watched signal reports it
// and refresh() has to be called here to change the button's symbol and text.
void SpatialRoomSheet::copyAddress() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(QString::fromStdString(m_vm.spatialServerURL()));
    m_copiedFeedback = true;
    refresh();
}

void SpatialRoomSheet::toggleServer() {
    // The sheet covers the main window's banner, so a failed start shows here too.
    m_failure->record(m_vm.toggleSpatialRoomServer());
}

// Sets everything from the current state and not from what changed, so it can run at any time and
// any number of times. The setters that compare first keep repeated runs from laying the sheet out
// again.
void SpatialRoomSheet::refresh() {
    const AppLanguage lang = m_vm.language();
    const ZorvTypeScale scale = m_vm.typeScale();
    const bool running = m_vm.spatialServerRunning();
    const std::string& url = m_vm.spatialServerURL();
    const QFont control = widgets::studioFont(scale, TextStyle::control);
    const QFont caption = widgets::studioFont(scale, TextStyle::caption);

    setFontIfChanged(*m_header.title, widgets::studioFont(scale, TextStyle::heading));
    m_header.title->setTextIfChanged(kSpatialRoomTexts.title.qIn(lang));
    setFontIfChanged(*m_header.subtitle, caption);
    m_header.subtitle->setTextIfChanged(kSpatialRoomTexts.subtitle.qIn(lang));
    m_header.close->setTexts(QString(), kSpatialRoomTexts.close.qIn(lang));
    m_failure->restyle(caption);

    // The cast holds because the constructor puts a StatusDot in m_dot and nothing else assigns
    // it; the header can name only QWidget, as the class is local to this file.
    static_cast<StatusDot*>(m_dot)->setColour(
        colour(running ? ZorvPalette::verifiedEmerald() : ZorvPalette::textMuted()));
    setFontIfChanged(*m_status, control);
    m_status->setTextIfChanged(
        (running ? kSpatialRoomTexts.running : kSpatialRoomTexts.idle).qIn(lang));

    m_allowLAN->restyle(caption);
    m_allowLAN->label().setTextIfChanged(kSpatialRoomTexts.allowLAN.qIn(lang));
    // The box can be changed only while the server is stopped; while it runs, the box still shows
    // the setting but is disabled.
    m_allowLAN->sync(m_vm.spatialAllowLAN(), !running);

    // Running alone is not enough: until there is an address the block stays hidden, so the copy
    // button is not offered for an empty text.
    m_addressBlock->setVisible(running && !url.empty());
    setFontIfChanged(*m_address, control);
    m_address->setTextIfChanged(QString::fromStdString(url));
    const QColor gold = colour(ZorvPalette::dramaticGold());
    sheets::setPushLabel(
        *m_copy, m_copiedFeedback ? "checkmark" : "doc.on.doc",
        (m_copiedFeedback ? kSpatialRoomTexts.copied : kSpatialRoomTexts.copy).qIn(lang),
        widgets::studioFont(scale, TextStyle::badge), gold);

    const QColor tint =
        colour(running ? ZorvPalette::alertCrimson() : ZorvPalette::verifiedEmerald());
    // The tint last applied is kept as a property, so the button is styled again only when the
    // server starts or stops or the palette colour differs. On the first run the property is unset
    // and the style is applied.
    if (m_startStop->property("tint").value<QColor>() != tint) {
        widgets::stylePushButton(*m_startStop, widgets::PushKind::prominent, tint);
        m_startStop->setProperty("tint", tint);
    }
    sheets::setPushLabel(*m_startStop, running ? "stop.circle.fill" : "play.circle.fill",
                         (running ? kSpatialRoomTexts.stop : kSpatialRoomTexts.start).qIn(lang),
                         control, QColor(Qt::white));

    // Stopping clears the URL, so an old address cannot be opened. The check is stricter than the
    // one for the address block: an https address would be shown and could be copied, but would
    // bring no preview button.
    m_previewUrl = running ? previewUrl(url) : std::nullopt;
    m_preview->setVisible(m_previewUrl.has_value());
    // The label is set even while the button is hidden, so it is already right in language and
    // size when the button appears.
    sheets::setPushLabel(*m_preview, "safari.fill", kSpatialRoomTexts.preview.qIn(lang), control,
                         colour(ZorvPalette::primaryBlue()));
}

}  // namespace zorv
