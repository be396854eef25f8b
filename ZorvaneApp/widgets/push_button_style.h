#pragma once

#include <QColor>

class QPushButton;

namespace zorv::widgets {

enum class PushKind {
    bordered,   // tinted text on a faint tinted fill, tinted outline
    prominent,  // filled with the tint, white text unless a label colour is given
};

// Styles a push button of the sheets and the empty state in the standard button font.
void stylePushButton(QPushButton& button, PushKind kind, const QColor& tint,
                     const QColor& labelColour = {});

}  // namespace zorv::widgets
