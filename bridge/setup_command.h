#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "assistants/zorv_ai_agent_kind.h"
#include "bridge_options.h"

namespace zorv::bridge {

// The assistants `setup` connects: the one named after --agent (exact raw
// value), or all four in order when --all is given or the name is missing or unknown.
std::vector<ZorvAIAgentKind> chosenAssistants(const BridgeOptions& options);

// Connects each chosen assistant with `commandPath`, one "[OK] ..." line on
// `out` or one "[ERROR] ..." line on `err` per assistant; 1 when any failed.
int runSetup(const BridgeOptions& options, const std::string& commandPath, std::ostream& out,
             std::ostream& err);

// `ZorvaneMCP setup`, with the resolved bridge path.
int runSetupCommand(const BridgeOptions& options, std::ostream& out, std::ostream& err);

}  // namespace zorv::bridge
