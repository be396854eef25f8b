#pragma once

#include <exception>
#include <string>

#include "model/app_language.h"

namespace zorv {

// The text a failure shows in the status banner, in `language`. The library's own
// failures get a fixed pair, never their description (SQLite's English text, or
// Spanish only): its damage, or a change it could not store. Other errors of the
// core give their description, the platform's errors their message.
std::string describeError(const std::exception& error, AppLanguage language);

}  // namespace zorv
