#pragma once

#include <QString>

#include "model/app_language.h"

namespace zorv {

// The third-party notices shipped among the application's resources, read whole and
// unchanged each time it is asked for; a missing or unreadable file, or one that is
// not valid UTF-8 (or one of more than 4 MiB), gives the fixed one-line notice in `language`
// instead.
QString thirdPartyNoticesText(AppLanguage language);

}  // namespace zorv
