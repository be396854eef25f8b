#pragma once

#include <QColor>
#include <QWidget>

#include "shape_cache.h"

class QHBoxLayout;
class QVBoxLayout;

namespace zorv::widgets {

// A filled, rounded (or capsule) shape with an optional outline, its layout inset:
// the cards, pills, chips and banners of the windows.
class CardFrame : public QWidget {
    Q_OBJECT

public:
    explicit CardFrame(QWidget* parent = nullptr);

    void setFill(const QColor& fill);
    const QColor& fill() const { return m_fill; }
    void setRadius(double radius);
    void setCapsule(bool capsule);
    void setStroke(const QColor& colour, double width = 1.0);
    const QColor& strokeColour() const { return m_stroke; }
    // Children sit this far inside the shape.
    void setInset(int horizontal, int vertical);
    // The card's layout, with no margins of its own beyond the inset.
    QHBoxLayout* makeRow(int spacing);
    QVBoxLayout* makeColumn(int spacing);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_fill = Qt::transparent;
    QColor m_stroke = Qt::transparent;
    double m_strokeWidth = 0;
    double m_radius = 0;
    bool m_capsule = false;
    int m_insetH = 0;
    int m_insetV = 0;
    ShapeCache m_shape;
};

}  // namespace zorv::widgets
