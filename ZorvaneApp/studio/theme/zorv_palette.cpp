/*
 * Defines one accessor per theme colour from a single macro, so each is a name and a hex value.
 * The returned references stay valid until the program ends.
 */
#include "theme/zorv_palette.h"

namespace zorv::ZorvPalette {

// Function-local statics give the one-time, thread-safe initialisation.
#define ZORV_PALETTE_COLOUR(name, hex)                           \
    const ZorvColor& name() {                                    \
        static const ZorvColor colour = ZorvColor::fromHex(hex); \
        return colour;                                           \
    }

// fromHex splits the value into bytes and divides by 255, with full opacity: 0x2B8AFF becomes
// 43/255, 138/255 and 1.
ZORV_PALETTE_COLOUR(rootBackground, 0x070708)
ZORV_PALETTE_COLOUR(windowSurface, 0x0F172A)
ZORV_PALETTE_COLOUR(cardSurface, 0x171E2B)
ZORV_PALETTE_COLOUR(cardSurfaceElevated, 0x1D2636)
ZORV_PALETTE_COLOUR(border, 0x253044)
ZORV_PALETTE_COLOUR(primaryBlue, 0x2B8AFF)
ZORV_PALETTE_COLOUR(dramaticGold, 0xD4AF37)
ZORV_PALETTE_COLOUR(verifiedEmerald, 0x10B981)
ZORV_PALETTE_COLOUR(alertCrimson, 0xEF4444)
ZORV_PALETTE_COLOUR(guideAmber, 0xF59E0B)
ZORV_PALETTE_COLOUR(textPrimary, 0xF8FAFC)
ZORV_PALETTE_COLOUR(textSecondary, 0xCBD5E1)
ZORV_PALETTE_COLOUR(textMuted, 0x94A3B8)

#undef ZORV_PALETTE_COLOUR

}  // namespace zorv::ZorvPalette
