#pragma once

class QApplication;

namespace zorv::widgets {

// The application's look: the Fusion style on a dark palette made of the theme's
// colours, and Inter 13 px as the default font. The program and the batch modes both
// call it right after making their QApplication.
void applyStudioStyle(QApplication& application);

}  // namespace zorv::widgets
