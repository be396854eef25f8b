#pragma once

#include <string>
#include <string_view>

#include "model/app_language.h"

namespace zorv::L10n {

// The inline bilingual convention: the English text for `english`, the Spanish
// text otherwise, returned unchanged (no fall-back when the chosen one is empty).
std::string s(std::string_view es, std::string_view en, AppLanguage language);

}  // namespace zorv::L10n
