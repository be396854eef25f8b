# ICU: grapheme clusters, case mapping, normalisation, regular expressions.
pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-uc icu-i18n)
target_link_libraries(zorv_core PUBLIC PkgConfig::ICU)
