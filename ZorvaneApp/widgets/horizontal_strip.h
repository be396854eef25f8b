#pragma once

#include <QScrollArea>

namespace zorv::widgets {

// A horizontal scroll strip without indicators: its content keeps its natural width
// and the full height, and vertical wheel steps scroll it sideways.
class HorizontalStrip : public QScrollArea {
    Q_OBJECT

public:
    explicit HorizontalStrip(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace zorv::widgets
