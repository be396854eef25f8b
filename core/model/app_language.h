#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string_view>

#include "model/enum_support.h"

namespace zorv {

// The two interface languages. Spanish is the default of a fresh start and the
// fall-back of every two-way choice: only `english` picks the English member.
enum class AppLanguage { spanish, english };

// "es" / "en"; also the language's identity.
std::string_view rawValue(AppLanguage language);
std::string_view id(AppLanguage language);
// "ES" / "EN", shown on language switches.
std::string_view shortLabel(AppLanguage language);
// "es-ES" / "en-US" (hyphen, not underscore), for recognisers and voice choice.
std::string_view speechLocaleIdentifier(AppLanguage language);

namespace detail {
template <>
struct EnumCases<AppLanguage> {
    static constexpr std::array values{AppLanguage::spanish, AppLanguage::english};
};
}  // namespace detail

template <>
const std::vector<AppLanguage>& allCases<AppLanguage>();

}  // namespace zorv

template <>
struct std::hash<zorv::AppLanguage> {
    std::size_t operator()(zorv::AppLanguage value) const noexcept {
        return std::hash<std::string_view>{}(zorv::rawValue(value));
    }
};
