/*
 * Turns the Spanish or English string that L10n::s picks into a QString.
 */
#include "studio_text.h"

#include "model/l10n.h"

namespace zorv::widgets {

QString bilingual(std::string_view es, std::string_view en, AppLanguage language) {
    return QString::fromStdString(L10n::s(es, en, language));
}

}  // namespace zorv::widgets
