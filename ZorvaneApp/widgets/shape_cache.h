#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

class QPainter;

namespace zorv::widgets {

// Fills and outlines a rounded rectangle filling `area`, the stroke inside the shape
// (inset by half the pen width). `radius` 0 gives square corners.
void paintRoundedShape(QPainter& painter, const QRectF& area, const QColor& fill,
                       const QColor& stroke, double strokeWidth, double radius);

// One widget's rounded background, rasterised once and copied on every later paint
// until its size, colours, radius or the painter's scale change. Antialiased paths
// are the costliest part of painting a window of buttons and cards; a copy is cheap.
class ShapeCache {
public:
    void paint(QPainter& painter, const QRect& area, const QColor& fill, const QColor& stroke,
               double strokeWidth, double radius);

private:
    QImage m_picture;
    QSize m_size;
    QColor m_fill;
    QColor m_stroke;
    double m_strokeWidth = -1;
    double m_radius = -1;
    int m_scale = 0;
};

}  // namespace zorv::widgets
