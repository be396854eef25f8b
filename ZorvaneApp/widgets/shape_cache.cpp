/*
 * Paints a rounded rectangle either as paths or from a cached image of it. The image is used only
 * where the painter maps logical units to device pixels by a whole factor, so the copy lands pixel
 * for pixel; elsewhere the paths are drawn directly and the cache is left as it was. Both routes
 * use the same drawing function and so share one geometry.
 */
#include "shape_cache.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace zorv::widgets {
namespace {

// The whole-number scale the painter maps to device pixels with, or 0 when it
// rotates, shears, scales by a fraction or lands between pixels: a copy would blur
// there, so the shape is drawn directly.
int wholeScale(const QPainter& painter, const QRect& area) {
    const QTransform t = painter.deviceTransform();
    if (t.m12() != 0 || t.m21() != 0 || t.m11() != t.m22()) return 0;
    const double scale = t.m11();
    // A factor of 2 passes, while 1.5 and 9 do not; the ceiling of 8 also bounds the size of the
    // cached image.
    if (scale < 1 || scale > 8 || scale != std::floor(scale)) return 0;
    const QPointF origin = t.map(QPointF(area.topLeft()));
    if (origin.x() != std::floor(origin.x()) || origin.y() != std::floor(origin.y())) return 0;
    return static_cast<int>(scale);
}

}  // namespace

void paintRoundedShape(QPainter& painter, const QRectF& area, const QColor& fill,
                       const QColor& stroke, double strokeWidth, double radius) {
    const double inset = strokeWidth / 2.0;
    // A pen is centred on its path, so a width of 2 moves the path in by 1 and the stroke's outer
    // edge meets the area's edge.
    const QRectF shape = area.adjusted(inset, inset, -inset, -inset);
    QPainterPath path;
    if (radius > 0) {
        path.addRoundedRect(shape, radius, radius);
    } else {
        path.addRect(shape);
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (fill.alpha() > 0) painter.fillPath(path, fill);
    if (strokeWidth > 0 && stroke.alpha() > 0) {
        painter.setPen(QPen(stroke, strokeWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    }
    painter.restore();
}

void ShapeCache::paint(QPainter& painter, const QRect& area, const QColor& fill,
                       const QColor& stroke, double strokeWidth, double radius) {
    const bool filled = fill.alpha() > 0;
    const bool stroked = strokeWidth > 0 && stroke.alpha() > 0;
    if (area.isEmpty() || (!filled && !stroked)) return;
    const int scale = wholeScale(painter, area);
    if (scale == 0) {
        paintRoundedShape(painter, area, fill, stroke, strokeWidth, radius);
        return;
    }
    // The position is not compared, so a shape that only moved reuses its image; the null check
    // covers the first paint.
    if (m_picture.isNull() || m_size != area.size() || m_scale != scale || m_fill != fill ||
        m_stroke != stroke || m_strokeWidth != strokeWidth || m_radius != radius) {
        m_size = area.size();
        m_scale = scale;
        m_fill = fill;
        m_stroke = stroke;
        m_strokeWidth = strokeWidth;
        m_radius = radius;
        m_picture = QImage(m_size * scale, QImage::Format_ARGB32_Premultiplied);
        // An area of 100 by 30 at scale 2 gets 200 by 60 pixels; the ratio lets the shape be drawn
        // and the image placed in logical units.
        m_picture.setDevicePixelRatio(scale);
        m_picture.fill(Qt::transparent);
        QPainter picture(&m_picture);
        paintRoundedShape(picture, QRectF(QPointF(0, 0), QSizeF(m_size)), fill, stroke, strokeWidth,
                          radius);
    }
    painter.drawImage(area.topLeft(), m_picture);
}

}  // namespace zorv::widgets
