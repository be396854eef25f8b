#include "clip_frames.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <algorithm>
#include <cstring>

#include "offscreen_render.h"

namespace zorv::batch {
namespace {

constexpr qsizetype kFrameRowBytes = 1920 * 4;

}  // namespace

void renderStudioFrame(QWidget& widget, FrameBytes& frame) {
    frame.resize(kClipFrameBytes);
    QImage image;
    widgets::renderFrame(widget, image);
    if (image.isNull() || image.bytesPerLine() != kFrameRowBytes ||
        image.sizeInBytes() < static_cast<qsizetype>(kClipFrameBytes)) {
        std::fill(frame.begin(), frame.end(), 0);
        return;
    }
    std::memcpy(frame.data(), image.constBits(), kClipFrameBytes);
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
