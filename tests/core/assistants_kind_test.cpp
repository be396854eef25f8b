/*
 * Checks the fixed texts of each assistant kind against a table, and the way back from raw text to
 * a kind. One test walks the table beside the program's own list of cases, so both content and
 * order are held; the other makes sure that near misses give no kind at all.
 */
#include <gtest/gtest.h>

#include "assistants/zorv_ai_agent_kind.h"

using zorv::AppLanguage;
using zorv::ZorvAIAgentKind;

namespace {

struct KindCase {
    ZorvAIAgentKind kind;
    const char* raw;
    const char* nameES;
    const char* nameEN;
    const char* subtitleES;
    const char* symbol;
};

// The rows must stand in the same order as allCases, because the test pairs them by position.
const KindCase kKinds[] = {
    {ZorvAIAgentKind::antigravity, "antigravity", "Google Antigravity", "Google Antigravity",
     "Estudio de escritorio y agentes visuales", "sparkles.rectangle.stack"},
    {ZorvAIAgentKind::claudeDesktopAndCode, "claudeDesktopAndCode", "Claude Desktop y Claude Code",
     "Claude Desktop & Claude Code", "Aplicación de escritorio y consola", "terminal.fill"},
    {ZorvAIAgentKind::chatgptCodex, "chatgptCodex", "ChatGPT Codex", "ChatGPT Codex",
     "Asistente local de productividad", "chevron.left.forwardslash.chevron.right"},
    {ZorvAIAgentKind::opencode, "opencode", "OpenCode", "OpenCode",
     "Agente creativo y de investigación", "cpu"},
};

TEST(AgentKinds, CasesInOrderWithTheirTexts) {
    const auto& cases = zorv::allCases<ZorvAIAgentKind>();
    // A fatal check, since the loop below indexes kKinds with positions taken from cases.
    ASSERT_EQ(cases.size(), std::size(kKinds));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const KindCase& k = kKinds[i];
        SCOPED_TRACE(k.raw);
        EXPECT_EQ(cases[i], k.kind);
        EXPECT_EQ(zorv::rawValue(k.kind), k.raw);
        EXPECT_EQ(zorv::id(k.kind), k.raw);
        EXPECT_EQ(zorv::displayName(k.kind, AppLanguage::spanish), k.nameES);
        EXPECT_EQ(zorv::displayName(k.kind, AppLanguage::english), k.nameEN);
        EXPECT_EQ(zorv::subtitle(k.kind, AppLanguage::spanish), k.subtitleES);
        EXPECT_EQ(zorv::symbolName(k.kind), k.symbol);
        // Closes the round trip: the raw text must lead back to the kind it came from.
        EXPECT_EQ(zorv::fromRawValue<ZorvAIAgentKind>(k.raw), k.kind);
    }
    // The table holds Spanish subtitles only, so the English side is sampled with this one.
    EXPECT_EQ(zorv::subtitle(ZorvAIAgentKind::opencode, AppLanguage::english),
              "Creative and research assistant");
}

TEST(AgentKinds, RawValuesAreExactAndCaseSensitive) {
    // Wrong case, a leading space, a shortened name and an empty text must all be refused: the
    // lookup neither trims nor folds case.
    for (const char* text : {"chatgptcodex", "ChatgptCodex", "Codex", " opencode", "", "claude"}) {
        EXPECT_EQ(zorv::fromRawValue<ZorvAIAgentKind>(text), std::nullopt) << text;
    }
}

}  // namespace
