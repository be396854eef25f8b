/*
 * Maps the two languages to fixed texts and lists them; the returned views point at string
 * literals, so they never dangle.
 */
#include "model/app_language.h"

namespace zorv {

std::string_view rawValue(AppLanguage language) {
    return language == AppLanguage::english ? "en" : "es";
}

std::string_view id(AppLanguage language) { return rawValue(language); }

std::string_view shortLabel(AppLanguage language) {
    return language == AppLanguage::english ? "EN" : "ES";
}

std::string_view speechLocaleIdentifier(AppLanguage language) {
    return language == AppLanguage::english ? "en-US" : "es-ES";
}

template <>
const std::vector<AppLanguage>& allCases<AppLanguage>() {
    // Built once, on first use; the reference stays valid until the program's static objects are
    // destroyed.
    static const std::vector<AppLanguage> cases(detail::EnumCases<AppLanguage>::values.begin(),
                                                detail::EnumCases<AppLanguage>::values.end());
    return cases;
}

}  // namespace zorv
