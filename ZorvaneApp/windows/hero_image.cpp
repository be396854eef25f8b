/*
 * Paints one image centred in the widget, with rounded corners and an outline. sizeHint() and
 * heightForWidth() ask the layout for a box in the picture's proportions, and pictureRect() fits
 * the picture again into the size really granted, so it stays undistorted in a box of another
 * shape.
 */
#include "hero_image.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "studio_fonts.h"
#include "theme/zorv_palette.h"

namespace zorv::windows {
namespace {

constexpr int kHeroMaxWidth = 460;
constexpr double kHeroRadius = 16;

}  // namespace

HeroImage::HeroImage(QImage picture, QWidget* parent)
    : QWidget(parent), m_picture(std::move(picture)) {
    setObjectName(QStringLiteral("emptyState.hero"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QSize HeroImage::sizeHint() const {
    const int width = std::min(kHeroMaxWidth, m_picture.width());
    return {width, heightForWidth(width)};
}

int HeroImage::heightForWidth(int width) const {
    if (m_picture.isNull() || m_picture.width() == 0) return 0;
    // The smallest bound wins, so a small picture asks for no more than its own width. A 920x460
    // picture offered 600 gives 460, and a height of 460 * 460 / 920 = 230.
    const int shown = std::min({width, kHeroMaxWidth, m_picture.width()});
    return shown * m_picture.height() / m_picture.width();
}

QRectF HeroImage::pictureRect() const {
    const QSize fitted =
        m_picture.size().scaled(std::min(width(), kHeroMaxWidth), height(), Qt::KeepAspectRatio);
    return {(width() - fitted.width()) / 2.0, (height() - fitted.height()) / 2.0,
            static_cast<double>(fitted.width()), static_cast<double>(fitted.height())};
}

void HeroImage::paintEvent(QPaintEvent*) {
    if (m_picture.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box = pictureRect();
    QPainterPath clip;
    clip.addRoundedRect(box, kHeroRadius, kHeroRadius);
    painter.save();
    painter.setClipPath(clip);
    painter.drawImage(box, m_picture);
    // Drops the clip, which would otherwise trim the outline's edge.
    painter.restore();
    painter.setPen(QPen(widgets::colour(ZorvPalette::border()), 1));
    QPainterPath outline;
    // Half a pixel inwards keeps the 1-wide stroke inside the box.
    outline.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), kHeroRadius, kHeroRadius);
    painter.drawPath(outline);
}

}  // namespace zorv::windows
