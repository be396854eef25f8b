/*
 * Shows one widget in a borderless scroll area without bars, which the wheel scrolls sideways. The
 * strip takes its height from the content's size hint, so a layout request on the content makes
 * the strip announce its own hints as changed to the layout around it.
 */
#include "horizontal_strip.h"

#include <QEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace zorv::widgets {

HorizontalStrip::HorizontalStrip(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    viewport()->setAutoFillBackground(false);
}

QSize HorizontalStrip::sizeHint() const {
    const QWidget* content = widget();
    if (content == nullptr) return QScrollArea::sizeHint();
    return {content->sizeHint().width(), content->sizeHint().height()};
}

QSize HorizontalStrip::minimumSizeHint() const {
    const QWidget* content = widget();
    if (content == nullptr) return QScrollArea::minimumSizeHint();
    // Width 0 lets a parent squeeze the strip below its content, which then scrolls; the height is
    // still held.
    return {0, content->sizeHint().height()};
}

void HorizontalStrip::wheelEvent(QWheelEvent* event) {
    const QPoint delta = event->angleDelta();
    const int steps = delta.x() != 0 ? delta.x() : delta.y();
    QScrollBar* bar = horizontalScrollBar();
    // An ordinary wheel notch reports 120 and so moves 60 pixels; the scroll bar clamps the value
    // at both ends.
    bar->setValue(bar->value() - steps / 2);
    event->accept();
}

bool HorizontalStrip::eventFilter(QObject* watched, QEvent* event) {
    // The content's preferred height is the strip's height; QScrollArea already
    // filters its content's events.
    if (watched == widget() && event->type() == QEvent::LayoutRequest) updateGeometry();
    return QScrollArea::eventFilter(watched, event);
}

}  // namespace zorv::widgets
