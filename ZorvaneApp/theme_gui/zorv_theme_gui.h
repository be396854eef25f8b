#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <optional>
#include <string_view>

#include "theme/zorv_color.h"
#include "theme/zorv_type_scale.h"

namespace zorv::gui {

// The family every text of the windows is set in; the rounded design is its bold cut.
inline constexpr const char* kFontFamily = "Inter";

QColor toQColor(const ZorvColor& colour);

// A font of the type scale; sizes are pixels, as the windows lay out in pixels.
QFont toQFont(const ZorvFontSpec& spec);

// The named image of the application's resources, in the media loader's lookup
// order; a file that exists but does not decode counts as missing.
std::optional<QImage> image(std::string_view named);

// The About artwork, else the running application's window icon, else none.
std::optional<QImage> appIconPreview();

}  // namespace zorv::gui
