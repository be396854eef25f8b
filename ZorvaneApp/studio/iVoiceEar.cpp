// Gives the interface a home for its meta-object code.
#include "iVoiceEar.h"
