/*
 * Shows at most one of two cards, an undo offer or a status text, and hides the whole row when
 * there is neither. Both cards are built once in the constructor and stay alive; refresh() reads
 * the view model, lets noticeKind() choose, fills the chosen card and switches visibility. The
 * buttons change nothing in the row directly: they alter the view model, whose signals bring
 * refresh() back through the scheduler.
 */
#include "notice_row.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "card_frame.h"
#include "studio_button.h"
#include "studio_fonts.h"
#include "studio_text.h"
#include "symbol_icon.h"
#include "theme/zorv_palette.h"
#include "wrap_label.h"

namespace zorv::windows {
namespace {

namespace P = ZorvPalette;
using widgets::bilingual;
using widgets::colour;
using widgets::TextStyle;

// refresh() puts the book title in place of %1, so both languages need the marker.
constexpr const char* kRemovedES = "Se quitó «%1».";
constexpr const char* kRemovedEN = "Removed «%1».";
// The five seconds and the key are plain wording here. This row runs no timer: the pill goes when
// the view model's undo entry does.
constexpr const char* kUndoES = "Deshacer (5s) · Ctrl+Z";
constexpr const char* kUndoEN = "Undo (5s) · Ctrl+Z";
constexpr const char* kCloseES = "Cerrar aviso";
constexpr const char* kCloseEN = "Close notice";

// "At default size": the banner's close symbol ignores the text zoom.
constexpr int kCloseSymbolPixels = 13;
constexpr int kDefaultRowSpacing = 6;

}  // namespace

// With both flags true the result is undoPill. The banner text is not discarded by this, so it
// appears once the undo entry is gone, if it is still set.
NoticeKind noticeKind(bool hasUndoEntry, bool hasBanner) {
    if (hasUndoEntry) return NoticeKind::undoPill;
    if (hasBanner) return NoticeKind::statusBanner;
    return NoticeKind::none;
}

NoticeRow::NoticeRow(RegionContext& ctx, QWidget* parent)
    : QWidget(parent), m_vm(ctx.vm), m_scheduler([this] { refresh(); }) {
    setObjectName(QStringLiteral("noticeRow"));
    // As tall as its content at the offered width; the work area takes the rest.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    m_pill = new widgets::CardFrame(this);
    m_pill->setObjectName(QStringLiteral("noticeRow.undoPill"));
    m_pill->setFill(colour(P::cardSurfaceElevated()));
    m_pill->setInset(16, 8);
    auto* pillRow = m_pill->makeRow(12);
    m_pillIcon = new widgets::SymbolIcon("arrow.uturn.backward.circle.fill");
    m_pillIcon->setTint(colour(P::dramaticGold()));
    m_pillText = new widgets::WrapLabel;
    m_pillText->setObjectName(QStringLiteral("noticeRow.undoText"));
    m_pillText->setTextColor(colour(P::textPrimary()));
    m_undo = new widgets::StudioButton;
    m_undo->setObjectName(QStringLiteral("noticeRow.undo"));
    m_undo->setPadding(12, 5);
    m_undo->setCapsule(true);
    m_undo->setLook({.fill = colour(P::dramaticGold()), .text = colour(P::rootBackground())});
    pillRow->addWidget(m_pillIcon, 0, Qt::AlignVCenter);
    pillRow->addWidget(m_pillText, 0, Qt::AlignVCenter);
    // The stretch takes the spare width, which holds the text beside its icon and pushes the undo
    // button to the far edge.
    pillRow->addStretch(1);
    pillRow->addWidget(m_undo, 0, Qt::AlignVCenter);
    stack->addWidget(m_pill);

    m_banner = new widgets::CardFrame(this);
    m_banner->setObjectName(QStringLiteral("noticeRow.banner"));
    m_banner->setFill(colour(P::cardSurface()));
    m_banner->setInset(16, 6);
    auto* bannerRow = m_banner->makeRow(kDefaultRowSpacing);
    m_bannerIcon = new widgets::SymbolIcon("info.circle.fill");
    m_bannerIcon->setTint(colour(P::primaryBlue()));
    m_bannerText = new widgets::WrapLabel;
    m_bannerText->setObjectName(QStringLiteral("noticeRow.bannerText"));
    m_bannerText->setTextColor(colour(P::textSecondary()));
    m_bannerClose = new widgets::StudioButton;
    m_bannerClose->setObjectName(QStringLiteral("noticeRow.bannerClose"));
    m_bannerClose->setSymbol("xmark", kCloseSymbolPixels);
    m_bannerClose->setPadding(2, 2);
    m_bannerClose->setLook({.text = colour(P::textMuted())});
    bannerRow->addWidget(m_bannerIcon, 0, Qt::AlignVCenter);
    // The text takes the row's width and wraps; what is left is the flexible space.
    bannerRow->addWidget(m_bannerText, 1, Qt::AlignVCenter);
    bannerRow->addWidget(m_bannerClose, 0, Qt::AlignVCenter);
    stack->addWidget(m_banner);

    connect(m_undo, &QAbstractButton::clicked, this, [this] { m_vm.undoRemoveBook(); });
    // Closing needs nullopt: an empty string would still count as a value and keep the card
    // visible.
    connect(m_bannerClose, &QAbstractButton::clicked, this,
            [this] { m_vm.setStatusBanner(std::nullopt); });
    // These four cover what refresh() reads. If it comes to read another value, that value's
    // signal belongs here too, or the row goes stale.
    m_scheduler.watch(&m_vm, &ZorvaneViewModel::undoEntryWillChange,
                      &ZorvaneViewModel::statusBannerWillChange,
                      &ZorvaneViewModel::languageWillChange, &ZorvaneViewModel::uiScaleWillChange);
    refresh();
}

void NoticeRow::refresh() {
    const AppLanguage lang = m_vm.language();
    const ZorvTypeScale scale = m_vm.typeScale();
    const auto& entry = m_vm.undoEntry();
    const auto& banner = m_vm.statusBanner();
    m_shown = noticeKind(entry.has_value(), banner.has_value());

    // Only the card about to show gets its font and text; the hidden one may keep old ones,
    // because becoming visible also passes through here. Each branch may dereference its optional,
    // since noticeKind() returns that kind just when the value is present.
    if (m_shown == NoticeKind::undoPill) {
        const QFont control = widgets::studioFont(scale, TextStyle::control);
        // A symbol inside a label takes the label's size.
        m_pillIcon->setPixelSize(control.pixelSize());
        m_pillText->setFont(control);
        // Any language other than English takes the Spanish title.
        const std::string& title =
            lang == AppLanguage::english ? entry->book.titleEN : entry->book.titleES;
        // arg() does not scan inserted text again, so a title that itself contains %1 comes out
        // unchanged.
        m_pillText->setTextIfChanged(
            bilingual(kRemovedES, kRemovedEN, lang).arg(QString::fromStdString(title)));
        m_undo->setFont(control);
    } else if (m_shown == NoticeKind::statusBanner) {
        const QFont badge = widgets::studioFont(scale, TextStyle::badge);
        m_bannerIcon->setPixelSize(badge.pixelSize());
        m_bannerText->setFont(badge);
        // Shown verbatim, as stored.
        m_bannerText->setTextIfChanged(QString::fromStdString(*banner));
    }
    // Button labels depend on the language alone, so they are set whichever card shows.
    m_undo->setTexts(bilingual(kUndoES, kUndoEN, lang));
    m_bannerClose->setTexts({}, bilingual(kCloseES, kCloseEN, lang));
    m_pill->setVisible(m_shown == NoticeKind::undoPill);
    m_banner->setVisible(m_shown == NoticeKind::statusBanner);
    // A hidden widget takes no space in its parent's layout, so with no notice the work area gains
    // this height.
    setVisible(m_shown != NoticeKind::none);
}

}  // namespace zorv::windows
