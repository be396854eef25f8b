/*
 * Draws a button by hand as a row of picture, symbol and text on a rounded shape. The setters
 * store state and ask for a new layout, a repaint or both. contentSize turns that state into a
 * size for the size hints and the paint alike, so the drawn row matches the space asked of the
 * layout. The text's width and its laid-out form are cached and checked against the current text
 * and font on each use, so changes through setText or setFont are picked up too.
 */
#include "studio_button.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "symbols.h"

namespace zorv::widgets {
namespace {

constexpr double kDisabledOpacity = 0.4;

}  // namespace

StudioButton::StudioButton(QWidget* parent) : QAbstractButton(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void StudioButton::setSymbol(const std::string& name, int pixels) {
    // The property check lets the first call through even when it matches the defaults, so an
    // empty name still sets the property.
    if (name == m_symbol && pixels == m_symbolPixels && property("symbol").isValid()) return;
    m_symbol = name;
    m_symbolPixels = pixels;
    setProperty("symbol", QString::fromStdString(name));
    updateGeometry();
    update();
}

void StudioButton::setPicture(const QImage& picture, int box) {
    m_picture = picture;
    // The paint compares only sizes before reusing the scaled copy, so a new picture of the same
    // size would otherwise show the old one.
    m_scaledPicture = QImage();
    m_pictureBox = picture.isNull() ? 0 : box;
    updateGeometry();
    update();
}

void StudioButton::setPadding(int horizontal, int vertical) {
    if (horizontal == m_padH && vertical == m_padV) return;
    m_padH = horizontal;
    m_padV = vertical;
    updateGeometry();
}

void StudioButton::setSpacing(int spacing) {
    if (spacing == m_spacing) return;
    m_spacing = spacing;
    updateGeometry();
}

void StudioButton::setRadius(double radius) {
    m_radius = radius;
    update();
}

void StudioButton::setCapsule(bool capsule) {
    m_capsule = capsule;
    update();
}

void StudioButton::setLook(const ButtonLook& look) {
    if (look == m_look) return;
    m_look = look;
    update();
}

void StudioButton::setSelectedLook(const ButtonLook& look) {
    if (look == m_selectedLook) return;
    m_selectedLook = look;
    update();
}

void StudioButton::setSelected(bool selected) {
    if (selected == m_selected) return;
    m_selected = selected;
    update();
}

void StudioButton::setElided(bool elided) {
    m_elided = elided;
    // Preferred lets a layout shrink the button down to minimumSizeHint; Fixed holds it at its
    // size hint.
    setSizePolicy(elided ? QSizePolicy::Preferred : QSizePolicy::Fixed, QSizePolicy::Fixed);
    updateGeometry();
}

void StudioButton::setTexts(const QString& label, const QString& tooltip) {
    setText(label);
    if (toolTip() != tooltip) setToolTip(tooltip);
    const QString name = label.isEmpty() ? tooltip : label;
    if (accessibleName() != name) setAccessibleName(name);
}

const ButtonLook& StudioButton::currentLook() const { return m_selected ? m_selectedLook : m_look; }

int StudioButton::symbolPixels() const {
    if (m_symbol.empty()) return 0;
    if (m_symbolPixels > 0) return m_symbolPixels;
    // pixelSize() is -1 for a font set in points; the line height is used then.
    const int fontPixels = font().pixelSize();
    return fontPixels > 0 ? fontPixels : fontMetrics().height();
}

QSize StudioButton::contentSize(int textWidth) const {
    int width = 0;
    int height = 0;
    auto add = [&](int w, int h) {
        // The gap goes only between parts: a picture of 20, a symbol of 13 and a text of 40 at
        // spacing 6 give 20 + 6 + 13 + 6 + 40 = 85 before padding.
        if (width > 0) width += m_spacing;
        width += w;
        height = std::max(height, h);
    };
    if (m_pictureBox > 0) add(m_pictureBox, m_pictureBox);
    if (const int px = symbolPixels(); px > 0) add(px, px);
    if (!text().isEmpty()) add(textWidth, fontMetrics().height());
    return {width + 2 * m_padH, height + 2 * m_padV};
}

int StudioButton::textWidth() const {
    if (m_measuredWidth < 0 || m_measuredText != text() || m_measuredFont != font()) {
        m_measuredText = text();
        m_measuredFont = font();
        m_measuredWidth = fontMetrics().horizontalAdvance(m_measuredText);
    }
    return m_measuredWidth;
}

const QStaticText& StudioButton::shownText(int width) {
    if (m_staticWidth != width || m_staticSource != text() || m_staticFont != font()) {
        m_staticSource = text();
        m_staticFont = font();
        m_staticWidth = width;
        const QString shown =
            width < textWidth() ? fontMetrics().elidedText(text(), Qt::ElideRight, width) : text();
        m_staticText = QStaticText(shown);
        // Left to detect the format, QStaticText would render a label that looks like markup as
        // rich text.
        m_staticText.setTextFormat(Qt::PlainText);
        m_staticText.setPerformanceHint(QStaticText::AggressiveCaching);
        m_staticText.prepare(QTransform(), font());
    }
    return m_staticText;
}

QSize StudioButton::sizeHint() const { return contentSize(textWidth()); }

QSize StudioButton::minimumSizeHint() const {
    if (!m_elided) return sizeHint();
    // A label narrower than one M and an ellipsis keeps its own width instead of reserving more.
    return contentSize(
        std::min(textWidth(), fontMetrics().horizontalAdvance(QStringLiteral("M…"))));
}

void StudioButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (!isEnabled()) painter.setOpacity(kDisabledOpacity);
    const ButtonLook& look = currentLook();

    // The stroke sits inside the shape: inset by half the pen width.
    const double radius = m_capsule ? (height() - look.outlineWidth) / 2.0 : m_radius;
    // A capsule 30 high with an outline of 2 gets radius 14, half of the 28 left after the inset,
    // so its ends are full half circles.
    m_shape.paint(painter, rect(), look.fill, look.outline, look.outlineWidth, radius);

    // The content is centred when the button is wider than it, and its text is
    // shortened when narrower.
    const int fullText = textWidth();
    const QSize ideal = sizeHint();
    int shownWidth = fullText;
    // With an ideal width of 120, a button of 100 and a text of 70, the text gets 50: picture,
    // symbol, gaps and padding keep their size and the text takes the whole shortage, down to 0.
    if (width() < ideal.width()) shownWidth = std::max(0, fullText - (ideal.width() - width()));
    const QSize content = contentSize(shownWidth);
    double x = (width() - content.width()) / 2.0 + m_padH;
    const double midY = height() / 2.0;

    if (m_pictureBox > 0) {
        // Artwork of 200 by 100 in a box of 40 becomes 40 by 20, centred in the square, so the
        // parts after it start at the same place whatever its proportions.
        const QSize fitted =
            m_picture.size().scaled(m_pictureBox, m_pictureBox, Qt::KeepAspectRatio);
        const QRectF box(x + (m_pictureBox - fitted.width()) / 2.0, midY - fitted.height() / 2.0,
                         fitted.width(), fitted.height());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QTransform t = painter.deviceTransform();
        const double scale = t.m11();
        const bool plainScale = t.m12() == 0 && t.m21() == 0 && t.m22() == scale && scale > 0;
        if (!plainScale || fitted.isEmpty()) {
            painter.drawImage(box, m_picture);
        } else {
            // The picture scaled once to the pixels it covers: a smooth scale of the
            // full-size artwork on every paint cost more than the rest of the button.
            const QSize pixels = (QSizeF(fitted) * scale).toSize();
            // A fitted size of 40 by 20 at scale 2 needs 80 by 40 pixels; a move to a screen with
            // another pixel ratio changes this size and rebuilds the copy.
            if (m_scaledPicture.size() != pixels) {
                m_scaledPicture =
                    m_picture.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                m_scaledPicture.setDevicePixelRatio(scale);
            }
            painter.drawImage(box, m_scaledPicture);
        }
        x += m_pictureBox + m_spacing;
    }
    if (const int px = symbolPixels(); px > 0) {
        const QColor tint = look.symbol.isValid() ? look.symbol : look.text;
        paintSymbol(painter, QRectF(x, midY - px / 2.0, px, px), m_symbol, px, tint);
        x += px + m_spacing;
    }
    if (!text().isEmpty()) {
        painter.setFont(font());
        painter.setPen(look.text);
        const int lineHeight = fontMetrics().height();
        // drawStaticText takes the text's top left corner, not its baseline, so half the line
        // height centres it.
        painter.drawStaticText(QPointF(x, midY - lineHeight / 2.0), shownText(shownWidth));
    }
}

}  // namespace zorv::widgets
