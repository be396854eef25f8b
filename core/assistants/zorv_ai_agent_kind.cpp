/*
 * Maps each assistant kind to its fixed texts through one constant table, with the enumeration
 * value as the row index. Names and subtitles pass both languages to L10n::s, while raw values and
 * symbols are returned directly.
 */
#include "assistants/zorv_ai_agent_kind.h"

#include "model/l10n.h"

namespace zorv {
namespace {

struct KindTexts {
    std::string_view raw;
    std::string_view nameES;
    std::string_view nameEN;
    std::string_view subtitleES;
    std::string_view subtitleEN;
    std::string_view symbol;
};

// Indexed by the enumeration's value.
constexpr std::array<KindTexts, 4> kTexts{{
    {"antigravity", "Google Antigravity", "Google Antigravity",
     "Estudio de escritorio y agentes visuales", "Desktop workspace and visual agents",
     "sparkles.rectangle.stack"},
    {"claudeDesktopAndCode", "Claude Desktop y Claude Code", "Claude Desktop & Claude Code",
     "Aplicación de escritorio y consola", "Desktop app and command console", "terminal.fill"},
    {"chatgptCodex", "ChatGPT Codex", "ChatGPT Codex", "Asistente local de productividad",
     "Local productivity assistant", "chevron.left.forwardslash.chevron.right"},
    {"opencode", "OpenCode", "OpenCode", "Agente creativo y de investigación",
     "Creative and research assistant", "cpu"},
}};

// There is no range check: chatgptCodex has value 2 and so reads the third row. Reordering the
// enumeration without reordering the rows would silently give kinds each other's texts.
const KindTexts& textsOf(ZorvAIAgentKind kind) { return kTexts[static_cast<std::size_t>(kind)]; }

}  // namespace

// The view points at a string literal, so it stays valid for the whole run.
std::string_view rawValue(ZorvAIAgentKind kind) { return textsOf(kind).raw; }

std::string_view id(ZorvAIAgentKind kind) { return rawValue(kind); }

std::string displayName(ZorvAIAgentKind kind, AppLanguage language) {
    return L10n::s(textsOf(kind).nameES, textsOf(kind).nameEN, language);
}

std::string subtitle(ZorvAIAgentKind kind, AppLanguage language) {
    return L10n::s(textsOf(kind).subtitleES, textsOf(kind).subtitleEN, language);
}

std::string_view symbolName(ZorvAIAgentKind kind) { return textsOf(kind).symbol; }

template <>
const std::vector<ZorvAIAgentKind>& allCases<ZorvAIAgentKind>() {
    // Built once on first use and then shared by reference; its order is that of EnumCases, not of
    // the text table.
    static const std::vector<ZorvAIAgentKind> cases(
        detail::EnumCases<ZorvAIAgentKind>::values.begin(),
        detail::EnumCases<ZorvAIAgentKind>::values.end());
    return cases;
}

}  // namespace zorv
