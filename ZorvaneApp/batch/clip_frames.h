#pragma once

#include "frame_stream.h"

class QWidget;

namespace zorv::batch {

inline constexpr std::size_t kClipFrameBytes = 1920 * 1080 * 4;

// Hosts `widget` at 1440×810 and captures it as one 1920×1080 premultiplied RGBA frame
// into `frame` (resized to 8,294,400 bytes). A capture without an image gives zeros.
void renderStudioFrame(QWidget& widget, FrameBytes& frame);
SharedFrame renderStudioFrame(QWidget& widget);

// Runs the main loop for `ms` milliseconds: what is queued meanwhile, such as the
// engines' echoes, is delivered before a capture.
void spinMainLoop(int ms);

}  // namespace zorv::batch
