#pragma once

// The sheets' fixed texts are TextPairs, shared with the windows.
#include "studio_text.h"
