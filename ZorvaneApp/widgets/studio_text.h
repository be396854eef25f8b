#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "model/app_language.h"

namespace zorv::widgets {

// The text of a Spanish / English pair in `language`, as a QString.
QString bilingual(std::string_view es, std::string_view en, AppLanguage language);

inline QString qs(const std::string& text) { return QString::fromStdString(text); }

}  // namespace zorv::widgets
