/*
 * Connects AI assistants to the bridge executable and reports the outcome of each on its own line.
 * runSetupCommand resolves the executable's path and hands over to runSetup, which walks the list
 * from chosenAssistants. Successes go to `out`, failures to `err`, and one failure is enough to
 * change the exit status.
 */
#include "setup_command.h"

#include <ostream>

#include "assistants/zorvane_mcp_auto_configurator.h"
#include "error/zorv_error.h"

namespace zorv::bridge {
namespace {

// The flush puts a line out before work on the next assistant begins.
void writeLine(std::ostream& stream, const std::string& line) {
    stream.write(line.data(), static_cast<std::streamsize>(line.size()));
    stream.flush();
}

// The core's own errors carry a Spanish description; the platform's their message.
std::string describe(const std::exception& error) {
    if (const auto* own = dynamic_cast<const ZorvError*>(&error)) return own->description();
    return error.what();
}

}  // namespace

std::vector<ZorvAIAgentKind> chosenAssistants(const BridgeOptions& options) {
    std::optional<ZorvAIAgentKind> named;
    if (options.agentName) named = fromRawValue<ZorvAIAgentKind>(*options.agentName);
    // The --all flag wins even when a valid name was given as well.
    if (options.allAgents || !named) return allCases<ZorvAIAgentKind>();
    return {*named};
}

int runSetup(const BridgeOptions& options, const std::string& commandPath, std::ostream& out,
             std::ostream& err) {
    bool failed = false;
    for (ZorvAIAgentKind agent : chosenAssistants(options)) {
        const std::string name = displayName(agent, AppLanguage::english);
        // The try sits inside the loop so that one assistant's failure does not keep the later
        // ones from being connected.
        try {
            const ZorvAIAgentMutationResult result =
                ZorvaneMCPAutoConfigurator::connect(agent, options.homeFolder, commandPath);
            std::string line = "[OK] " + name + " connected";
            // With backups a.json and b.json the line ends in " connected (backup: a.json,
            // b.json)"; with none it stops at "connected". Folders are left out of the names.
            if (!result.backupFiles.empty()) {
                line += " (backup: ";
                for (std::size_t i = 0; i < result.backupFiles.size(); ++i) {
                    if (i > 0) line += ", ";
                    line += result.backupFiles[i].filename().string();
                }
                line += ")";
            }
            writeLine(out, line + "\n");
        } catch (const std::exception& error) {
            writeLine(err, "[ERROR] " + name + ": " + describe(error) + "\n");
            failed = true;
        }
    }
    return failed ? 1 : 0;
}

int runSetupCommand(const BridgeOptions& options, std::ostream& out, std::ostream& err) {
    return runSetup(options, ZorvaneMCPAutoConfigurator::resolveMCPExecutablePath(), out, err);
}

}  // namespace zorv::bridge
