#include "clip_frames.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <algorithm>

#include "offscreen_render.h"

namespace zorv::batch {
namespace {

constexpr qsizetype kFrameRowBytes = 1920 * 4;
// 1440×810 layout points onto 1920×1080 pixels.
constexpr double kFrameScale = 4.0 / 3.0;
constexpr const char* kBackingStoreSkipName = "zorv-backing-store-skip";

// A frame is painted by render() alone; the hidden window's own backing store is never
// seen, yet every change would repaint the whole window into it once more when its
// update request is delivered. This filter drops those requests for a frame's view.
class BackingStoreSkip : public QObject {
public:
    explicit BackingStoreSkip(QWidget& view) : QObject(&view) {
        setObjectName(kBackingStoreSkipName);
        view.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        return event->type() == QEvent::UpdateRequest;
    }
};

void skipBackingStore(QWidget& view) {
    // Found by name: the class has no meta-object of its own to search by.
    if (view.findChild<QObject*>(kBackingStoreSkipName, Qt::FindDirectChildrenOnly) == nullptr)
        new BackingStoreSkip(view);
}

}  // namespace

void renderStudioFrame(QWidget& widget, FrameBytes& frame) {
    frame.resize(kClipFrameBytes);
    // Painted straight into the frame's bytes: no image to allocate and copy per frame.
    QImage image(frame.data(), widgets::kFrameSize.width(), widgets::kFrameSize.height(),
                 kFrameRowBytes, QImage::Format_RGBA8888_Premultiplied);
    if (image.isNull() || image.bytesPerLine() != kFrameRowBytes) {
        std::fill(frame.begin(), frame.end(), 0);
        return;
    }
    skipBackingStore(widget);
    widgets::hostOffscreen(widget, widgets::kFrameLayoutSize);
    // The same painting as widgets::renderFrame, which makes a new image each time.
    image.fill(0);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.scale(kFrameScale, kFrameScale);
    widget.render(&painter);
}

SharedFrame renderStudioFrame(QWidget& widget) {
    auto frame = std::make_shared<FrameBytes>();
    renderStudioFrame(widget, *frame);
    return frame;
}

void spinMainLoop(int ms) {
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(
            QEventLoop::AllEvents, static_cast<int>(std::max<qint64>(deadline.remainingTime(), 0)));
}

}  // namespace zorv::batch
