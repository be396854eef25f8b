#include "offscreen_render.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QLayout>
#include <QPainter>
#include <QSaveFile>
#include <QWidget>

#include "refresh_scheduler.h"

namespace zorv::widgets {
namespace {

// A refresh may mark another region (a row that grew relayouts its parent); a few
// rounds settle every chain the windows have.
constexpr int kFlushRounds = 16;

}  // namespace

void flushPendingUpdates(QWidget& widget) {
    for (int round = 0; round < kFlushRounds; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (RefreshScheduler::pendingCount() == 0) break;
    }
    // The layouts of a widget that was just resized may not have posted yet.
    if (widget.layout() != nullptr) widget.layout()->activate();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

void hostOffscreen(QWidget& widget, const QSize& size) {
    if (widget.parentWidget() != nullptr) widget.setParent(nullptr);
    widget.setAttribute(Qt::WA_DontShowOnScreen, true);
    widget.setFixedSize(size);
    widget.show();
    flushPendingUpdates(widget);
}

bool renderViewSnapshotPNG(QWidget& widget, const QString& path, int width, int height,
                           double pixelRatio) {
    if (width <= 0 || height <= 0 || pixelRatio <= 0) return false;
    hostOffscreen(widget, QSize(width, height));

    QImage picture;
    if (pixelRatio == 1.0) {
        picture = widget.grab().toImage();
    } else {
        picture = QImage(QSize(qRound(width * pixelRatio), qRound(height * pixelRatio)),
                         QImage::Format_ARGB32_Premultiplied);
        if (!picture.isNull()) {
            picture.setDevicePixelRatio(pixelRatio);
            picture.fill(Qt::transparent);
            QPainter painter(&picture);
            widget.render(&painter);
        }
    }
    if (picture.isNull()) return false;

    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG") || encoded.isEmpty()) return false;

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (file.write(encoded) != encoded.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

void renderFrame(QWidget& widget, QImage& image) {
    hostOffscreen(widget, kFrameLayoutSize);
    image = QImage(kFrameSize, QImage::Format_RGBA8888_Premultiplied);
    if (image.isNull()) return;
    image.fill(0);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.scale(4.0 / 3.0, 4.0 / 3.0);
    widget.render(&painter);
}

QImage renderFrame(QWidget& widget) {
    QImage image;
    renderFrame(widget, image);
    return image;
}

}  // namespace zorv::widgets
