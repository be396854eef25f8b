#pragma once

#include <QImage>
#include <QWidget>

namespace zorv::windows {

// The studio's picture, aspect-fitted, at most 460 wide, in a rounded outlined frame.
class HeroImage : public QWidget {
    Q_OBJECT

public:
    HeroImage(QImage picture, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, 0}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // Where the picture is drawn inside the widget.
    QRectF pictureRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
};

}  // namespace zorv::windows
