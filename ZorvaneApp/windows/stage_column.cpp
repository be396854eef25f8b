/*
 * Lays out and paints the scrolling column with the stage card above the dialogue card. View-model
 * changes reach StageColumn::refresh(), which styles the controls, decides whether the canvas, the
 * picture panel or neither is shown, and rebuilds the thumbnails when the panel list changes.
 * Resizes and layout requests instead reach fitStage(), which takes height from the stage or turns
 * the scroll bar on. Both paths share m_shown and m_stageGive, the height the stage currently
 * gives up, and applyStageHeight() puts these two into effect.
 */
#include "stage_column.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextLayout>
#include <QVBoxLayout>
#include <unordered_map>

#include "card_frame.h"
#include "dialogue_panel.h"
#include "fit_layout.h"
#include "horizontal_strip.h"
#include "model/l10n.h"
#include "refresh_scheduler.h"
#include "relativity_canvas.h"
#include "studio_button.h"
#include "studio_fonts.h"
#include "symbol_icon.h"
#include "symbols.h"
#include "theme/zorv_media_paths.h"
#include "theme/zorv_palette.h"
#include "wrap_label.h"
#include "zorv_theme_gui.h"

namespace zorv::windows {
namespace {

struct Texts {
    const char* stripES = "Tira de Viñetas (1..4)";
    const char* stripEN = "Panel Strip (1..4)";
    const char* loopES = "Clip de Video (Loop)";
    const char* loopEN = "Video Clip (Loop)";
    const char* canvas = "Canvas";
    const char* recapES = "Resumen 10s";
    const char* recapEN = "10s Recap";
    const char* newTakeES = "Nueva Toma (MCP)";
    const char* newTakeEN = "New Take (MCP)";
    const char* loopLabelES = "Clip Loop · Foto Ancla";
    const char* loopLabelEN = "Video Loop · Anchor Lock";
    const char* takeES = "Toma ";
    const char* takeEN = "Take ";
    const char* pagesES = "Pág. ";
    const char* pagesEN = "Pg. ";
    // The banner close's accessible name; it has no hover help of its own.
    const char* closeNameES = "Cerrar";
    const char* closeNameEN = "Close";
};
constexpr Texts kTexts;

namespace P = ZorvPalette;
using widgets::ButtonLook;
using widgets::colour;

constexpr int kZoomMilliseconds = 2200;
constexpr int kOverlayInset = 12;
// A caption may take this many lines at most; the rest is cut with an ellipsis so the overlay
// cannot climb over the picture.
constexpr int kCaptionLines = 2;

QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

// Decoded pictures by resource folder and name, misses included: a theater step must
// not read a JPEG from disk.
const QImage* panelImage(const std::string& name) {
    // Entries are never erased, and the map does not move its elements when it grows, so the
    // pointers handed out stay valid for the rest of the run. There is no lock: call it from one
    // thread only.
    static std::unordered_map<std::string, std::optional<QImage>> cache;
    // The separator keeps folder and name apart: without it, folder "ab" with name "c" and folder
    // "a" with name "bc" would share one key.
    const std::string key = ZorvMediaLoader::resourceRoot().string() + '\n' + name;
    auto found = cache.find(key);
    if (found == cache.end()) found = cache.emplace(key, gui::image(name)).first;
    return found->second ? &*found->second : nullptr;
}

// `image` scaled to cover `box` (aspect kept, centred), then zoomed about the centre.
QRectF coverRect(const QSizeF& image, const QRectF& box, double zoom) {
    // A 1600 x 900 picture in a 58 x 34 box needs the larger of the factors 0.036 and 0.038, so it
    // becomes about 60.4 x 34 and sticks out about 1.2 on the left and right. Callers must set a
    // clip before drawing.
    const QSizeF covered = image.scaled(box.size(), Qt::KeepAspectRatioByExpanding) * zoom;
    return {box.center().x() - covered.width() / 2, box.center().y() - covered.height() / 2,
            covered.width(), covered.height()};
}

// At most `lines` lines of `text` wrapped at `width`, the last one shortened when cut.
QStringList wrappedLines(const QString& text, const QFont& font, double width, int lines) {
    // `lines` must be at least 1, since the cut happens when the result holds lines - 1 entries.
    // With 2, the first line is taken as wrapped and the second is given all the remaining text,
    // which elidedText() returns whole if it fits.
    QStringList result;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // At least one pixel, since a very narrow stage can make the width zero or negative.
        line.setLineWidth(std::max(1.0, width));
        if (result.size() == lines - 1) {
            // The rest starts at this line and runs to the end of the text, not just to the end of
            // the line; only then can the ellipsis show that something was cut. simplified() also
            // turns line breaks into spaces, so it stays a single line.
            const QString rest = text.mid(line.textStart());
            result.append(QFontMetricsF(font).elidedText(rest.simplified(), Qt::ElideRight, width));
            break;
        }
        result.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return result;
}

widgets::StudioButton* actionButton(QWidget* parent, const QString& name, const char* symbol) {
    auto* button = new widgets::StudioButton(parent);
    button->setObjectName(name);
    button->setSymbol(symbol);
    button->setPadding(9, 6);
    button->setRadius(8);
    return button;
}

// The scrolled content of the column. Its minimum is left to the scroll area's
// height-for-width at the real width: the width-free minimum would be that of the
// narrowest arrangement of every row, and would make the column scroll for nothing.
class ColumnBody : public QWidget {
public:
    QSize minimumSizeHint() const override { return {0, 0}; }
};

}  // namespace

// One panel in the thumbnail strip: the picture when found, "Take n" over its pages.
class ThumbnailButton : public QAbstractButton {
public:
    explicit ThumbnailButton(QWidget* parent) : QAbstractButton(parent) {
        // Fixed in both directions: the button is exactly its sizeHint(), which is why
        // setContent() must report every change that affects that hint.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setCursor(Qt::PointingHandCursor);
    }

    // A theater step only moves the highlight, which must not relayout the window.
    void setContent(const QImage* picture, const QString& take, const QString& pages,
                    const QFont& takeFont, const QFont& pagesFont, bool highlighted) {
        // These are the values sizeHint() depends on. Comparing the picture by pointer is enough,
        // as panelImage() returns the same address for the same cached entry.
        const bool resized = picture != m_picture || take != m_take || pages != m_pages ||
                             takeFont != m_takeFont || pagesFont != m_pagesFont;
        if (!resized && highlighted == m_highlighted) return;
        m_picture = picture;
        m_take = take;
        m_pages = pages;
        m_takeFont = takeFont;
        m_pagesFont = pagesFont;
        m_highlighted = highlighted;
        setProperty("highlighted", highlighted);
        // paintEvent() draws m_take itself and never reads text(); the text serves as the button's
        // accessible name.
        setText(take);
        // A highlight alone skips this and only repaints.
        if (resized) updateGeometry();
        update();
    }
    bool isHighlighted() const { return m_highlighted; }

    QSize sizeHint() const override {
        const QFontMetrics take(m_takeFont);
        const QFontMetrics pages(m_pagesFont);
        const int textWidth =
            std::max(take.horizontalAdvance(m_take), pages.horizontalAdvance(m_pages));
        const int textHeight = take.height() + 1 + pages.height();
        // With a picture and 40 pixels of text, the width is 12 + 64 + 40 = 116; without one it is
        // 52. In height, the 34 of the picture wins over a text block of 28, giving 46 with the
        // insets.
        const int pictureWidth = m_picture ? kPictureWidth + kSpacing : 0;
        const int height = std::max(m_picture ? kPictureHeight : 0, textHeight);
        return {2 * kInset + pictureWidth + textWidth, 2 * kInset + height};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The thicker highlight is drawn inward: the outline is inset by half the pen, 0.75 for a
        // pen of 1.5, so it stays within the widget and the size need not change.
        const double stroke = m_highlighted ? 1.5 : 1.0;
        const QRectF shape =
            QRectF(rect()).adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
        QPainterPath chrome;
        chrome.addRoundedRect(shape, 8, 8);
        painter.fillPath(chrome, colour(P::windowSurface()));
        painter.setPen(
            QPen(m_highlighted ? colour(P::dramaticGold()) : colour(P::border()), stroke));
        painter.drawPath(chrome);

        double x = kInset;
        const double middle = height() / 2.0;
        if (m_picture) {
            const QRectF box(x, middle - kPictureHeight / 2.0, kPictureWidth, kPictureHeight);
            QPainterPath clip;
            clip.addRoundedRect(box, 6, 6);
            // The covering picture is larger than its box, so the clip is needed, and restore()
            // must lift it before the texts are drawn beside the picture.
            painter.save();
            painter.setClipPath(clip);
            painter.drawImage(coverRect(m_picture->size(), box, 1.0), *m_picture);
            painter.restore();
            x += kPictureWidth + kSpacing;
        }
        const QFontMetricsF take(m_takeFont);
        const QFontMetricsF pages(m_pagesFont);
        // The gap of 1 between the two lines is the one sizeHint() counts; change both together.
        const double top = middle - (take.height() + 1 + pages.height()) / 2;
        painter.setFont(m_takeFont);
        painter.setPen(m_highlighted ? colour(P::dramaticGold()) : colour(P::textPrimary()));
        // The text may run up to the right edge, so the right inset serves as slack for the
        // rounding between whole-pixel and fractional font metrics.
        painter.drawText(QRectF(x, top, width() - x, take.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, m_take);
        painter.setFont(m_pagesFont);
        painter.setPen(colour(P::textMuted()));
        painter.drawText(QRectF(x, top + take.height() + 1, width() - x, pages.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, m_pages);
    }

private:
    // sizeHint() and paintEvent() both build on these four values, so the measured size and the
    // drawing stay in step.
    static constexpr int kInset = 6;
    static constexpr int kSpacing = 6;
    static constexpr int kPictureWidth = 58;
    static constexpr int kPictureHeight = 34;
    // Borrowed from the panelImage() cache and never deleted here; null means no picture was
    // found.
    const QImage* m_picture = nullptr;
    QString m_take;
    QString m_pages;
    QFont m_takeFont;
    QFont m_pagesFont;
    bool m_highlighted = false;
};

// ---- panel stage

PanelStage::PanelStage(QWidget* parent) : QWidget(parent) {
    setObjectName("stage.panel");
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QEasingCurve easeInOut(QEasingCurve::BezierSpline);
    // The usual ease-in-out curve: the zoom starts and ends slowly.
    easeInOut.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    m_zoomAnimation.setEasingCurve(easeInOut);
    m_zoomAnimation.setDuration(kZoomMilliseconds);
    // The animation only moves m_zoom; paintEvent() reads it, so the rest of the content stays
    // untouched while the zoom runs.
    connect(&m_zoomAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) {
                m_zoom = value.toDouble();
                update();
            });
}

void PanelStage::setContent(Content content, bool animate) {
    const double target = content.videoLoop ? panelZoom(StageDisplayMode::videoLoop)
                                            : panelZoom(StageDisplayMode::comicStrip);
    // A theater step often keeps the panel: nothing to repaint then.
    if (m_hasContent && content == m_content) return;
    // Must be worked out before the new content is moved into m_content, as must the asset
    // comparison below; afterwards there is no old value left to compare with.
    const bool zoomChanges = content.videoLoop != m_content.videoLoop;
    // Looked up here, not in every paint: the lookup reads the file system.
    if (!m_hasContent || content.assetName != m_content.assetName)
        m_picture = panelImage(content.assetName);
    m_content = std::move(content);
    setFixedHeight(m_content.height);
    // When content changes without a change of zoom, neither branch runs if `animate` is set. A
    // zoom already under way then continues, for example while a new caption arrives.
    if (animate && m_hasContent && zoomChanges) {
        m_zoomAnimation.stop();
        // Starts from the zoom on screen and not from the other mode's final value, so switching
        // back halfway turns around without a jump.
        m_zoomAnimation.setStartValue(m_zoom);
        m_zoomAnimation.setEndValue(target);
        m_zoomAnimation.start();
    } else if (!animate || !m_hasContent) {
        // A fresh stage shows the final state at once.
        m_zoomAnimation.stop();
        m_zoom = target;
    }
    m_hasContent = true;
    update();
}

// Stores the height in m_content as well as on the widget. The next setContent() with the same
// height then still compares equal and is skipped.
void PanelStage::setBoxHeight(int height) {
    if (height == m_content.height) return;
    m_content.height = height;
    setFixedHeight(height);
    update();
}

void PanelStage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF box = rect();
    QPainterPath shape;
    shape.addRoundedRect(box, 12, 12);
    painter.save();
    // Picture, gradient and texts are all cut to the rounded shape; the border is drawn after the
    // clip is lifted.
    painter.setClipPath(shape);

    if (const QImage* picture = m_picture) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(coverRect(picture->size(), box, m_zoom), *picture);
    } else {
        painter.fillRect(box, colour(P::rootBackground()));
    }

    // The caption layer at the bottom, on its gradient.
    const double inner = box.width() - 2 * kOverlayInset;
    const QFontMetricsF titleMetrics(m_content.titleFont);
    const QFontMetricsF captionMetrics(m_content.captionFont);
    const QStringList captionLines =
        wrappedLines(m_content.caption, m_content.captionFont, inner, kCaptionLines);
    // The title row also holds the loop label, which uses the caption font, so the taller of the
    // two fonts sets its height.
    const double titleHeight = std::max(titleMetrics.height(), captionMetrics.height());
    const double captionHeight = captionLines.size() * captionMetrics.height();
    // Measured first because the layer is anchored at the bottom. With a title row of 16 and two
    // caption lines of 14, it is 24 + 16 + 3 + 28 = 71 high and starts at 169 in a box of 240.
    const double overlayHeight = 2 * kOverlayInset + titleHeight + 3 + captionHeight;
    const QRectF overlay(0, box.height() - overlayHeight, box.width(), overlayHeight);
    QLinearGradient fade(overlay.topLeft(), overlay.bottomLeft());
    fade.setColorAt(0, colour(P::rootBackground(), 0));
    fade.setColorAt(1, colour(P::rootBackground(), 0.88));
    painter.fillRect(overlay, fade);

    double y = overlay.top() + kOverlayInset;
    // The title's right limit, moved left when a loop label is present. In a box 400 wide it
    // starts at 388; a label of 100 with a symbol of 12 begins at 270, so the title ends at 262
    // and has 250 instead of 376.
    double titleRight = overlay.right() - kOverlayInset;
    if (!m_content.loopLabel.isEmpty()) {
        // Needs a font whose size was set in pixels: Qt returns -1 here for one set in points.
        const int symbolPixels = m_content.captionFont.pixelSize();
        const double labelWidth = captionMetrics.horizontalAdvance(m_content.loopLabel);
        const double left = titleRight - labelWidth - 6 - symbolPixels;
        const QColor gold = colour(P::dramaticGold());
        widgets::paintSymbol(painter, QRectF(left, y, symbolPixels, titleHeight), "film.fill",
                             symbolPixels, gold);
        painter.setFont(m_content.captionFont);
        painter.setPen(gold);
        // The extra pixel is slack for rounding, so the last letter is not clipped.
        painter.drawText(QRectF(left + symbolPixels + 6, y, labelWidth + 1, titleHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, m_content.loopLabel);
        titleRight = left - 8;
    }
    // A label wider than the box would make this negative; zero leaves the title no room instead.
    const double titleWidth = std::max(0.0, titleRight - kOverlayInset);
    painter.setFont(m_content.titleFont);
    painter.setPen(colour(P::textPrimary()));
    painter.drawText(QRectF(kOverlayInset, y, titleWidth, titleHeight),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(m_content.title, Qt::ElideRight, titleWidth));
    y += titleHeight + 3;
    painter.setFont(m_content.captionFont);
    painter.setPen(colour(P::textSecondary()));
    for (const QString& line : captionLines) {
        painter.drawText(QRectF(kOverlayInset, y, inner, captionMetrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, line);
        y += captionMetrics.height();
    }
    // Ends the rounded clip, which would otherwise cut into the border drawn next.
    painter.restore();

    const double stroke = m_content.videoLoop ? 1.5 : 1.0;
    // The border lies half its width inside the box, and its radius shrinks by the same amount:
    // 11.25 for a stroke of 1.5. This keeps its outer edge on the rounded shape of 12.
    const double half = stroke / 2;
    painter.setPen(
        QPen(m_content.videoLoop ? colour(P::dramaticGold()) : colour(P::border()), stroke));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box.adjusted(half, half, -half, -half), 12 - half, 12 - half);
}

// ---- column

StageColumn::StageColumn(RegionContext& ctx, QWidget* parent) : QWidget(parent), m_vm(ctx.vm) {
    setObjectName("stageColumn");
    // The dialogue card takes the height the stage card leaves. A column too low for both
    // first lowers the stage, down to half its height, when that is enough; otherwise it
    // scrolls as a whole and keeps its foot in view, so the question field and the newest
    // answer stay in the window until the reader scrolls up. No layout of its own: the
    // parent's layout then asks this widget, not a layout around the scroll area, for its
    // height.
    auto* scroller = new QScrollArea(this);
    m_scroller = scroller;
    scroller->setObjectName("stageColumn.scroll");
    scroller->setFrameShape(QFrame::NoFrame);
    // The scroll area then sizes the body to its viewport, so the cards follow the column's width
    // and a tall window leaves spare height for the dialogue card.
    scroller->setWidgetResizable(true);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new ColumnBody;
    m_body = body;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    // The scroll area takes ownership of the body and needs its layout to be in place already.
    // setWidget() also switches the body's background filling on, so turning it off has to come
    // afterwards.
    scroller->setWidget(body);
    body->setAutoFillBackground(false);
    scroller->viewport()->setAutoFillBackground(false);
    // A card that grows or shrinks changes what the stage has to give.
    body->installEventFilter(this);
    QScrollBar* bar = scroller->verticalScrollBar();
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int maximum) {
        if (m_keepsFoot) bar->setValue(maximum);
    });
    // Remembers whether the view rests at its foot. If it stands at 120 of 120 and the range grows
    // to 200, the handler above moves it to 200; a reader who scrolled up to 50 stays at 50,
    // because the flag is then false.
    connect(bar, &QScrollBar::valueChanged, this,
            [this, bar](int value) { m_keepsFoot = value == bar->maximum(); });

    // Both cards share this look and are children of the body, not of the column itself, so they
    // scroll with it.
    auto makeCard = [body](const QString& name) {
        auto* card = new widgets::CardFrame(body);
        card->setObjectName(name);
        card->setFill(colour(P::cardSurface()));
        card->setRadius(14);
        card->setStroke(colour(P::border()), 1);
        return card;
    };
    m_stageCard = makeCard("stage.card");
    // The card's own layout: no margins beyond the inset.
    QVBoxLayout* stage = m_stageCard->makeColumn(10);
    m_stageCard->setInset(14, 14);

    // The control row: mode chips, then the two actions at the trailing end.
    auto* chips = new QWidget(m_stageCard);
    chips->setObjectName("stage.chips");
    auto* chipRow = new QHBoxLayout(chips);
    chipRow->setContentsMargins(0, 0, 0, 0);
    chipRow->setSpacing(4);
    // This helper captures by reference because it is used only inside the constructor. The click
    // handler within it outlives the constructor and so captures `this` and the mode by value.
    auto modeChip = [&](const QString& name, const char* symbol, StageDisplayMode mode) {
        auto* chip = actionButton(chips, name, symbol);
        connect(chip, &QAbstractButton::clicked, this, [this, mode] { m_vm.setStageMode(mode); });
        chipRow->addWidget(chip);
        return chip;
    };
    m_stripChip =
        modeChip("stage.mode.comicStrip", "square.grid.2x2.fill", StageDisplayMode::comicStrip);
    m_loopChip =
        modeChip("stage.mode.videoLoop", "play.rectangle.fill", StageDisplayMode::videoLoop);
    m_canvasChip =
        modeChip("stage.mode.interactiveCanvas", "atom", StageDisplayMode::interactiveCanvas);
    m_recap = actionButton(m_stageCard, "stage.recap", "bolt.shield");
    connect(m_recap, &QAbstractButton::clicked, this, [this] { m_vm.triggerTenSecondRecap(); });
    m_newTake = actionButton(m_stageCard, "stage.newTake", "camera.aperture");
    connect(m_newTake, &QAbstractButton::clicked, this,
            [this] { m_vm.requestNewTakeWithAnchor(); });
    m_controlRow = new widgets::FitLayout(
        widgets::FitWide{.spacing = 8, .stretchBefore = 1},
        widgets::FitNarrow{.spacing = 8, .rows = {{0}, {1, 2}}, .rowSpacing = 8});
    // The order sets the indices used above: the chip group is 0 and the two actions are 1 and 2.
    // The wide row stretches before index 1; the narrow one puts the chips on a line of their own.
    m_controlRow->addWidget(chips);
    m_controlRow->addWidget(m_recap);
    m_controlRow->addWidget(m_newTake);
    stage->addLayout(m_controlRow);

    m_recapBanner = new widgets::CardFrame(m_stageCard);
    m_recapBanner->setObjectName("stage.recapBanner");
    m_recapBanner->setFill(colour(P::verifiedEmerald(), 0.12));
    m_recapBanner->setRadius(10);
    m_recapBanner->setStroke(colour(P::verifiedEmerald(), 0.45), 1);
    QHBoxLayout* banner = m_recapBanner->makeRow(8);
    m_recapBanner->setInset(10, 10);
    m_recapSymbol = new widgets::SymbolIcon("bolt.shield.fill", 13, m_recapBanner);
    m_recapSymbol->setTint(colour(P::verifiedEmerald()));
    m_recapText = new widgets::WrapLabel(m_recapBanner);
    m_recapText->setObjectName("stage.recapBanner.text");
    m_recapClose = new widgets::StudioButton(m_recapBanner);
    m_recapClose->setObjectName("stage.recapBanner.close");
    m_recapClose->setSymbol("xmark", 13);
    m_recapClose->setLook(ButtonLook{.text = colour(P::textMuted())});
    // Only clears the text in the view model; the refresh that follows hides the banner.
    connect(m_recapClose, &QAbstractButton::clicked, this,
            [this] { m_vm.setRecapBannerText(std::nullopt); });
    // Top alignment keeps the symbol and the close button beside the first line when the text
    // wraps. The text alone has a stretch factor, so it gets all the spare width to wrap in.
    banner->addWidget(m_recapSymbol, 0, Qt::AlignTop);
    banner->addWidget(m_recapText, 1, Qt::AlignTop);
    banner->addWidget(m_recapClose, 0, Qt::AlignTop);
    stage->addWidget(m_recapBanner);

    m_takeNote = new widgets::CardFrame(m_stageCard);
    m_takeNote->setObjectName("stage.newTakeNote");
    m_takeNote->setFill(colour(P::dramaticGold(), 0.1));
    m_takeNote->setRadius(8);
    QHBoxLayout* note = m_takeNote->makeRow(8);
    m_takeNote->setInset(8, 8);
    m_takeSymbol = new widgets::SymbolIcon("camera.aperture", 13, m_takeNote);
    m_takeSymbol->setTint(colour(P::dramaticGold()));
    m_takeText = new widgets::WrapLabel(m_takeNote);
    m_takeText->setObjectName("stage.newTakeNote.text");
    note->addWidget(m_takeSymbol, 0, Qt::AlignVCenter);
    note->addWidget(m_takeText, 1);
    stage->addWidget(m_takeNote);

    // Canvas and panel sit in the same layout, and refresh() shows at most one of them; the hidden
    // one takes no room.
    m_canvas = new RelativityCanvasView(ctx, m_stageCard);
    stage->addWidget(m_canvas);
    m_panel = new PanelStage(m_stageCard);
    stage->addWidget(m_panel);

    // The strip measures its row of thumbnails again whenever that row changes, also when
    // the layout shows a new thumbnail only after this refresh.
    m_strip = new widgets::HorizontalStrip(m_stageCard);
    m_strip->setObjectName("stage.thumbnails");
    auto* stripContent = new QWidget;
    m_stripRow = new QHBoxLayout(stripContent);
    m_stripRow->setContentsMargins(0, 0, 0, 0);
    m_stripRow->setSpacing(8);
    // Keeps the thumbnails packed at the leading end. syncThumbnails() inserts in front of this
    // item, so it has to stay last in the row.
    m_stripRow->addStretch(1);
    m_strip->setWidget(stripContent);
    stripContent->setAutoFillBackground(false);
    stage->addWidget(m_strip);
    column->addWidget(m_stageCard);

    m_dialogueCard = makeCard("dialogue.card");
    QVBoxLayout* dialogue = m_dialogueCard->makeColumn(10);
    m_dialogueCard->setInset(14, 14);
    m_dialogue = new DialoguePanel(ctx, m_dialogueCard);
    dialogue->addWidget(m_dialogue);
    // The stretch factor gives this card all the height that the stage card does not use.
    column->addWidget(m_dialogueCard, 1);

    m_scheduler = new widgets::RefreshScheduler([this] { refresh(); }, this);
    // The book list and the selected id are both watched, since a change in either can make
    // another book, or another version of it, the current one.
    m_scheduler->watch(
        &m_vm, &ZorvaneViewModel::booksWillChange, &ZorvaneViewModel::selectedBookIdWillChange,
        &ZorvaneViewModel::stageModeWillChange, &ZorvaneViewModel::selectedPanelIndexWillChange,
        &ZorvaneViewModel::recapBannerTextWillChange,
        &ZorvaneViewModel::newTakeStatusNoteWillChange, &ZorvaneViewModel::languageWillChange,
        &ZorvaneViewModel::uiScaleWillChange);
    refresh();
}

StageColumn::~StageColumn() = default;

bool StageColumn::isControlRowWide() const { return m_controlRow->isWide(); }

// Measures the cards as they stand now, so a lowered stage counts at its lowered height;
// fitStage() adds m_stageGive back for that reason.
int StageColumn::heightForWidth(int width) const { return m_body->layout()->heightForWidth(width); }

void StageColumn::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // With no layout around it, the scroll area is placed by hand, and before fitStage(), which
    // may change its scroll bar.
    m_scroller->setGeometry(rect());
    fitStage();
}

bool StageColumn::event(QEvent* event) {
    // Arrives, among other ways, from eventFilter(), after the body's cards have changed. The
    // column has no layout to pass it to, so fitting the stage is the whole answer.
    if (event->type() == QEvent::LayoutRequest) {
        fitStage();
        return true;
    }
    return QWidget::event(event);
}

bool StageColumn::eventFilter(QObject* watched, QEvent* event) {
    // Measured once the body has laid its cards out: midway, their heights are stale.
    if (watched == m_body && event->type() == QEvent::LayoutRequest)
        QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
    // The body still receives its own event and lays out its cards; the posted one is delivered
    // only later.
    return QWidget::eventFilter(watched, event);
}

// The height before anything is given up. Callers subtract m_stageGive themselves, so taking it
// off here as well would count it twice.
int StageColumn::naturalStageHeight() const {
    switch (m_shown) {
        case StageChoice::canvas:
            return CurvatureDrawing::kMaximumHeight;
        case StageChoice::panel:
            return panelStageHeight(m_vm.uiScale());
        case StageChoice::none:
            break;
    }
    return 0;
}

void StageColumn::fitStage() {
    // Before the column has a size, the whole content would look like a deficit.
    if (height() <= 0) return;
    // What the column needs with the stage at its own height and the history at its floor,
    // at the width it has without a scroll bar.
    const int natural = m_body->layout()->heightForWidth(width()) + m_stageGive;
    // Say the column is 700 high and the cards need 780. The deficit is 80, and a stage of 300
    // with a floor of 150 can give it. On the next pass the layout measures 700, the 80 is added
    // back, and the same answer comes out, so the result does not swing back and forth.
    const int deficit = natural - height();
    const int stage = naturalStageHeight();
    // All or nothing: with the same stage, a deficit of 200 is above the 150 it can spare, so it
    // keeps its full height and the column scrolls.
    const int give = deficit > 0 && deficit <= stage - stageFloor(stage) ? deficit : 0;
    // The scroll bar is decided here, at the full width: left to the scroll area, a bar
    // once shown would be kept by the narrower rows it makes (a control row that no longer
    // fits on one line).
    const Qt::ScrollBarPolicy bar =
        natural - give <= height() ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn;
    if (bar != m_scroller->verticalScrollBarPolicy()) m_scroller->setVerticalScrollBarPolicy(bar);
    // Ends the cycle: applying a new height causes another layout request, which leads back here
    // with an unchanged result.
    if (give == m_stageGive) return;
    m_stageGive = give;
    applyStageHeight();
}

// The canvas gets its limit on every call, so it returns to its maximum when it is not the stage
// shown. The panel is set only while shown, because naturalStageHeight() speaks for the current
// choice alone.
void StageColumn::applyStageHeight() {
    m_canvas->limitDrawingHeight(CurvatureDrawing::kMaximumHeight -
                                 (m_shown == StageChoice::canvas ? m_stageGive : 0));
    if (m_shown == StageChoice::panel) m_panel->setBoxHeight(naturalStageHeight() - m_stageGive);
}

QSize StageColumn::sizeHint() const {
    const QSize body = m_body->layout()->sizeHint();
    // Uses the real width once there is one, since rows that wrap need more height at a smaller
    // width; before the first placement the layout's preferred width stands in.
    return {body.width(), heightForWidth(width() > 0 ? width() : body.width())};
}

// The order matters in the stage part: m_shown and m_stageGive have to be settled before the
// heights are applied and before the panel content, which carries its height, is put together.
void StageColumn::refresh() {
    const std::optional<BookRecord> book = m_vm.currentBook();
    const AppLanguage lang = m_vm.language();
    const ZorvTypeScale scale = m_vm.typeScale();
    const QFont badge = widgets::studioFont(scale, widgets::TextStyle::badge);
    syncControls(book);

    m_recapClose->setAccessibleName(qs(L10n::s(kTexts.closeNameES, kTexts.closeNameEN, lang)));
    const auto& recap = m_vm.recapBannerText();
    // The optional text is also the switch for the banner: no value hides it, and the label is
    // filled only when there is one. The take note below works the same way.
    m_recapBanner->setVisible(recap.has_value());
    if (recap) {
        m_recapText->setFont(badge);
        m_recapText->setTextColor(colour(P::textPrimary()));
        m_recapText->setTextIfChanged(QString::fromStdString(*recap));
        m_recapSymbol->setPixelSize(badge.pixelSize());
    }
    const auto& take = m_vm.newTakeStatusNote();
    m_takeNote->setVisible(take.has_value());
    if (take) {
        m_takeText->setFont(badge);
        m_takeText->setTextColor(colour(P::textSecondary()));
        m_takeText->setTextIfChanged(QString::fromStdString(*take));
        m_takeSymbol->setPixelSize(badge.pixelSize());
    }

    const StageDisplayMode mode = m_vm.stageMode();
    const std::optional<VisualPanelItem> panel = m_vm.currentVisualPanel();
    const StageChoice choice =
        chooseStage(mode, book && book->isScientificCanvasEnabled, panel.has_value());
    // Read before m_shown is overwritten; it tells a mode change on a visible panel from a panel
    // that is just appearing.
    const bool panelWasShown = m_shown == StageChoice::panel;
    // Another stage starts at its own height; the next placement sees what it must give.
    if (choice != m_shown) m_stageGive = 0;
    m_shown = choice;
    // Done before the stage becomes visible, so it does not first appear at an outdated height.
    applyStageHeight();
    m_canvas->setVisible(choice == StageChoice::canvas);
    m_panel->setVisible(choice == StageChoice::panel);
    // This branch reads `panel` without a check, so chooseStage() may answer panel only when told
    // that one exists.
    if (choice == StageChoice::panel) {
        const bool loop = mode == StageDisplayMode::videoLoop;
        PanelStage::Content content{
            .assetName = panel->assetName,
            .title = qs(panel->title(lang)),
            .caption = qs(loop ? panel->motionCaption(lang) : panel->caption(lang)),
            .loopLabel =
                loop ? qs(L10n::s(kTexts.loopLabelES, kTexts.loopLabelEN, lang)) : QString(),
            .titleFont = widgets::studioFont(scale, widgets::TextStyle::control),
            .captionFont = badge,
            .videoLoop = loop,
            .height = naturalStageHeight() - m_stageGive,
        };
        // Only a change of mode seen on a stage already shown zooms; a new one is final.
        m_panel->setContent(std::move(content), m_refreshedOnce && panelWasShown);
    }
    syncThumbnails(book);
    // Set last, so the first pass, run from the constructor, shows its zoom at once.
    m_refreshedOnce = true;
}

void StageColumn::syncControls(const std::optional<BookRecord>& book) {
    const AppLanguage lang = m_vm.language();
    const QFont badge = widgets::studioFont(m_vm.typeScale(), widgets::TextStyle::badge);
    const StageDisplayMode mode = m_vm.stageMode();
    auto styleChip = [&](widgets::StudioButton* chip, QString text, const ZorvColor& tint,
                         StageDisplayMode own) {
        chip->setFont(badge);
        chip->setTexts(text);
        chip->setLook(
            ButtonLook{.fill = colour(P::windowSurface()), .text = colour(P::textSecondary())});
        chip->setSelectedLook(
            ButtonLook{.fill = colour(tint), .text = colour(P::rootBackground())});
        // Each chip compares the current mode with its own, so at most one of the three is
        // selected.
        chip->setSelected(mode == own);
    };
    auto text = [lang](const char* es, const char* en) { return qs(L10n::s(es, en, lang)); };
    styleChip(m_stripChip, text(kTexts.stripES, kTexts.stripEN), P::primaryBlue(),
              StageDisplayMode::comicStrip);
    styleChip(m_loopChip, text(kTexts.loopES, kTexts.loopEN), P::dramaticGold(),
              StageDisplayMode::videoLoop);
    styleChip(m_canvasChip, kTexts.canvas, P::verifiedEmerald(),
              StageDisplayMode::interactiveCanvas);
    const bool canvasChip = book && book->isScientificCanvasEnabled;
    // Asks whether the chip would show inside its group, not whether it is on screen. isVisible()
    // would be false until the window opens and would report a change on each pass before that.
    if (canvasChip != m_canvasChip->isVisibleTo(m_canvasChip->parentWidget())) {
        m_canvasChip->setVisible(canvasChip);
        // The control row measures the chip group now, not once the group has laid itself
        // out again: otherwise the card is laid out and painted twice.
        m_canvasChip->parentWidget()->updateGeometry();
    }

    // One tint serves both parts, faint as the fill and full for the text, so each action needs
    // only a single colour.
    auto styleAction = [&](widgets::StudioButton* button, QString label, const ZorvColor& tint) {
        button->setFont(badge);
        button->setTexts(label);
        button->setLook(ButtonLook{.fill = colour(tint, 0.14), .text = colour(tint)});
    };
    styleAction(m_recap, text(kTexts.recapES, kTexts.recapEN), P::verifiedEmerald());
    styleAction(m_newTake, text(kTexts.newTakeES, kTexts.newTakeEN), P::dramaticGold());
}

// Works in two steps: the buttons are made anew only when the list of panel ids differs, and then
// every button gets its current content. A theater step therefore keeps the buttons and the scroll
// position.
void StageColumn::syncThumbnails(const std::optional<BookRecord>& book) {
    m_strip->setVisible(book.has_value());
    std::vector<std::string> ids;
    if (book) {
        for (const VisualPanelItem& panel : book->panels) ids.push_back(panel.id);
    }
    // Order counts as well: the same ids in another sequence also lead to a rebuild, which the
    // pairing by index below depends on.
    if (ids != m_thumbnailIds) {
        for (ThumbnailButton* thumbnail : m_thumbnails) {
            m_stripRow->removeWidget(thumbnail);
            // Deleted at once, so this must not run while one of these buttons is still delivering
            // its click.
            delete thumbnail;
        }
        m_thumbnails.clear();
        for (const std::string& id : ids) {
            auto* thumbnail = new ThumbnailButton(m_strip->widget());
            thumbnail->setObjectName(qs("stage.thumbnail." + id));
            // Captures the id and not the panel or its position: the panel is looked up at the
            // time of the click, and an id that is no longer in the current book does nothing.
            connect(thumbnail, &QAbstractButton::clicked, this, [this, id] {
                std::optional<BookRecord> current = m_vm.currentBook();
                if (!current) return;
                for (const VisualPanelItem& panel : current->panels) {
                    if (panel.id != id) continue;
                    const StageDisplayMode before = m_vm.stageMode();
                    m_vm.setSelectedPanelIndex(panel.index);
                    // The mode is written only when the tap really changes it, which spares a
                    // needless change.
                    if (stageModeAfterThumbnailTap(before) != before)
                        m_vm.setStageMode(stageModeAfterThumbnailTap(before));
                    return;
                }
            });
            // Goes in just before the trailing stretch: with two thumbnails already there the row
            // counts 3 items, and the new one is inserted at 2.
            m_stripRow->insertWidget(m_stripRow->count() - 1, thumbnail);
            m_thumbnails.push_back(thumbnail);
        }
        m_thumbnailIds = std::move(ids);
    }
    // Without a book the id list was empty, so the old buttons are already gone and there is
    // nothing to fill.
    if (!book) return;
    const AppLanguage lang = m_vm.language();
    const ZorvTypeScale scale = m_vm.typeScale();
    const QFont takeFont = widgets::studioFont(scale, widgets::TextStyle::badge);
    const QFont pagesFont = widgets::studioFont(scale, widgets::TextStyle::small);
    for (std::size_t i = 0; i < m_thumbnails.size(); ++i) {
        // The index is valid because the ids matched or the buttons were just rebuilt, one for
        // each panel in the same order.
        const VisualPanelItem& panel = book->panels[i];
        // For index 2 and pages 5 to 8, Spanish shows "Toma 2" over "Pág. 5-8" and English "Take
        // 2" over "Pg. 5-8".
        m_thumbnails[i]->setContent(
            panelImage(panel.assetName),
            qs(L10n::s(kTexts.takeES, kTexts.takeEN, lang)) + QString::number(panel.index),
            qs(L10n::s(kTexts.pagesES, kTexts.pagesEN, lang)) + QString::number(panel.pageStart) +
                "-" + QString::number(panel.pageEnd),
            takeFont, pagesFont,
            isThumbnailHighlighted(panel.index, m_vm.selectedPanelIndex(), m_vm.stageMode()));
    }
}

}  // namespace zorv::windows
