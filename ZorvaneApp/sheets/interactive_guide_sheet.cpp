/*
 * Shows one guide tab at a time and keeps its texts, fonts and buttons in step with the view
 * model. The constructor builds the header, chip strip, body and navigation row once, largely
 * without text, then calls refresh() to fill them. A click on a tab chip, previous or next runs
 * through applyGuideAction() and select(), which stores the new tab and calls refresh() again.
 * When the stored tab differs from the built one, refresh() first has rebuildTabContent() replace
 * the control chips, step cards and picture. A language or scale change takes the same path
 * without that rebuild.
 */
#include "interactive_guide_sheet.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>

#include "card_frame.h"
#include "fit_layout.h"
#include "flow_layout.h"
#include "guide_navigation.h"
#include "guide_tabs.h"
#include "guide_texts.h"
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

using widgets::colour;
using widgets::TextStyle;

namespace {

constexpr int kHeaderPadH = 22;
constexpr int kHeaderPadV = 16;
constexpr int kHeaderSpacing = 12;
constexpr int kTitleSpacing = 2;
constexpr int kHeaderSymbolPixels = 24;
constexpr int kClosePixels = 22;
constexpr int kStripSpacing = 8;
constexpr int kStripPadH = 22;
constexpr int kStripPadV = 12;
constexpr int kTabPadH = 12;
constexpr int kTabPadV = 8;
constexpr double kTabRadius = 10;
constexpr int kContentPadding = 22;
constexpr int kContentSpacing = 18;
constexpr int kBodyWideSpacing = 18;
constexpr int kBodyNarrowSpacing = 16;
// At the sheet's minimum width of 820 the content padding of 22 on both sides leaves 776. With the
// columns side by side, 340 for the media and 18 of spacing leave 418 for the text, less the width
// of a vertical scroll bar if one takes up room.
constexpr int kMediaWidth = 340;
constexpr int kMediaSpacing = 12;
constexpr int kPictureHeight = 195;
constexpr double kPictureRadius = 12;
constexpr double kPictureStroke = 2;
constexpr int kControlsSpacing = 8;
constexpr int kControlsPadding = 12;
constexpr double kCardRadius = 12;
constexpr int kChipPadH = 10;
constexpr int kChipPadV = 5;
constexpr double kChipRadius = 8;
// An opacity from 0 to 1 for the amber fill behind a control chip; the chip's outline uses the
// same amber without it.
constexpr double kChipFillOpacity = 0.18;
constexpr double kChipStroke = 1.5;
constexpr int kTextSpacing = 14;
constexpr int kStepsSpacing = 10;
constexpr int kStepSpacing = 12;
constexpr int kStepPadding = 12;
constexpr int kNumberBox = 26;
constexpr int kLabelSymbolSpacing = 6;

// A column whose ideal width is fixed: the media column stands 340 wide beside the
// text, and takes the full width when stacked above it.
class FixedHintColumn : public QWidget {
public:
    FixedHintColumn(int hintWidth, QWidget* parent) : QWidget(parent), m_hintWidth(hintWidth) {}
    // The height is the one the layout needs at exactly the hinted width, so wrapped lines are
    // counted as they will stand at 340. With no layout set the height is 0, which lets the hint
    // be asked for before the column is filled.
    QSize sizeHint() const override {
        return {m_hintWidth, layout() ? layout()->heightForWidth(m_hintWidth) : 0};
    }

private:
    int m_hintWidth;
};

// The media column's own column never asks for more width, so beside the text it keeps
// its 340 px while the text takes what is left.
class NonExpandingColumn : public QVBoxLayout {
public:
    using QVBoxLayout::QVBoxLayout;
    // Qt asks a widget's own layout for expanding directions as well as its size policy. Without
    // this override an expanding child could make the whole media column expand, although its
    // policy is Preferred.
    Qt::Orientations expandingDirections() const override { return {}; }
};

// A step's number, centred on an amber circle.
class NumberBadge : public QLabel {
public:
    explicit NumberBadge(QWidget* parent) : QLabel(parent) {
        setFixedSize(kNumberBox, kNumberBox);
        setAlignment(Qt::AlignCenter);
    }

protected:
    // The circle is drawn first so that the label's number lands on top of it. The inner block
    // ends the painter before QLabel::paintEvent() opens its own, because Qt allows one active
    // painter on a widget at a time.
    void paintEvent(QPaintEvent* event) override {
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(colour(ZorvPalette::guideAmber()));
            painter.drawEllipse(QRectF(rect()));
        }
        QLabel::paintEvent(event);
    }
};

// The label is returned without text or font; refresh() sets both, since they depend on the
// language and the scale. Inside this function the parameter named colour hides widgets::colour(),
// so callers pass a finished QColor.
widgets::WrapLabel* makeLabel(const QString& name, const QColor& colour, QWidget* parent) {
    auto* label = new widgets::WrapLabel(parent);
    label->setObjectName(name);
    label->setTextColor(colour);
    return label;
}

// Works on a copy of the label's palette, so the other roles keep their values. WindowText is the
// role a plain QLabel draws its text with.
void setTextColour(QLabel& label, const QColor& colour) {
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, colour);
    label.setPalette(palette);
}

// refresh() runs on every tab, language and scale change, and setting a font makes Qt send a font
// change event and measure the widget again. The comparison avoids that work when the font is the
// same.
void setFontIfChanged(QWidget& widget, const QFont& font) {
    if (widget.font() != font) widget.setFont(font);
}

// A string_view need not end in a zero byte, so the length is passed along with the data. That
// length counts UTF-8 bytes, not letters: "ó" counts as 2. Any language other than English gets
// the Spanish text.
QString pick(std::string_view es, std::string_view en, AppLanguage lang) {
    return QString::fromUtf8(
        lang == AppLanguage::english ? en.data() : es.data(),
        static_cast<qsizetype>(lang == AppLanguage::english ? en.size() : es.size()));
}

}  // namespace

// The initial tab is clamped because m_tab is later used as an index into guideTabs() without a
// further check. The scheduler's callback must not run during the initializer list: refresh()
// follows pointers that the build methods below set.
InteractiveGuideSheet::InteractiveGuideSheet(RegionContext& ctx, QWidget* parent)
    : QWidget(parent),
      m_vm(ctx.vm),
      m_scheduler(new widgets::RefreshScheduler([this] { refresh(); }, this)),
      m_tab(clampGuideTab(ctx.vm.guideInitialTab())) {
    setObjectName(QStringLiteral("guide"));
    setMinimumSize(kMinimumSize);
    sheets::fillWithWindowSurface(*this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    buildHeader(*outer);
    buildTabStrip(*outer);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("guide.scroll"));
    // The content follows the viewport's width, so its labels wrap to fit it. This matters because
    // the horizontal scroll bar is switched off, and wider content could not be reached.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sheets::fillWithWindowSurface(*scroll->viewport());
    auto* content = new sheets::ScrollContent;
    content->setObjectName(QStringLiteral("guide.content"));
    sheets::fillWithWindowSurface(*content);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(kContentPadding, kContentPadding, kContentPadding, kContentPadding);
    column->setSpacing(kContentSpacing);
    // Body and navigation go into the scrolled column, so the previous and next buttons move with
    // the text, while the header and the tab strip stay in place above the scroll area.
    buildBody(*column, content);
    buildNavigation(*column, content);
    // Takes up the spare height when the viewport is taller than the content, so the body and the
    // navigation row stay together at the top.
    column->addStretch(1);
    // The content already has its layout here; QScrollArea expects that before setWidget(), which
    // also makes the scroll area the owner of the content.
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    // Language and type scale are the two values refresh() reads from the view model, and these
    // are their two signals. A new input read in refresh() needs its signal added here, or the
    // sheet would keep showing the old value.
    m_scheduler->watch(&m_vm, &ZorvaneViewModel::languageWillChange,
                       &ZorvaneViewModel::uiScaleWillChange);
    // Comes after the build methods because it uses the widgets they create. This first call also
    // builds the chips and steps of the initial tab.
    refresh();
}

InteractiveGuideSheet::~InteractiveGuideSheet() = default;

void InteractiveGuideSheet::buildHeader(QVBoxLayout& outer) {
    auto* header = new widgets::CardFrame(this);
    header->setObjectName(QStringLiteral("guide.header"));
    header->setFill(colour(ZorvPalette::cardSurface()));
    header->setInset(kHeaderPadH, kHeaderPadV);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kHeaderSpacing);
    m_headerSymbol = new widgets::SymbolIcon("book.and.wrench.fill", kHeaderSymbolPixels, header);
    m_headerSymbol->setObjectName(QStringLiteral("guide.symbol"));
    m_headerSymbol->setTint(colour(ZorvPalette::guideAmber()));
    auto* titles = new QVBoxLayout;
    titles->setSpacing(kTitleSpacing);
    m_title = makeLabel(QStringLiteral("guide.title"), colour(ZorvPalette::textPrimary()), header);
    m_subtitle =
        makeLabel(QStringLiteral("guide.subtitle"), colour(ZorvPalette::textMuted()), header);
    titles->addWidget(m_title);
    titles->addWidget(m_subtitle);
    m_close = sheets::makeCloseButton(kClosePixels, QStringLiteral("guide.close"), header);
    // The sheet does not close itself; it passes the click on as a signal, and whoever presents
    // the sheet acts on it.
    connect(m_close, &QAbstractButton::clicked, this, &InteractiveGuideSheet::dismissRequested);
    row->addWidget(m_headerSymbol);
    // The titles take the stretch, which gives them the spare width and keeps the close button at
    // the far end of the row.
    row->addLayout(titles, 1);
    row->addWidget(m_close);
    outer.addWidget(header);

    auto* divider = new QFrame(this);
    divider->setObjectName(QStringLiteral("guide.divider"));
    divider->setFixedHeight(1);
    // The line is nothing but the widget's background: one pixel high and filled with the Window
    // colour set below. Without automatic filling that colour would not be painted.
    divider->setAutoFillBackground(true);
    QPalette palette = divider->palette();
    palette.setColor(QPalette::Window, colour(ZorvPalette::border()));
    divider->setPalette(palette);
    outer.addWidget(divider);
}

void InteractiveGuideSheet::buildTabStrip(QVBoxLayout& outer) {
    auto* strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("guide.tabs"));
    sheets::fillWithWindowSurface(*strip);
    auto* flow = new widgets::FlowLayout(kStripSpacing, strip);
    flow->setContentsMargins(kStripPadH, kStripPadV, kStripPadH, kStripPadV);
    widgets::ButtonLook normal;
    normal.fill = colour(ZorvPalette::cardSurface());
    normal.outline = colour(ZorvPalette::border());
    normal.outlineWidth = 1;
    normal.text = colour(ZorvPalette::textSecondary());
    widgets::ButtonLook selected;
    selected.fill = colour(ZorvPalette::guideAmber());
    selected.outline = colour(ZorvPalette::guideAmber());
    selected.outlineWidth = 1;
    selected.text = colour(ZorvPalette::rootBackground());
    // Chips are appended in table order, so m_tabChips[i] belongs to guideTabs()[i]; refresh()
    // relies on this when it sets titles and the selected state by index.
    for (const GuideTabSpec& spec : guideTabs()) {
        auto* chip = new widgets::StudioButton(strip);
        chip->setObjectName(QStringLiteral("guide.tab.") + QString::number(spec.id));
        chip->setSymbol(std::string(spec.icon));
        chip->setPadding(kTabPadH, kTabPadV);
        chip->setRadius(kTabRadius);
        chip->setLook(normal);
        chip->setSelectedLook(selected);
        // The lambda keeps its own copy of the id but reads m_tab when the click happens, so the
        // action starts from the tab shown then, not from the one shown when the chip was made.
        const int id = spec.id;
        connect(chip, &QAbstractButton::clicked, this,
                [this, id] { select(applyGuideAction(m_tab, GuideAction::chip, id).tab); });
        flow->addWidget(chip);
        m_tabChips.push_back(chip);
    }
    outer.addWidget(strip);
}

void InteractiveGuideSheet::buildBody(QVBoxLayout& column, QWidget* content) {
    auto* body = new QWidget(content);
    body->setObjectName(QStringLiteral("guide.body"));
    // The order of the two addWidget() calls below counts: media comes first and text second. The
    // pointer is kept so that refresh() can invalidate this layout after sizes change.
    m_bodyLayout = new widgets::FitLayout(
        widgets::FitWide{.spacing = kBodyWideSpacing, .vertical = Qt::AlignTop},
        widgets::FitNarrow{.spacing = kBodyNarrowSpacing, .horizontal = Qt::AlignLeft}, body);

    auto* media = new FixedHintColumn(kMediaWidth, body);
    media->setObjectName(QStringLiteral("guide.media"));
    // Preferred lets the column shrink below its hint of 340 and also grow, as it must when it
    // takes the full width above the text.
    media->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto* mediaColumn = new NonExpandingColumn(media);
    mediaColumn->setContentsMargins(0, 0, 0, 0);
    mediaColumn->setSpacing(kMediaSpacing);
    m_picture = new sheets::PictureFrame(0, kPictureHeight, kPictureRadius, media);
    m_picture->setObjectName(QStringLiteral("guide.picture"));
    m_picture->setStroke(colour(ZorvPalette::guideAmber()), kPictureStroke);
    mediaColumn->addWidget(m_picture);

    auto* controls = new widgets::CardFrame(media);
    controls->setObjectName(QStringLiteral("guide.controls"));
    controls->setFill(colour(ZorvPalette::cardSurface()));
    controls->setRadius(kCardRadius);
    controls->setInset(kControlsPadding, kControlsPadding);
    auto* controlsColumn = new QVBoxLayout(controls);
    controlsColumn->setContentsMargins(0, 0, 0, 0);
    controlsColumn->setSpacing(kControlsSpacing);
    auto* label = new QHBoxLayout;
    label->setSpacing(kLabelSymbolSpacing);
    // The 13 is a starting size. The constructor's closing refresh() replaces it with the pixel
    // size of the badge font, so the symbol grows and shrinks with the title beside it.
    m_controlsSymbol = new widgets::SymbolIcon("cursorarrow.click.2", 13, controls);
    m_controlsSymbol->setTint(colour(ZorvPalette::guideAmber()));
    m_controlsTitle = makeLabel(QStringLiteral("guide.controlsTitle"),
                                colour(ZorvPalette::guideAmber()), controls);
    label->addWidget(m_controlsSymbol, 0, Qt::AlignTop);
    label->addWidget(m_controlsTitle, 1);
    controlsColumn->addLayout(label);
    // The holder stays empty here. rebuildTabContent() fills it and empties it again for another
    // tab, while the card and its title around it are kept.
    m_chipsHolder = new QWidget(controls);
    m_chipsHolder->setObjectName(QStringLiteral("guide.controlChips"));
    m_chipsLayout = new widgets::FlowLayout(kControlsSpacing, m_chipsHolder);
    m_chipsLayout->setContentsMargins(0, 0, 0, 0);
    controlsColumn->addWidget(m_chipsHolder);
    mediaColumn->addWidget(controls);
    m_bodyLayout->addWidget(media);

    auto* text = new QWidget(body);
    text->setObjectName(QStringLiteral("guide.text"));
    auto* textColumn = new QVBoxLayout(text);
    textColumn->setContentsMargins(0, 0, 0, 0);
    textColumn->setSpacing(kTextSpacing);
    m_headline =
        makeLabel(QStringLiteral("guide.headline"), colour(ZorvPalette::textPrimary()), text);
    m_summary =
        makeLabel(QStringLiteral("guide.summary"), colour(ZorvPalette::textSecondary()), text);
    // Like the chips' holder, this one outlives tab changes; the step cards inside it are
    // replaced.
    m_stepsHolder = new QWidget(text);
    m_stepsHolder->setObjectName(QStringLiteral("guide.steps"));
    m_stepsLayout = new QVBoxLayout(m_stepsHolder);
    m_stepsLayout->setContentsMargins(0, 0, 0, 0);
    m_stepsLayout->setSpacing(kStepsSpacing);
    textColumn->addWidget(m_headline);
    textColumn->addWidget(m_summary);
    textColumn->addWidget(m_stepsHolder);
    m_bodyLayout->addWidget(text);
    column.addWidget(body);
}

void InteractiveGuideSheet::buildNavigation(QVBoxLayout& column, QWidget* content) {
    // The two equal stretches put the spare width on both sides of the counter. Next and start are
    // neighbours in the row, and as refresh() hides one of them, the other takes that place.
    auto* row = new QHBoxLayout;
    m_previous = new QPushButton(content);
    m_previous->setObjectName(QStringLiteral("guide.previous"));
    widgets::stylePushButton(*m_previous, widgets::PushKind::bordered,
                             colour(ZorvPalette::primaryBlue()));
    connect(m_previous, &QPushButton::clicked, this,
            [this] { select(applyGuideAction(m_tab, GuideAction::previous).tab); });
    m_counter = new QLabel(content);
    m_counter->setObjectName(QStringLiteral("guide.counter"));
    setTextColour(*m_counter, colour(ZorvPalette::textMuted()));
    m_next = new QPushButton(content);
    m_next->setObjectName(QStringLiteral("guide.next"));
    widgets::stylePushButton(*m_next, widgets::PushKind::prominent,
                             colour(ZorvPalette::primaryBlue()));
    connect(m_next, &QPushButton::clicked, this,
            [this] { select(applyGuideAction(m_tab, GuideAction::next).tab); });
    m_start = new QPushButton(content);
    m_start->setObjectName(QStringLiteral("guide.start"));
    widgets::stylePushButton(*m_start, widgets::PushKind::prominent,
                             colour(ZorvPalette::verifiedEmerald()));
    connect(m_start, &QPushButton::clicked, this, [this] {
        // Start is the one action here whose dismiss result is looked at; the tab in that result
        // is ignored, so m_tab stays as it is when the sheet is left.
        if (applyGuideAction(m_tab, GuideAction::start).dismiss) emit dismissRequested();
    });
    row->addWidget(m_previous);
    row->addStretch(1);
    row->addWidget(m_counter);
    row->addStretch(1);
    row->addWidget(m_next);
    row->addWidget(m_start);
    column.addLayout(row);
}

// The new tab must be stored before refresh(), which compares m_tab with m_builtTab to decide on a
// rebuild. A tab already shown returns early, so its widgets are kept.
void InteractiveGuideSheet::select(int tab) {
    if (tab == m_tab) return;
    m_tab = tab;
    refresh();
}

// Makes the widgets but leaves chip and step texts empty, apart from the step numbers; refresh()
// fills them right after. m_tab must lie within the table, since the span does not check its
// index.
void InteractiveGuideSheet::rebuildTabContent() {
    // A new tab is a new sequence of chips and steps: they are made afresh.
    const GuideTabSpec& spec = guideTabs()[static_cast<std::size_t>(m_tab)];
    // Deleting a frame also deletes the label inside it, and Qt takes the frame out of its layout.
    // The entries hold dangling pointers until clear(). Direct deletion works here because the
    // clicked button that led to this call is never among these widgets.
    for (Chip& chip : m_chips) delete chip.frame;
    m_chips.clear();
    // The Spanish list sets the count, and refresh() reads the English list with the same indexes,
    // so a shorter English list would be read past its end. The same holds for the steps below.
    for (std::size_t i = 0; i < spec.highlightedButtonsES.size(); ++i) {
        auto* frame = new widgets::CardFrame(m_chipsHolder);
        frame->setObjectName(QStringLiteral("guide.control.") + QString::number(i));
        frame->setFill(colour(ZorvPalette::guideAmber(), kChipFillOpacity));
        frame->setRadius(kChipRadius);
        frame->setStroke(colour(ZorvPalette::guideAmber()), kChipStroke);
        frame->setInset(kChipPadH, kChipPadV);
        // Fixed in both directions keeps a chip at the size its text and inset need, so it is not
        // stretched.
        frame->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        auto* row = new QHBoxLayout(frame);
        row->setContentsMargins(0, 0, 0, 0);
        auto* text = new QLabel(frame);
        text->setObjectName(frame->objectName() + QStringLiteral(".text"));
        setTextColour(*text, colour(ZorvPalette::textPrimary()));
        row->addWidget(text);
        m_chipsLayout->addWidget(frame);
        m_chips.push_back(Chip{frame, text});
    }
    for (Step& step : m_steps) delete step.card;
    m_steps.clear();
    for (std::size_t i = 0; i < spec.stepsES.size(); ++i) {
        auto* card = new widgets::CardFrame(m_stepsHolder);
        card->setObjectName(QStringLiteral("guide.step.") + QString::number(i));
        card->setFill(colour(ZorvPalette::cardSurface()));
        card->setRadius(kCardRadius);
        card->setStroke(colour(ZorvPalette::border()));
        card->setInset(kStepPadding, kStepPadding);
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(kStepSpacing);
        auto* number = new NumberBadge(card);
        number->setObjectName(card->objectName() + QStringLiteral(".number"));
        setTextColour(*number, colour(ZorvPalette::rootBackground()));
        // Shown numbers start at 1 while object names start at 0: the first card is "guide.step.0"
        // and its badge reads "1".
        number->setText(QString::fromStdString(std::to_string(i + 1)));
        auto* text = makeLabel(card->objectName() + QStringLiteral(".text"),
                               colour(ZorvPalette::textPrimary()), card);
        row->addWidget(number, 0, Qt::AlignTop);
        row->addWidget(text, 1, Qt::AlignTop);
        m_stepsLayout->addWidget(card);
        // A child made under a parent already on screen starts hidden, and a hidden card takes no
        // space in the layout. Showing it at once lets the steps be measured with it.
        card->show();
        m_steps.push_back(Step{card, number, text});
    }
    // A tab without a loadable image gets an empty picture and a hidden frame, so the previous
    // tab's picture does not linger and the controls card moves up into its place.
    const std::optional<QImage> picture = gui::image(spec.mediaAsset);
    m_picture->setPicture(picture ? *picture : QImage());
    m_picture->setVisible(picture.has_value());
    // Records what the widgets now stand for, so later refreshes of the same tab only rewrite
    // texts and fonts.
    m_builtTab = m_tab;
}

void InteractiveGuideSheet::refresh() {
    const AppLanguage lang = m_vm.language();
    const ZorvTypeScale scale = m_vm.typeScale();
    const QFont heading = widgets::studioFont(scale, TextStyle::heading);
    const QFont badge = widgets::studioFont(scale, TextStyle::badge);
    const QFont control = widgets::studioFont(scale, TextStyle::control);
    const QFont reading = widgets::studioFont(scale, TextStyle::reading);

    setFontIfChanged(*m_title, heading);
    m_title->setTextIfChanged(kGuideTexts.title.qIn(lang));
    setFontIfChanged(*m_subtitle, badge);
    m_subtitle->setTextIfChanged(kGuideTexts.subtitle.qIn(lang));
    m_close->setTexts(QString(), kGuideTexts.close.qIn(lang));

    const auto tabs = guideTabs();
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        widgets::StudioButton& chip = *m_tabChips[i];
        setFontIfChanged(chip, control);
        chip.setTexts(pick(tabs[i].tabTitleES, tabs[i].tabTitleEN, lang));
        // The selected chip is found by id, but the content below is found by index. Both name the
        // same tab because entry k of the table has id k.
        chip.setSelected(tabs[i].id == m_tab);
    }

    // Must come before the loops over m_chips and m_steps. Afterwards their lengths match the
    // lists of spec; with the former tab's widgets, the indexes could run past the new lists.
    if (m_builtTab != m_tab) rebuildTabContent();
    const GuideTabSpec& spec = tabs[static_cast<std::size_t>(m_tab)];
    setFontIfChanged(*m_controlsTitle, badge);
    m_controlsTitle->setTextIfChanged(kGuideTexts.controlsTitle.qIn(lang));
    // QFont::pixelSize() gives -1 for a font sized in points, so this line depends on studioFont()
    // setting its size in pixels.
    m_controlsSymbol->setPixelSize(badge.pixelSize());
    for (std::size_t i = 0; i < m_chips.size(); ++i) {
        setFontIfChanged(*m_chips[i].text, badge);
        m_chips[i].text->setText(
            pick(spec.highlightedButtonsES[i], spec.highlightedButtonsEN[i], lang));
    }
    setFontIfChanged(*m_headline, heading);
    m_headline->setTextIfChanged(pick(spec.headlineES, spec.headlineEN, lang));
    setFontIfChanged(*m_summary, reading);
    m_summary->setTextIfChanged(pick(spec.summaryES, spec.summaryEN, lang));
    for (std::size_t i = 0; i < m_steps.size(); ++i) {
        setFontIfChanged(*m_steps[i].number, control);
        setFontIfChanged(*m_steps[i].text, reading);
        m_steps[i].text->setTextIfChanged(pick(spec.stepsES[i], spec.stepsEN[i], lang));
    }

    const GuideNavigation navigation = guideNavigation(m_tab);
    sheets::setPushLabel(*m_previous, "chevron.left", kGuideTexts.previous.qIn(lang), control,
                         colour(ZorvPalette::primaryBlue()));
    m_previous->setEnabled(navigation.previousEnabled);
    setFontIfChanged(*m_counter, control);
    m_counter->setText(QString::fromStdString(navigation.counter));
    sheets::setPushLabel(*m_next, "chevron.right", kGuideTexts.next.qIn(lang), control,
                         QColor(Qt::white));
    sheets::setPushLabel(*m_start, "checkmark.circle.fill", kGuideTexts.start.qIn(lang), control,
                         QColor(Qt::white));
    // Both visibilities come from the same flag with opposite signs, so exactly one of next and
    // start is offered.
    m_next->setVisible(!navigation.showsStart);
    m_start->setVisible(navigation.showsStart);
    // New texts, fonts, cards or a hidden picture can change what both columns need. Invalidating
    // makes the layout drop its remembered sizes and measure them again.
    m_bodyLayout->invalidate();
}

}  // namespace zorv
