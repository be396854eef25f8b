#include "offscreen_render.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QLayout>
#include <QPainter>
#include <QSaveFile>
#include <QWidget>
#include <utility>

#include "refresh_scheduler.h"

namespace zorv::widgets {
namespace {

// A refresh may mark another region (a row that grew relayouts its parent), and what
// a refresh posts (a layout's queued show of a new child) arrives a round later; a
// bounded number of rounds settles every chain the windows have.
constexpr int kFlushRounds = 32;

// Counts the events delivered while a round runs. A round outside an event loop
// delivers only posted events, so a round that delivered none found the queue empty.
class DeliveryCounter : public QObject {
public:
    DeliveryCounter() { QCoreApplication::instance()->installEventFilter(this); }
    ~DeliveryCounter() override {
        if (QCoreApplication::instance() != nullptr)
            QCoreApplication::instance()->removeEventFilter(this);
    }
    int takeCount() { return std::exchange(m_count, 0); }

protected:
    bool eventFilter(QObject*, QEvent*) override {
        ++m_count;
        return false;
    }

private:
    int m_count = 0;
};

}  // namespace

void flushPendingUpdates(QWidget& widget) {
    if (QCoreApplication::instance() == nullptr) return;
    DeliveryCounter delivered;
    for (int round = 0; round < kFlushRounds; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // Done once a round ran no refresh and found nothing more posted: the events the
        // last refresh posted were delivered by the round after it.
        if (delivered.takeCount() == 0 && RefreshScheduler::pendingCount() == 0) break;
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

QByteArray renderViewSnapshotPNGData(QWidget& widget, int width, int height, double pixelRatio) {
    if (width <= 0 || height <= 0 || pixelRatio <= 0) return {};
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
    if (picture.isNull()) return {};

    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG")) return {};
    return encoded;
}

bool renderViewSnapshotPNG(QWidget& widget, const QString& path, int width, int height,
                           double pixelRatio) {
    const QByteArray encoded = renderViewSnapshotPNGData(widget, width, height, pixelRatio);
    if (encoded.isEmpty()) return false;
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
