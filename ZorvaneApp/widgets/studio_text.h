#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "model/app_language.h"
#include "model/l10n.h"

namespace zorv {

// One fixed text of the windows in both interface languages.
struct TextPair {
    std::string_view es;
    std::string_view en;

    std::string in(AppLanguage language) const { return L10n::s(es, en, language); }
    QString qIn(AppLanguage language) const { return QString::fromStdString(in(language)); }
};

}  // namespace zorv

namespace zorv::widgets {

// The text of a Spanish / English pair in `language`, as a QString.
QString bilingual(std::string_view es, std::string_view en, AppLanguage language);

inline QString qs(const std::string& text) { return QString::fromStdString(text); }

}  // namespace zorv::widgets
