/*
 * Paints a rounded or capsule background behind a row or column of children. The setters store
 * values and request a repaint, and paintEvent reads them together. The inset is kept in the
 * widget's own margins, so it applies whether it is set before or after the layout is made.
 */
#include "card_frame.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace zorv::widgets {

CardFrame::CardFrame(QWidget* parent) : QWidget(parent) {}

void CardFrame::setFill(const QColor& fill) {
    if (fill == m_fill) return;
    m_fill = fill;
    update();
}

void CardFrame::setRadius(double radius) {
    m_radius = radius;
    update();
}

void CardFrame::setCapsule(bool capsule) {
    m_capsule = capsule;
    update();
}

void CardFrame::setStroke(const QColor& colour, double width) {
    if (colour == m_stroke && width == m_strokeWidth) return;
    m_stroke = colour;
    m_strokeWidth = width;
    update();
}

void CardFrame::setInset(int horizontal, int vertical) {
    m_insetH = horizontal;
    m_insetV = vertical;
    setContentsMargins(horizontal, vertical, horizontal, vertical);
}

QHBoxLayout* CardFrame::makeRow(int spacing) {
    // Passing the card as parent installs the layout on it. A widget holds one layout, so call
    // either makeRow or makeColumn, and only once.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    return row;
}

QVBoxLayout* CardFrame::makeColumn(int spacing) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

void CardFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Worked out at each paint so that a capsule follows its height: 32 pixels with a stroke of 2
    // give a radius of 15.
    const double radius = m_capsule ? (height() - m_strokeWidth) / 2.0 : m_radius;
    m_shape.paint(painter, rect(), m_fill, m_stroke, m_strokeWidth, radius);
}

}  // namespace zorv::widgets
