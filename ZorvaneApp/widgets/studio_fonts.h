#pragma once

#include <QColor>
#include <QFont>

#include "theme/zorv_color.h"
#include "theme/zorv_type_scale.h"

namespace zorv::widgets {

// The scaled text styles of the windows; `small` and `smallBold` are base 11.
enum class TextStyle { heading, reading, readingBold, control, caption, badge, small, smallBold };

// The font spec of `style` at `scale`, rounded as the type scale rounds.
ZorvFontSpec studioFontSpec(const ZorvTypeScale& scale, TextStyle style);

// Inter at the scaled pixel size of `style`.
QFont studioFont(const ZorvTypeScale& scale, TextStyle style);

// Inter at a size that ignores the text zoom.
QFont fixedFont(int pixels, ZorvFontSpec::Weight weight = ZorvFontSpec::Weight::regular);

// The standard push-button font: Inter 13 px, regular.
QFont buttonFont();

// A length given in points at the text zoom, in whole pixels: the windows scale the
// room a scrolling list keeps as they scale its text.
int scaledLength(const ZorvTypeScale& scale, double points);

// A palette colour as a QColor, optionally at an opacity ("X at 0.14").
QColor colour(const ZorvColor& value, double opacity = 1.0);

}  // namespace zorv::widgets
