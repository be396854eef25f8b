#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "model/app_language.h"
#include "model/enum_support.h"

namespace zorv {

// The local AI assistants whose configuration can hold the bridge's entry, in
// the order every listing of them uses.
enum class ZorvAIAgentKind { antigravity, claudeDesktopAndCode, chatgptCodex, opencode };

// The case name; also the kind's identity.
std::string_view rawValue(ZorvAIAgentKind kind);
std::string_view id(ZorvAIAgentKind kind);
// The English name for English, the Spanish one otherwise (they differ only for Claude).
std::string displayName(ZorvAIAgentKind kind, AppLanguage language);
std::string subtitle(ZorvAIAgentKind kind, AppLanguage language);
std::string_view symbolName(ZorvAIAgentKind kind);

namespace detail {
template <>
struct EnumCases<ZorvAIAgentKind> {
    static constexpr std::array values{ZorvAIAgentKind::antigravity,
                                       ZorvAIAgentKind::claudeDesktopAndCode,
                                       ZorvAIAgentKind::chatgptCodex, ZorvAIAgentKind::opencode};
};
}  // namespace detail

template <>
const std::vector<ZorvAIAgentKind>& allCases<ZorvAIAgentKind>();

}  // namespace zorv

template <>
struct std::hash<zorv::ZorvAIAgentKind> {
    std::size_t operator()(zorv::ZorvAIAgentKind value) const noexcept {
        return std::hash<std::string_view>{}(zorv::rawValue(value));
    }
};
