/*
 * Builds the pieces the sheets share: the scrolling page, the header row, labels with symbols, a
 * rounded picture, a labelled check box and a failure line. A sheet calls setUpSheet() once, fills
 * the returned column, and later calls the restyle, sync and label functions on each refresh.
 * Several of those compare the wanted state with what the widget already holds, some of it kept in
 * dynamic properties, so repeating a refresh with unchanged values costs little. The widgets made
 * here belong to their Qt parents, and the returned structs hold plain pointers to them.
 */
#include "sheet_parts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScrollArea>
#include <algorithm>

#include "studio_fonts.h"
#include "symbol_icon.h"
#include "symbols.h"
#include "theme/zorv_palette.h"

namespace zorv::sheets {

using widgets::colour;

namespace {

constexpr int kSheetInset = 24;
constexpr int kSheetSpacing = 18;
constexpr int kHeaderClosePixels = 20;
constexpr int kToggleSpacing = 8;
constexpr int kFailureInsetH = 12;
constexpr int kFailureInsetV = 8;
constexpr double kFailureRadius = 10;
constexpr double kFailureFillOpacity = 0.16;
constexpr double kFailureStrokeOpacity = 0.6;

}  // namespace

void fillWithWindowSurface(QWidget& widget) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, colour(ZorvPalette::windowSurface()));
    widget.setPalette(palette);
    // The palette colour shows only with this on, since a child widget does not paint its Window
    // colour by default.
    widget.setAutoFillBackground(true);
}

SheetPage makeSheetPage(QWidget& owner, int inset, int spacing, const QString& name) {
    auto* outer = new QVBoxLayout(&owner);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    SheetPage page;
    page.scroll = new QScrollArea(&owner);
    page.scroll->setObjectName(name + QStringLiteral(".scroll"));
    // Keeps the content as wide as the viewport, so labels wrap to the visible width. With the
    // horizontal bar off, text wider than that could not be scrolled into view.
    page.scroll->setWidgetResizable(true);
    page.scroll->setFrameShape(QFrame::NoFrame);
    page.scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    page.scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    fillWithWindowSurface(*page.scroll->viewport());
    page.content = new ScrollContent;
    page.content->setObjectName(name + QStringLiteral(".content"));
    fillWithWindowSurface(*page.content);
    page.column = new QVBoxLayout(page.content);
    page.column->setContentsMargins(inset, inset, inset, inset);
    page.column->setSpacing(spacing);
    // The content was made without a parent; setWidget() gives it to the scroll area, which
    // deletes it. Its layout is installed first, as QScrollArea expects.
    page.scroll->setWidget(page.content);
    outer->addWidget(page.scroll);
    return page;
}

SheetPage setUpSheet(QWidget& sheet, const QString& name, QSize minimum) {
    sheet.setObjectName(name);
    sheet.setMinimumSize(minimum);
    fillWithWindowSurface(sheet);
    return makeSheetPage(sheet, kSheetInset, kSheetSpacing, name);
}

widgets::WrapLabel* makeLabel(const QString& name, const QColor& colour, QWidget* parent) {
    auto* label = new widgets::WrapLabel(parent);
    label->setObjectName(name);
    label->setTextColor(colour);
    return label;
}

void setFontIfChanged(QWidget& widget, const QFont& font) {
    if (widget.font() != font) widget.setFont(font);
}

widgets::SymbolIcon* makeHeaderSymbol(const char* symbol, const QString& name, QWidget* parent) {
    auto* icon = new widgets::SymbolIcon(symbol, kHeaderSymbolPixels, parent);
    icon->setObjectName(name);
    icon->setTint(colour(ZorvPalette::primaryBlue()));
    return icon;
}

SheetHeader addSheetHeader(QVBoxLayout& column, QWidget& leading, const SheetHeaderSpec& spec) {
    // The column must already be installed on a widget, because that widget becomes the parent of
    // the labels and the close button.
    QWidget* content = column.parentWidget();
    SheetHeader header;
    auto* row = new QHBoxLayout;
    row->setSpacing(spec.spacing);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(spec.titleSpacing);
    header.title = makeLabel(spec.titleName, colour(ZorvPalette::textPrimary()), content);
    header.subtitle = makeLabel(spec.subtitleName, spec.subtitleColour, content);
    titles->addWidget(header.title);
    titles->addWidget(header.subtitle);
    row->addWidget(&leading);
    // The stretch of 1 gives the titles the spare width, which pushes the close button to the far
    // edge.
    row->addLayout(titles, 1);
    // Without a close name header.close stays null, so a caller that leaves the name empty must
    // not use it.
    if (!spec.closeName.isEmpty()) {
        header.close = makeCloseButton(kHeaderClosePixels, spec.closeName, content);
        row->addWidget(header.close);
    }
    column.addLayout(row);
    return header;
}

widgets::StudioButton* makeCloseButton(int pixels, const QString& name, QWidget* parent) {
    auto* button = new widgets::StudioButton(parent);
    button->setObjectName(name);
    button->setSymbol("xmark.circle.fill", pixels);
    button->setFont(widgets::fixedFont(pixels));
    widgets::ButtonLook look;
    look.text = colour(ZorvPalette::textMuted());
    button->setLook(look);
    return button;
}

// Font and text are compared one by one, then the icon is redrawn only if symbol, colour or size
// changed. The last drawn symbol and colour live in the button's dynamic properties. The font must
// be set in pixels: pixelSize() is -1 for a font set in points, and the icon takes its size from
// it.
void setPushLabel(QPushButton& button, const std::string& symbol, const QString& text,
                  const QFont& font, const QColor& labelColour) {
    if (button.font() != font) button.setFont(font);
    if (button.text() != text) button.setText(text);
    const QString name = QString::fromStdString(symbol);
    // On the first call the property is unset and gives an invalid colour, which differs from a
    // valid label colour and so forces a drawing.
    const QColor shownColour = button.property("symbolColour").value<QColor>();
    const int pixels = font.pixelSize();
    if (button.property("symbol").toString() == name && shownColour == labelColour &&
        button.iconSize().height() == pixels) {
        return;
    }
    button.setProperty("symbol", name);
    button.setProperty("symbolColour", labelColour);
    if (symbol.empty()) {
        button.setIcon(QIcon());
        return;
    }
    // Drawn at twice the size so the icon stays sharp in a 2x capture.
    constexpr int kOversample = 2;
    QPixmap pixmap(pixels * kOversample, pixels * kOversample);
    pixmap.fill(Qt::transparent);
    {
        // The painter lives in its own block so that it has finished before the pixmap is changed
        // and copied into the icon.
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        widgets::paintSymbol(painter, QRectF(pixmap.rect()), symbol, pixels * kOversample,
                             labelColour);
    }
    // For a 16 pixel font the pixmap is 32 by 32; a ratio of 2 makes it count as 16 by 16 in the
    // layout.
    pixmap.setDevicePixelRatio(kOversample);
    QIcon icon;
    icon.addPixmap(pixmap, QIcon::Normal);
    // Given explicitly, because QIcon would otherwise derive a greyed version for a disabled
    // button.
    icon.addPixmap(pixmap, QIcon::Disabled);
    button.setIcon(icon);
    button.setIconSize(QSize(pixels, pixels));
}

PictureFrame::PictureFrame(int width, int height, double radius, QWidget* parent)
    : QWidget(parent), m_width(width), m_height(height), m_radius(radius) {
    // A width of 0 means the frame takes what the layout offers; the height is fixed either way.
    setSizePolicy(width > 0 ? QSizePolicy::Fixed : QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (width > 0) setFixedWidth(width);
    setFixedHeight(height);
}

void PictureFrame::setPicture(const QImage& picture) {
    m_picture = picture;
    update();
}

void PictureFrame::setStroke(const QColor& colour, double width) {
    m_stroke = colour;
    m_strokeWidth = width;
    update();
}

// With no fixed width the height stands in for it, so the hint is a square that the expanding
// policy lets grow.
QSize PictureFrame::sizeHint() const { return {m_width > 0 ? m_width : m_height, m_height}; }

void PictureFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box = rect();
    QPainterPath clip;
    clip.addRoundedRect(box, m_radius, m_radius);
    if (!m_picture.isNull()) {
        // Aspect fill: scaled to cover the box, centred, the overflow clipped.
        const QSizeF scaled =
            QSizeF(m_picture.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        // A 400 by 300 picture in a 630 by 210 box is scaled by 1.575 to 630 by 472.5. The target
        // then starts at y = 105 - 236.25 = -131.25, so equal strips are cut off above and below.
        const QRectF target(box.center().x() - scaled.width() / 2,
                            box.center().y() - scaled.height() / 2, scaled.width(),
                            scaled.height());
        // The clip is dropped again by restore(), so it does not cut into the outline drawn next.
        painter.save();
        painter.setClipPath(clip);
        painter.drawImage(target, m_picture);
        painter.restore();
    }
    if (m_strokeWidth > 0) {
        // A pen is centred on its path. Moving the path in by half the width, 0.5 for a stroke of
        // 1, keeps the whole line inside the widget.
        const double inset = m_strokeWidth / 2.0;
        QPainterPath outline;
        outline.addRoundedRect(box.adjusted(inset, inset, -inset, -inset), m_radius, m_radius);
        painter.setPen(QPen(m_stroke, m_strokeWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(outline);
    }
}

LabelledToggle::LabelledToggle(const QString& name, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kToggleSpacing);
    m_box = new QCheckBox(this);
    m_box->setObjectName(name);
    m_label = new widgets::WrapLabel(this);
    m_label->setObjectName(name + QStringLiteral(".label"));
    // Routes the label's mouse events to eventFilter(), which passes a click on to the box.
    m_label->installEventFilter(this);
    row->addWidget(m_box, 0, Qt::AlignTop);
    row->addWidget(m_label, 1);
}

void LabelledToggle::sync(bool checked, bool enabled) {
    {
        // setChecked() would emit toggled(), and a slot that writes to the model would then run on
        // a mere refresh.
        const QSignalBlocker blocker(m_box);
        m_box->setChecked(checked);
    }
    m_box->setEnabled(enabled);
    m_label->setEnabled(enabled);
}

void LabelledToggle::restyle(const QFont& font) {
    // The pixel size the style sheet was built for is kept in "boxFor", so an unchanged font skips
    // setting the sheet again.
    if (m_label->font() == font && m_box->property("boxFor").toInt() == font.pixelSize()) return;
    m_label->setFont(font);
    m_box->setProperty("boxFor", font.pixelSize());
    const int box = font.pixelSize();
    // Centres the box on the first text line. With a 13 pixel font whose line is 17 high the lift
    // is (17 - 13) / 2 = 2, and the sheet below gets a radius of max(3, 2) = 3 and a border of
    // max(1, 1) = 1. The lower bounds keep both visible at small sizes.
    const int lift = std::max(0, (QFontMetrics(font).height() - box) / 2);
    // The dark palette leaves the default box nearly invisible: an outlined box that
    // fills with the accent when on.
    m_box->setStyleSheet(
        QStringLiteral("QCheckBox{spacing:0px;padding-top:%1px;}"
                       "QCheckBox::indicator{width:%2px;height:%2px;border-radius:%3px;"
                       "border:%4px solid %5;background:%6;}"
                       "QCheckBox::indicator:checked{background:%7;border-color:%7;}"
                       "QCheckBox::indicator:disabled{border-color:%8;}"
                       "QCheckBox::indicator:checked:disabled{background:%8;border-color:%8;}")
            .arg(lift)
            .arg(box)
            .arg(std::max(3, box / 5))
            .arg(std::max(1, box / 12))
            .arg(colour(ZorvPalette::textMuted()).name(),
                 colour(ZorvPalette::windowSurface()).name(),
                 colour(ZorvPalette::primaryBlue()).name(), colour(ZorvPalette::border()).name()));
}

bool LabelledToggle::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_label && event->type() == QEvent::MouseButtonRelease && m_box->isEnabled()) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // click() acts like a press on the box itself, so toggled() is emitted, unlike in sync().
        if (mouse->button() == Qt::LeftButton) m_box->click();
    }
    return QWidget::eventFilter(watched, event);
}

SheetFailureNote::SheetFailureNote(const QString& name, QWidget* parent)
    : widgets::CardFrame(parent) {
    setObjectName(name);
    setRadius(kFailureRadius);
    setFill(colour(ZorvPalette::alertCrimson(), kFailureFillOpacity));
    setStroke(colour(ZorvPalette::alertCrimson(), kFailureStrokeOpacity));
    setInset(kFailureInsetH, kFailureInsetV);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_label = new widgets::WrapLabel(this);
    m_label->setObjectName(name + QStringLiteral(".text"));
    m_label->setTextColor(colour(ZorvPalette::textPrimary()));
    m_label->setSelectable(true);
    row->addWidget(m_label, 1);
    setVisible(false);
}

// No failure and a failure with empty text come to the same: the stored text is empty,
// hasFailure() is false and the line is hidden.
void SheetFailureNote::record(const std::optional<std::string>& failure) {
    m_text = failure ? QString::fromStdString(*failure) : QString();
    m_label->setTextIfChanged(m_text);
    setVisible(!m_text.isEmpty());
}

void SheetFailureNote::restyle(const QFont& font) {
    if (m_label->font() != font) m_label->setFont(font);
}

}  // namespace zorv::sheets
