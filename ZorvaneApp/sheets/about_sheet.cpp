/*
 * Builds the sheet's widgets once in the constructor and leaves every language-dependent text and
 * scaled font to refresh(), which the scheduler runs again when the watched language or scale
 * signals fire. Clicking the disclosure button goes through setShowNotices(), which loads the
 * notices text on opening and then calls refresh() to turn the arrow and show or hide the text
 * area. The language of the loaded text is kept beside it, so refresh() reloads it only when that
 * language no longer matches. The text area reports a height for each width, which lets the card
 * grow around it instead of scrolling inside.
 */
#include "about_sheet.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>

#include "about_notices.h"
#include "about_texts.h"
#include "card_frame.h"
#include "refresh_scheduler.h"
#include "sheet_parts.h"
#include "studio_button.h"
#include "studio_fonts.h"
#include "theme/zorv_palette.h"
#include "wrap_label.h"
#include "zorv_theme_gui.h"

namespace zorv {

using widgets::colour;
using widgets::TextStyle;

namespace {

constexpr int kHeaderSpacing = 14;
constexpr int kTitleSpacing = 4;
// Sizes the header icon and also the notices' preferred width, which is four boxes or 256 pixels,
// so changing it moves both.
constexpr int kIconBox = 64;
constexpr int kCardInset = 14;
constexpr double kCardRadius = 12;
constexpr int kNoticesGap = 8;
constexpr int kNoticesPixels = 12;

// The notices shown whole: the text area is as tall as its wrapped text, and the
// sheet's scroll view does the scrolling.
class NoticesView : public QPlainTextEdit {
public:
    explicit NoticesView(QWidget* parent) : QPlainTextEdit(parent) {
        setReadOnly(true);
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setFrameShape(QFrame::NoFrame);
        // The height follows from the width the layout grants, so the policy announces
        // height-for-width and the layout asks heightForWidth() for it.
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    bool hasHeightForWidth() const override { return true; }
    // Takes the margins off the width, measures the wrapped text in what remains and adds the
    // margins back to the height. With a document margin of 4 and no frame, a width of 640 leaves
    // 640 - 8 - 0 - 4 = 628 for the text. A width of 10 would give -2, so the floor of 1 keeps the
    // rectangle valid.
    int heightForWidth(int width) const override {
        const int margin = static_cast<int>(document()->documentMargin());
        const int inner = std::max(1, width - 2 * margin - 2 * frameWidth() - 4);
        const QRect bounds = fontMetrics().boundingRect(
            QRect(0, 0, inner, 1 << 24), Qt::TextWordWrap | Qt::TextWrapAnywhere, toPlainText());
        // One spare line: the editor's own wrap may break a line earlier than the metrics.
        return bounds.height() + fontMetrics().lineSpacing() + 2 * margin + 2 * frameWidth();
    }
    QSize sizeHint() const override { return {kIconBox * 4, heightForWidth(kIconBox * 4)}; }
};

// A fixed pixel size: refresh() leaves this font alone, so the notices do not grow with the type
// scale as the other texts do.
QFont noticesFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPixelSize(kNoticesPixels);
    return font;
}

}  // namespace

AboutSheet::AboutSheet(RegionContext& ctx, QWidget* parent)
    : QWidget(parent),
      m_vm(ctx.vm),
      m_scheduler(new widgets::RefreshScheduler([this] { refresh(); }, this)) {
    sheets::SheetPage page = sheets::setUpSheet(*this, QStringLiteral("about"), kMinimumSize);
    QWidget* content = page.content;

    m_icon = new QLabel(content);
    m_icon->setObjectName(QStringLiteral("about.icon"));
    m_icon->setFixedSize(kIconBox, kIconBox);
    m_icon->setAlignment(Qt::AlignCenter);
    // Scaling keeps the proportions, so a 512 by 256 image becomes 64 by 32 and is centred in the
    // box. With no image the label is hidden rather than left as an empty square.
    if (const std::optional<QImage> icon = gui::appIconPreview()) {
        m_icon->setPixmap(QPixmap::fromImage(
            icon->scaled(kIconBox, kIconBox, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    } else {
        m_icon->setVisible(false);
    }
    const sheets::SheetHeader header =
        sheets::addSheetHeader(*page.column, *m_icon,
                               {.titleName = QStringLiteral("about.version"),
                                .subtitleName = QStringLiteral("about.tagline"),
                                .subtitleColour = colour(ZorvPalette::textSecondary()),
                                .closeName = QStringLiteral("about.close"),
                                .spacing = kHeaderSpacing,
                                .titleSpacing = kTitleSpacing});
    m_version = header.title;
    m_tagline = header.subtitle;
    m_close = header.close;
    connect(m_close, &QAbstractButton::clicked, this, &AboutSheet::dismissRequested);

    auto* card = new widgets::CardFrame(content);
    card->setObjectName(QStringLiteral("about.noticesCard"));
    card->setFill(colour(ZorvPalette::cardSurface()));
    card->setRadius(kCardRadius);
    card->setStroke(colour(ZorvPalette::border()));
    card->setInset(kCardInset, kCardInset);
    auto* group = new QVBoxLayout(card);
    group->setContentsMargins(0, 0, 0, 0);
    group->setSpacing(kNoticesGap);
    m_disclosure = new QToolButton(card);
    m_disclosure->setObjectName(QStringLiteral("about.disclosure"));
    m_disclosure->setCheckable(true);
    m_disclosure->setAutoRaise(true);
    m_disclosure->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // For a tool button the arrow type takes the place of an icon, which is why refresh() sizes it
    // through setIconSize().
    m_disclosure->setArrowType(Qt::RightArrow);
    m_disclosure->setCursor(Qt::PointingHandCursor);
    m_disclosure->setStyleSheet(QStringLiteral("QToolButton{border:none;background:transparent;"
                                               "padding:0px;color:%1;}")
                                    .arg(colour(ZorvPalette::textPrimary()).name()));
    connect(m_disclosure, &QToolButton::toggled, this, &AboutSheet::setShowNotices);
    m_notices = new NoticesView(card);
    m_notices->setObjectName(QStringLiteral("about.notices"));
    m_notices->setFont(noticesFont());
    // Base is set to the card's own fill, so the editor's background does not stand out from the
    // card around it.
    QPalette palette = m_notices->palette();
    palette.setColor(QPalette::Base, colour(ZorvPalette::cardSurface()));
    palette.setColor(QPalette::Text, colour(ZorvPalette::textSecondary()));
    m_notices->setPalette(palette);
    // Starts closed to match m_showNotices, and the notices file is not read until the group is
    // first opened.
    m_notices->setVisible(false);
    group->addWidget(m_disclosure, 0, Qt::AlignLeft);
    group->addWidget(m_notices);
    page.column->addWidget(card);
    page.column->addStretch(1);

    // These signals cover what refresh() reads from the view model. A new dependency there needs
    // its signal added here, or the sheet keeps showing the old value.
    m_scheduler->watch(&m_vm, &ZorvaneViewModel::languageWillChange,
                       &ZorvaneViewModel::uiScaleWillChange);
    // No text has been set on the labels so far; this first pass fills them and needs all the
    // widgets above to exist.
    refresh();
}

AboutSheet::~AboutSheet() = default;

void AboutSheet::setShowNotices(bool show) {
    m_showNotices = show;
    {
        // A change of the checked state emits toggled, which is connected to this very method, so
        // the signal is held back while the button is brought into line.
        const QSignalBlocker blocker(m_disclosure);
        m_disclosure->setChecked(show);
    }
    // Read each time the group opens: nothing is cached.
    if (show) {
        m_notices->setPlainText(thirdPartyNoticesText(m_vm.language()));
        // Recorded before refresh() runs, otherwise refresh() could see a stale language and read
        // the file a second time.
        m_noticesLanguage = m_vm.language();
    }
    refresh();
}

void AboutSheet::refresh() {
    const AppLanguage lang = m_vm.language();
    const ZorvTypeScale scale = m_vm.typeScale();
    m_version->setFont(widgets::studioFont(scale, TextStyle::heading));
    // The length is passed explicitly because a string_view does not promise a terminating zero.
    m_version->setTextIfChanged(QString::fromUtf8(
        kAboutTexts.version.data(), static_cast<qsizetype>(kAboutTexts.version.size())));
    m_tagline->setFont(widgets::studioFont(scale, TextStyle::caption));
    m_tagline->setTextIfChanged(kAboutTexts.tagline.qIn(lang));
    m_close->setTexts(QString(), kAboutTexts.close.qIn(lang));
    const QFont title = widgets::studioFont(scale, TextStyle::control);
    m_disclosure->setFont(title);
    // The expand indicator grows with the title it belongs to.
    const int arrow = title.pixelSize() * 2 / 3;
    // Integer arithmetic: a title of 15 pixels gives 15 * 2 / 3 = 10, and one of 16 also gives 10.
    m_disclosure->setIconSize(QSize(arrow, arrow));
    m_disclosure->setText(kAboutTexts.noticesTitle.qIn(lang));
    m_disclosure->setArrowType(m_showNotices ? Qt::DownArrow : Qt::RightArrow);
    // Only the fixed fallback line depends on the language; the file is shown as it is.
    if (m_showNotices && lang != m_noticesLanguage) {
        m_notices->setPlainText(thirdPartyNoticesText(lang));
        m_noticesLanguage = lang;
    }
    m_notices->setVisible(m_showNotices);
    // The height depends on the text as well as the width, so the layout is told to ask again even
    // when the visibility has not changed.
    m_notices->updateGeometry();
}

}  // namespace zorv
