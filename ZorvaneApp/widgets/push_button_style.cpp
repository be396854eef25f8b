/*
 * Builds the style sheet of a QPushButton from one tint and an optional label colour. The shades
 * for hover, pressed and disabled are derived from the tint by opacity or brightness, so a caller
 * needs no colour per state.
 */
#include "push_button_style.h"

#include <QPushButton>

#include "studio_fonts.h"

namespace zorv::widgets {
namespace {

// The opacity multiplies the colour's own alpha: alpha 0.5 at opacity 0.6 is written as 0.300.
QString rgba(const QColor& c, double opacity = 1.0) {
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(QString::number(c.alphaF() * opacity, 'f', 3));
}

}  // namespace

void stylePushButton(QPushButton& button, PushKind kind, const QColor& tint,
                     const QColor& labelColour) {
    button.setFont(buttonFont());
    button.setCursor(Qt::PointingHandCursor);
    QString sheet;
    if (kind == PushKind::bordered) {
        const QColor text = labelColour.isValid() ? labelColour : tint;
        sheet = QStringLiteral(
                    "QPushButton{color:%1;background:%2;border:1px solid %3;border-radius:6px;"
                    "padding:5px 12px;}"
                    "QPushButton:hover{background:%4;}QPushButton:pressed{background:%5;}"
                    "QPushButton:disabled{color:%6;border-color:%7;}")
                    .arg(rgba(text), rgba(tint, 0.14), rgba(tint, 0.6), rgba(tint, 0.22),
                         rgba(tint, 0.3), rgba(text, 0.4), rgba(tint, 0.25));
    } else {
        const QColor text = labelColour.isValid() ? labelColour : QColor(Qt::white);
        // Padding of 6 and 13 without a border equals the bordered kind's 5 and 12 plus its 1px
        // border, so both kinds take the same room for the same label.
        sheet = QStringLiteral(
                    "QPushButton{color:%1;background:%2;border:none;border-radius:6px;"
                    "padding:6px 13px;}"
                    "QPushButton:hover{background:%3;}QPushButton:pressed{background:%4;}"
                    "QPushButton:disabled{color:%5;background:%6;}")
                    .arg(rgba(text), rgba(tint), rgba(tint.lighter(112)), rgba(tint.darker(115)),
                         rgba(text, 0.5), rgba(tint, 0.4));
    }
    // Setting a sheet makes Qt restyle the button, so an equal one is skipped.
    if (button.styleSheet() != sheet) button.setStyleSheet(sheet);
}

}  // namespace zorv::widgets
