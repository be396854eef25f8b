#pragma once

// The content classes of the six sheets, for those that present any of them (the
// window's presenter, the batch modes).

#include "about_sheet.h"
#include "ai_studio_sheet.h"
#include "drm_rescue_sheet.h"
#include "drm_rescue_values.h"
#include "interactive_guide_sheet.h"
#include "mic_permission_sheet.h"
#include "spatial_room_sheet.h"
