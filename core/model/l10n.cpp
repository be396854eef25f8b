/*
 * Copies the chosen text, so the result outlives both views.
 */
#include "model/l10n.h"

namespace zorv::L10n {

std::string s(std::string_view es, std::string_view en, AppLanguage language) {
    return std::string(language == AppLanguage::english ? en : es);
}

}  // namespace zorv::L10n
