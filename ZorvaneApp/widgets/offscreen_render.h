#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

class QWidget;

namespace zorv::widgets {

// Delivers the queued refreshes, what they post in turn (a layout's queued show of a
// child added during a refresh) and both layout passes, until a round ran no refresh
// and found nothing more posted (a bounded number of rounds). No timers and no input run: a capture
// shows exactly the state the caller left.
void flushPendingUpdates(QWidget& widget);

// Makes `widget` a top-level window that never shows on screen, at exactly `size`,
// and flushes it.
void hostOffscreen(QWidget& widget, const QSize& size);

// Hosts `widget` at width × height and writes what it shows as a PNG to `path`,
// atomically: on any failure nothing is written and no temporary file stays.
// `pixelRatio` 2 renders twice as many pixels per side. Returns whether the file was
// written.
bool renderViewSnapshotPNG(QWidget& widget, const QString& path, int width, int height,
                           double pixelRatio = 1.0);

// The same picture as PNG bytes, for a caller that writes the file itself; empty on
// any failure.
QByteArray renderViewSnapshotPNGData(QWidget& widget, int width, int height,
                                     double pixelRatio = 1.0);

// The layout size of a clip frame, and the frame itself.
inline constexpr QSize kFrameLayoutSize{1440, 810};
inline constexpr QSize kFrameSize{1920, 1080};

// Hosts `widget` at the frame layout size and paints it, scaled by 4/3, into a
// 1920×1080 premultiplied RGBA image (7680 bytes per row).
QImage renderFrame(QWidget& widget);
void renderFrame(QWidget& widget, QImage& image);

}  // namespace zorv::widgets
