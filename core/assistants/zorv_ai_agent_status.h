#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "assistants/zorv_ai_agent_kind.h"

namespace zorv {

// Whether an assistant's main configuration file holds the bridge entry, and
// where that assistant's files are. Never written to a file.
struct ZorvAIAgentStatus {
    ZorvAIAgentKind agent;
    bool isConnected;
    std::filesystem::path primaryConfigURL;
    // Only Antigravity and Claude have a second file.
    std::optional<std::filesystem::path> secondaryConfigURL;

    std::string_view id() const { return rawValue(agent); }
    bool operator==(const ZorvAIAgentStatus&) const = default;
};

// What one connect or disconnect did: the configuration files it wrote (or, for
// disconnect, examined), main file first, and the ".bak" copies it made, in the
// same order as the files they copy.
struct ZorvAIAgentMutationResult {
    ZorvAIAgentKind agent;
    std::vector<std::filesystem::path> updatedFiles;
    std::vector<std::filesystem::path> backupFiles;
};

}  // namespace zorv
