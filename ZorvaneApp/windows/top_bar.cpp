/*
 * Builds the row of controls at the top of the window and keeps it in step with the view model.
 * Clicks change only the view model or the shared view state; the watched signals then bring the
 * scheduler to refresh(), which derives texts, enabled states, layout and the popover from the
 * current values. refresh() picks a single row or a wrapping flow by text scale and moves the same
 * widgets between them. It uses all the child widgets, so the constructor creates them before its
 * first call.
 */
#include "top_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <cmath>

#include "bookmark_popover.h"
#include "card_frame.h"
#include "flow_layout.h"
#include "studio_button.h"
#include "studio_fonts.h"
#include "studio_text.h"
#include "theme/zorv_palette.h"
#include "zorv_theme_gui.h"

namespace zorv::windows {
namespace {

namespace P = ZorvPalette;
using widgets::ButtonLook;
using widgets::colour;
using widgets::StudioButton;
using widgets::TextStyle;

constexpr double kFlowAbove = 1.25;
constexpr int kLogoBox = 28;

constexpr const char* kProduct = "Zorvane";
// Both halves of each language pair are equal because refresh() already picks the pair by
// language, putting the active language first; the later qIn() call gives the same text either
// way.
constexpr TextPair kLanguageSpanish{"ES / EN", "ES / EN"};
constexpr TextPair kLanguageEnglish{"EN / ES", "EN / ES"};
constexpr TextPair kBadge{"Sin Spoilers: Pág. ", "No Spoilers: Pg. "};
constexpr TextPair kAIStudio{"Estudio IA (MCP)", "AI Studio (MCP)"};
constexpr TextPair kRoom{"Sala 3D (Visor)", "3D Room (Headset)"};
constexpr TextPair kGuide{"Guía", "Guide"};
constexpr TextPair kZoomOutName{"Reducir texto", "Decrease text"};
constexpr TextPair kZoomInName{"Aumentar texto", "Increase text"};

StudioButton* makeButton(const char* name, QWidget* parent) {
    auto* button = new StudioButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

}  // namespace

// The limit itself does not wrap: 1.25 keeps the single row and 1.3 flows.
bool topBarFlows(double uiScale) { return uiScale > kFlowAbove; }

TopBar::TopBar(RegionContext& ctx, QWidget* parent)
    : QWidget(parent), m_ctx(ctx), m_scheduler([this] { refresh(); }) {
    setObjectName(QStringLiteral("topBar"));
    // As tall as its content at the offered width; the work area takes the rest.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // A plain child widget does not fill its own background, so the Window colour set below shows
    // only with auto fill on.
    setAutoFillBackground(true);
    QPalette root = palette();
    root.setColor(QPalette::Window, colour(P::rootBackground()));
    setPalette(root);

    m_logo = makeButton("topBar.logo", this);
    // Without an icon the logo button still works, with just the product name that refresh() gives
    // it.
    if (auto icon = gui::appIconPreview()) m_logo->setPicture(*icon, kLogoBox);
    m_logo->setSpacing(8);
    m_logo->setLook({.text = colour(P::textPrimary())});

    m_zoom = new widgets::CardFrame(this);
    m_zoom->setObjectName(QStringLiteral("topBar.zoom"));
    m_zoom->setFill(colour(P::cardSurface()));
    m_zoom->setRadius(8);
    m_zoom->setStroke(colour(P::border()), 1);
    m_zoom->setInset(6, 3);
    auto* zoomRow = m_zoom->makeRow(4);
    m_zoomOut = makeButton("topBar.zoomOut", m_zoom);
    m_zoomIn = makeButton("topBar.zoomIn", m_zoom);
    m_percent = new QLabel(m_zoom);
    m_percent->setObjectName(QStringLiteral("topBar.percent"));
    m_percent->setContentsMargins(4, 0, 4, 0);
    QPalette muted = m_percent->palette();
    muted.setColor(QPalette::WindowText, colour(P::textMuted()));
    m_percent->setPalette(muted);
    for (StudioButton* button : {m_zoomOut, m_zoomIn}) {
        button->setPadding(6, 4);
        button->setLook({.text = colour(P::textPrimary())});
    }
    m_zoomOut->setText(QStringLiteral("A-"));
    m_zoomIn->setText(QStringLiteral("A+"));
    zoomRow->addWidget(m_zoomOut);
    zoomRow->addWidget(m_percent);
    zoomRow->addWidget(m_zoomIn);

    // The shared look of the plain buttons. The AI Studio look and the running look of the room
    // button start as copies of it, so a change here reaches them too, except where they override
    // a colour.
    const ButtonLook card{.fill = colour(P::cardSurface()),
                          .outline = colour(P::border()),
                          .outlineWidth = 1,
                          .text = colour(P::textPrimary())};
    m_language = makeButton("topBar.language", this);
    m_language->setSymbol("globe");
    m_language->setPadding(10, 6);
    m_language->setRadius(8);
    m_language->setLook(card);

    m_badge = makeButton("topBar.badge", this);
    m_badge->setSymbol("lock.shield.fill");
    m_badge->setPadding(12, 6);
    m_badge->setCapsule(true);
    m_badge->setLook({.fill = colour(P::verifiedEmerald(), 0.14),
                      .outline = colour(P::verifiedEmerald(), 0.55),
                      .outlineWidth = 1,
                      .text = colour(P::verifiedEmerald())});

    m_aiStudio = makeButton("topBar.aiStudio", this);
    m_aiStudio->setSymbol("sparkles.rectangle.stack");
    m_aiStudio->setPadding(11, 6);
    m_aiStudio->setRadius(8);
    ButtonLook blue = card;
    blue.outline = colour(P::primaryBlue(), 0.6);
    m_aiStudio->setLook(blue);

    m_room = makeButton("topBar.room", this);
    m_room->setSymbol("visionpro");
    m_room->setPadding(11, 6);
    m_room->setRadius(8);
    m_room->setLook(card);
    ButtonLook running = card;
    running.outline = colour(P::verifiedEmerald());
    running.text = colour(P::verifiedEmerald());
    // This look follows the server state that refresh() passes to setSelected(); a click on the
    // button only opens the sheet and does not select it.
    m_room->setSelectedLook(running);

    m_guide = makeButton("topBar.guide", this);
    m_guide->setSymbol("questionmark.circle.fill");
    m_guide->setPadding(12, 6);
    m_guide->setRadius(8);
    m_guide->setLook({.fill = colour(P::dramaticGold()), .text = colour(P::rootBackground())});

    // The popover is handed the badge, so the badge has to exist by this point.
    m_popover = new BookmarkPopover(m_ctx, m_badge, this);

    // The lambdas below capture the view model object itself, not this local name, so they stay
    // valid after the constructor returns for as long as the view model lives.
    ZorvaneViewModel& vm = m_ctx.vm;
    connect(m_logo, &QAbstractButton::clicked, this, [&vm] { vm.setShowAboutSheet(true); });
    connect(m_zoomOut, &QAbstractButton::clicked, this, [&vm] { vm.zoomOut(); });
    connect(m_zoomIn, &QAbstractButton::clicked, this, [&vm] { vm.zoomIn(); });
    connect(m_language, &QAbstractButton::clicked, this, [&vm] { vm.toggleLanguage(); });
    connect(m_badge, &QAbstractButton::clicked, this, [this] {
        // The view state may be null, and then the click does nothing. Otherwise only the flag
        // flips here; its change signal leads to refresh(), which shows or hides the popover.
        if (m_ctx.viewState)
            m_ctx.viewState->setShowBookmarkPopover(!m_ctx.viewState->showBookmarkPopover());
    });
    connect(m_aiStudio, &QAbstractButton::clicked, this, [&vm] { vm.setShowAIStudioSheet(true); });
    connect(m_room, &QAbstractButton::clicked, this, [&vm] { vm.setShowSpatialRoomSheet(true); });
    connect(m_guide, &QAbstractButton::clicked, this, [&vm] {
        // The tab is set before the sheet flag, so whatever reacts to the flag already finds tab
        // 0.
        vm.setGuideInitialTab(0);
        vm.setShowGuideSheet(true);
    });

    // These signals cover what refresh() reads. A new input there needs its signal here, or the
    // bar keeps the old value until some other watched signal fires.
    m_scheduler.watch(&vm, &ZorvaneViewModel::languageWillChange,
                      &ZorvaneViewModel::uiScaleWillChange, &ZorvaneViewModel::booksWillChange,
                      &ZorvaneViewModel::selectedBookIdWillChange,
                      &ZorvaneViewModel::spatialServerRunningWillChange);
    if (m_ctx.viewState)
        m_scheduler.watch(m_ctx.viewState, &StudioViewState::showBookmarkPopoverChanged);
    refresh();
}

void TopBar::arrange(bool flowing) {
    // m_flowing starts as false, so without m_arranged a first call at normal scale would look
    // unchanged and return before any layout exists.
    if (m_arranged && flowing == m_flowing) return;
    m_arranged = true;
    m_flowing = flowing;
    // The same widgets go into the new container; deleting a layout keeps its widgets.
    delete layout();
    const QList<QWidget*> leading{m_logo, m_zoom, m_language, m_badge};
    const QList<QWidget*> trailing{m_aiStudio, m_room, m_guide};
    // Qt does not install a second layout on a widget that still has one, which is why the old one
    // is deleted first. On the first call layout() is null and the delete does nothing.
    if (flowing) {
        auto* flow = new widgets::FlowLayout(8, this);
        flow->setContentsMargins(16, 10, 16, 10);
        for (QWidget* item : leading + trailing) flow->addWidget(item);
    } else {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16, 10, 16, 10);
        row->setSpacing(10);
        for (QWidget* item : leading) row->addWidget(item, 0, Qt::AlignVCenter);
        // The expanding spacer takes the spare width and pushes the trailing buttons to the right
        // edge; the flow has no such gap.
        row->addSpacerItem(new QSpacerItem(8, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
        for (QWidget* item : trailing) row->addWidget(item, 0, Qt::AlignVCenter);
    }
}

// Runs on each refresh, so a change of text scale reaches the fonts without rebuilding the
// buttons.
void TopBar::styleButtons(const ZorvTypeScale& scale) {
    const QFont control = widgets::studioFont(scale, TextStyle::control);
    for (StudioButton* button :
         {m_zoomOut, m_zoomIn, m_language, m_badge, m_aiStudio, m_room, m_guide})
        button->setFont(control);
    m_logo->setFont(widgets::studioFont(scale, TextStyle::heading));
    m_percent->setFont(widgets::studioFont(scale, TextStyle::badge));
}

void TopBar::refresh() {
    ZorvaneViewModel& vm = m_ctx.vm;
    const AppLanguage lang = vm.language();
    const double uiScale = vm.uiScale();
    arrange(topBarFlows(uiScale));
    styleButtons(vm.typeScale());

    m_logo->setTexts(QString::fromLatin1(kProduct));
    // Each button is disabled at its end of the 1.0 to 2.0 range: at 1.0 only A+ responds, at 2.0
    // only A-.
    m_zoomOut->setEnabled(uiScale > 1.0);
    m_zoomIn->setEnabled(uiScale < 2.0);
    // The visible A- and A+ mean little when read aloud, so screen readers get a translated name.
    m_zoomOut->setAccessibleName(kZoomOutName.qIn(lang));
    m_zoomIn->setAccessibleName(kZoomInName.qIn(lang));
    // Rounding matters because scales are not exact in binary: 1.15 * 100 comes out just under
    // 115, and truncation would show 114%.
    const QString percent =
        QString::fromStdString(std::to_string(std::lround(uiScale * 100)) + "%");
    if (m_percent->text() != percent) m_percent->setText(percent);
    const TextPair& languageText =
        lang == AppLanguage::english ? kLanguageEnglish : kLanguageSpanish;
    m_language->setTexts(languageText.qIn(lang));
    m_aiStudio->setTexts(kAIStudio.qIn(lang));
    m_room->setTexts(kRoom.qIn(lang));
    m_room->setSelected(vm.spatialServerRunning());
    m_guide->setTexts(kGuide.qIn(lang));

    const auto book = vm.currentBook();
    // With the bookmark at page 12 the English badge reads "No Spoilers: Pg. 12". Without a book
    // the old text stays, but the badge is hidden below.
    if (book) {
        m_badge->setTexts(kBadge.qIn(lang) +
                          QString::fromStdString(std::to_string(book->currentBookmarkPage)));
    }
    m_badge->setVisible(book.has_value());

    StudioViewState* state = m_ctx.viewState;
    // Losing the book also clears the flag, so the popover does not spring open by itself when a
    // book is next selected. If this triggers another refresh, that one finds the flag false and
    // stops here.
    if (!book && state && state->showBookmarkPopover()) state->setShowBookmarkPopover(false);
    const bool open = book && state && state->showBookmarkPopover();
    // The popover is placed under the badge, so it waits until the bar is visible; the
    // constructor's own refresh() therefore does not open it. A flag set while the bar is hidden
    // takes effect at the next refresh after it appears.
    if (open && isVisible()) {
        m_popover->showUnderBadge();
    } else if (!open && m_popover->isVisible()) {
        m_popover->hide();
    }
}

}  // namespace zorv::windows
