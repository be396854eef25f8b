#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assistants/zorv_ai_agent_kind.h"
#include "assistants/zorv_ai_agent_status.h"

// Finds the bridge executable and writes, checks and removes its entry in the
// configuration files of the local AI assistants. Stateless; every call runs to
// completion on the caller's thread. The home folder is always given by the
// caller. Every file is copied to "<name>.bak" before it changes and replaced
// atomically; a file that cannot be understood is never changed.
namespace zorv::ZorvaneMCPAutoConfigurator {

// Key of the bridge's entry in every container, and the last part of the TOML table name.
inline constexpr std::string_view serverKey = "zorvane";
// File name of the bridge next to the desktop executable.
inline constexpr std::string_view bridgeExecutableName = "ZorvaneMCP";
// A command ending with this counts as the bridge wherever it lies.
inline constexpr std::string_view bridgeNameMarker = "/ZorvaneMCP";
// Where an installed bridge lives: bin/ZorvaneMCP under the install prefix.
extern const std::string canonicalAppExecutablePath;

// The bridge path to write into entries: the one beside the running executable
// when it is an executable file (the bridge that came with this program, built or
// installed), else the installed bridge, else the installed path all the same.
// Never fails.
std::string resolveMCPExecutablePath();
// The same choice over given candidates (the running executable may be unknown).
std::string resolveMCPExecutablePath(const std::filesystem::path& installedPath,
                                     const std::optional<std::filesystem::path>& runningExecutable);

std::filesystem::path primaryConfigURL(ZorvAIAgentKind agent, const std::filesystem::path& home);
// Antigravity's and Claude Desktop's second file; none for Codex and OpenCode.
std::optional<std::filesystem::path> secondaryConfigURL(ZorvAIAgentKind agent,
                                                        const std::filesystem::path& home);

// Whether the main file holds the entry. Never fails: anything unreadable counts
// as not connected.
ZorvAIAgentStatus status(ZorvAIAgentKind agent, const std::filesystem::path& home,
                         std::string_view commandPath);
// The four statuses in allCases order.
std::vector<ZorvAIAgentStatus> allStatuses(const std::filesystem::path& home,
                                           std::string_view commandPath);

// Writes the entry (main file first). Throws zorv::ZorvError ("Zorvane.Config",
// code 1) for a file that is not an understood configuration, before touching
// it, and the file system's error for anything else, at the first failure.
ZorvAIAgentMutationResult connect(ZorvAIAgentKind agent, const std::filesystem::path& home,
                                  std::string_view commandPath);
// Removes the entry from each of the agent's files that exists; throws like connect.
ZorvAIAgentMutationResult disconnect(ZorvAIAgentKind agent, const std::filesystem::path& home);

// The root object of a JSON configuration: empty for a missing or empty file.
// Throws the file system's read error, or the "Zorvane.Config" error for text
// that is not UTF-8, not JSON or not an object.
nlohmann::json readJSONConfig(const std::filesystem::path& url);
// Pretty, sorted keys, unescaped "/", one final line feed; atomic; owner-only.
void writeJSONConfig(const nlohmann::json& root, const std::filesystem::path& url);
// Copies the file to "<name>.bak" (owner-only from its creation), replacing an
// older backup. None when the file does not exist.
std::optional<std::filesystem::path> backupConfigFile(const std::filesystem::path& url);

}  // namespace zorv::ZorvaneMCPAutoConfigurator
