#pragma once

#include "theme/zorv_color.h"

namespace zorv::ZorvPalette {

// The thirteen colours of the dark theme. Each is made once, on first read.
const ZorvColor& rootBackground();
const ZorvColor& windowSurface();
const ZorvColor& cardSurface();
const ZorvColor& cardSurfaceElevated();
const ZorvColor& border();
const ZorvColor& primaryBlue();
const ZorvColor& dramaticGold();
const ZorvColor& verifiedEmerald();
const ZorvColor& alertCrimson();
const ZorvColor& guideAmber();
const ZorvColor& textPrimary();
const ZorvColor& textSecondary();
const ZorvColor& textMuted();

}  // namespace zorv::ZorvPalette
