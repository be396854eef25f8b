#include "assistants/zorvane_mcp_auto_configurator.h"

#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <system_error>

#include "assistants/codex_toml.h"
#include "assistants/config_files.h"
#include "error/zorv_error.h"
#include "fs/atomic_write.h"
#include "fs/owner_only.h"
#include "fs/read_whole_file.h"
#include "json/json_reader.h"
#include "json/json_writer.h"
#include "text/utf8_decoding.h"

#ifndef ZORV_INSTALL_PREFIX
#define ZORV_INSTALL_PREFIX "/usr/local"
#endif

namespace zorv::ZorvaneMCPAutoConfigurator {

// With the fallback prefix this is /usr/local/bin/ZorvaneMCP.
const std::string canonicalAppExecutablePath = std::string(ZORV_INSTALL_PREFIX) + "/bin/ZorvaneMCP";

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Antigravity and Claude files keep their servers under this key; OpenCode files use the next one,
// with a different entry shape.
constexpr std::string_view kMcpServersKey = "mcpServers";
constexpr std::string_view kOpenCodeKey = "mcp";
// Deep enough for any real configuration, shallow enough for the stack.
constexpr int kMaxConfigDepth = 512;
// Far past any real configuration file; a file beyond it (or one that never
// ends, like a device) is refused rather than read into memory.
constexpr std::size_t kMaxConfigBytes = std::size_t{16} << 20;

// The regular-file test is needed because a folder with search permission also passes access with
// X_OK. The error_code form makes a missing path give false instead of throwing.
bool isExecutableFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

// Follows symbolic links, so a dangling link counts as absent. A path that cannot be examined also
// gives false.
bool fileExists(const fs::path& path) {
    std::error_code error;
    return fs::exists(path, error);
}

// The length test comes first because the unsigned subtraction would wrap for a text shorter than
// the suffix.
bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Whether every whole-number literal of a well-formed JSON text fits 64 bits:
// a longer one is read as a double and could not be written back unchanged.
bool integersFit(std::string_view text) {
    // Digits inside strings are not numbers, so the scan tracks whether it is within quotes. It
    // works on the raw text because the parsed value no longer shows how a number was written.
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so the quote in \" does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
            continue;
        }
        if (c != '-' && (c < '0' || c > '9')) continue;
        std::size_t end = i + 1;
        // A fraction or exponent makes the literal a floating-point number, which this check
        // leaves alone: 12 is tested, 1.5 and 1e3 are not.
        bool whole = true;
        while (end < text.size() &&
               std::string_view("0123456789.eE+-").find(text[end]) != std::string_view::npos) {
            if (text[end] == '.' || text[end] == 'e' || text[end] == 'E') whole = false;
            ++end;
        }
        if (whole) {
            const char* first = text.data() + i;
            const char* last = text.data() + end;
            std::int64_t signedValue = 0;
            std::uint64_t unsignedValue = 0;
            // Negative literals get the signed range and others the unsigned one:
            // 18446744073709551615 fits, while 18446744073709551616 and -9223372036854775809 do
            // not.
            const bool fits = c == '-'
                                  ? std::from_chars(first, last, signedValue).ec == std::errc()
                                  : std::from_chars(first, last, unsignedValue).ec == std::errc();
            if (!fits) return false;
        }
        // The loop's own increment then lands on the first character after the literal.
        i = end - 1;
    }
    return true;
}

// The marker suffix also recognises a bridge installed at another path than the one given.
bool isBridgeCommand(std::string_view command, std::string_view commandPath) {
    return command == commandPath || endsWith(command, bridgeNameMarker);
}

[[noreturn]] void throwUnreadable(const fs::path& url) {
    throw assistants::unreadableConfigError(url);
}

// A configuration file's bytes. Only a regular file within the cap is read,
// so a FIFO, a device, a socket or a folder in its place (or at the end of its
// link) is refused as a file we cannot read, before anything is touched.
std::string readConfigBytes(const fs::path& url) {
    // Only the unsuitable-file error is translated; other read errors pass through unchanged.
    try {
        return readRegularFile(url, kMaxConfigBytes);
    } catch (const UnsuitableFileError&) {
        throwUnreadable(url);
    }
}

// The owner-only step after a write may fail (another owner, an odd file
// system); the write itself has succeeded, so that failure is not the caller's.
void restrictQuietly(const fs::path& url) {
    try {
        restrictToOwnerReadWrite(url);
    } catch (const std::exception&) {
    }
}

void createParentFolder(const fs::path& url) {
    // A bare file name has no parent, and creating an empty path would fail.
    if (url.has_parent_path()) fs::create_directories(url.parent_path());
}

json mcpServersEntry(std::string_view commandPath) {
    // Each inner pair starts with a string, so the library builds an object rather than an array
    // of arrays.
    return json{{"command", std::string(commandPath)}, {"args", json::array()}};
}

// OpenCode takes the command as an array whose first element is the executable, unlike the plain
// string of the other JSON files.
json openCodeEntry(std::string_view commandPath) {
    return json{
        {"type", "local"}, {"command", json::array({std::string(commandPath)})}, {"enabled", true}};
}

// The member `key` of `object` when it is an object.
const json* objectMember(const json& object, std::string_view key) {
    // Returns a pointer into the given object, valid only while that object lives and is not
    // changed. Null covers a non-object parent, a missing key and a member of another type, so
    // lookups can be chained.
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    return it != object.end() && it->is_object() ? &*it : nullptr;
}

bool mcpServersConnected(const json& root, std::string_view commandPath) {
    const json* servers = objectMember(root, kMcpServersKey);
    const json* entry = servers ? objectMember(*servers, serverKey) : nullptr;
    if (!entry) return false;
    const auto command = entry->find("command");
    return command != entry->end() && command->is_string() &&
           isBridgeCommand(command->get_ref<const std::string&>(), commandPath);
}

bool openCodeConnected(const json& root, std::string_view commandPath) {
    const json* servers = objectMember(root, kOpenCodeKey);
    const json* entry = servers ? objectMember(*servers, serverKey) : nullptr;
    if (!entry) return false;
    const auto command = entry->find("command");
    // Emptiness is ruled out here because the last line reads element 0.
    if (command == entry->end() || !command->is_array() || command->empty()) return false;
    for (const json& part : *command) {
        if (!part.is_string()) return false;
    }
    const auto enabled = entry->find("enabled");
    // Only an explicit false disconnects; a missing or non-boolean "enabled" counts as on.
    if (enabled != entry->end() && enabled->is_boolean() && !enabled->get<bool>()) return false;
    return isBridgeCommand((*command)[0].get_ref<const std::string&>(), commandPath);
}

// The Codex file's text; a file that is not UTF-8 is not one we can edit.
std::string readCodexText(const fs::path& url) {
    std::string bytes = readConfigBytes(url);
    if (!text::isValidUtf8(bytes)) throwUnreadable(url);
    return bytes;
}

// The table header must be present before the text is searched for the command path or the marker.
// Any failure, such as text that is not UTF-8, reads as not connected.
bool codexConnected(const fs::path& url, std::string_view commandPath) {
    try {
        if (!fileExists(url)) return false;
        const std::string text = readCodexText(url);
        if (!assistants::hasTOMLSectionHeader(text)) return false;
        return text.find(commandPath) != std::string::npos ||
               text.find(bridgeNameMarker) != std::string::npos;
    } catch (const std::exception&) {
        return false;
    }
}

bool jsonConnected(const fs::path& url, bool openCode, std::string_view commandPath) {
    try {
        // A missing file yields an empty object here, which then has no entry and so is not
        // connected.
        const json root = readJSONConfig(url);
        return openCode ? openCodeConnected(root, commandPath)
                        : mcpServersConnected(root, commandPath);
    } catch (const std::exception&) {
        return false;
    }
}

// Sets the container's "zorvane" member, keeping everything else of the file.
void writeJSONEntry(const fs::path& url, std::string_view containerKey, const json& entry,
                    ZorvAIAgentMutationResult& result) {
    json root = readJSONConfig(url);
    const auto existing = root.find(containerKey);
    // Copied out before root is modified. A container that is missing or not an object is replaced
    // by a new one holding just the bridge entry.
    json container = existing != root.end() && existing->is_object() ? *existing : json::object();
    container[std::string(serverKey)] = entry;
    root[std::string(containerKey)] = std::move(container);
    // Encoded before anything is touched, so an encoding failure leaves no trace.
    const std::string bytes = zorv::json::writeSortedPretty(root);
    // The backup reads the file at url, so it must run before the write or it would copy the new
    // content. A file that does not exist yet gets no backup.
    if (std::optional<fs::path> backup = backupConfigFile(url))
        result.backupFiles.push_back(*backup);
    createParentFolder(url);
    writeFileAtomically(url, bytes);
    restrictQuietly(url);
    result.updatedFiles.push_back(url);
}

void removeJSONEntry(const fs::path& url, std::string_view containerKey,
                     ZorvAIAgentMutationResult& result) {
    json root = readJSONConfig(url);
    // Recorded before the early return, so a file examined but left unchanged is still reported.
    result.updatedFiles.push_back(url);
    const auto container = root.find(containerKey);
    // Without a bridge entry nothing is rewritten, so the file keeps its own formatting and gets
    // no backup.
    if (container == root.end() || !container->is_object() || !container->contains(serverKey))
        return;
    // Only the entry goes; a container left empty stays in the file as an empty object.
    container->erase(std::string(serverKey));
    const std::string bytes = zorv::json::writeSortedPretty(root);
    if (std::optional<fs::path> backup = backupConfigFile(url))
        result.backupFiles.push_back(*backup);
    writeFileAtomically(url, bytes);
    restrictQuietly(url);
}

void writeCodexEntry(const fs::path& url, std::string_view commandPath,
                     ZorvAIAgentMutationResult& result) {
    // A TOML file is UTF-8 throughout; a path that is not would make it invalid.
    if (!text::isValidUtf8(commandPath)) {
        throw fs::filesystem_error("bridge path is not UTF-8", url,
                                   std::make_error_code(std::errc::illegal_byte_sequence));
    }
    createParentFolder(url);
    const std::string text = fileExists(url) ? readCodexText(url) : std::string();
    const assistants::TomlRemoval removal = assistants::removeTOMLSection(text);
    // Appending the table to a file we cannot follow, or to one that defines the
    // server another way, would leave the assistant with an invalid file.
    if (!removal.understood || removal.definesServerOtherwise) throwUnreadable(url);
    // One blank line separates the table from earlier content: "a = 1" becomes "a = 1", a line
    // feed and another line feed before the header. With no earlier content the table starts on
    // the first line.
    std::string updated = removal.text;
    if (!updated.empty()) {
        if (updated.back() != '\n') updated += '\n';
        updated += '\n';
    }
    updated += assistants::codexTable(commandPath);
    if (std::optional<fs::path> backup = backupConfigFile(url))
        result.backupFiles.push_back(*backup);
    writeFileAtomically(url, updated);
    restrictQuietly(url);
    result.updatedFiles.push_back(url);
}

void removeCodexEntry(const fs::path& url, ZorvAIAgentMutationResult& result) {
    const std::string text = readCodexText(url);
    const assistants::TomlRemoval removal = assistants::removeTOMLSection(text);
    // Another definition of the server does not stop a removal, since no table is appended that
    // could clash with it.
    if (!removal.understood) throwUnreadable(url);
    result.updatedFiles.push_back(url);
    if (removal.text == text) return;
    if (std::optional<fs::path> backup = backupConfigFile(url))
        result.backupFiles.push_back(*backup);
    writeFileAtomically(url, removal.text);
    restrictQuietly(url);
}

}  // namespace

std::string resolveMCPExecutablePath(const fs::path& installedPath,
                                     const std::optional<fs::path>& runningExecutable) {
    if (runningExecutable && runningExecutable->has_parent_path()) {
        const fs::path beside = runningExecutable->parent_path() / bridgeExecutableName;
        if (isExecutableFile(beside)) return beside.string();
    }
    return installedPath.string();
}

std::string resolveMCPExecutablePath() {
    std::error_code error;
    // On Linux this link names the running program. If it cannot be read, only the installed path
    // is considered.
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return resolveMCPExecutablePath(canonicalAppExecutablePath,
                                    error ? std::nullopt : std::optional<fs::path>(self));
}

fs::path primaryConfigURL(ZorvAIAgentKind agent, const fs::path& home) {
    switch (agent) {
        case ZorvAIAgentKind::antigravity:
            return home / ".gemini/config/mcp_config.json";
        case ZorvAIAgentKind::claudeDesktopAndCode:
            return home / ".claude.json";
        case ZorvAIAgentKind::chatgptCodex:
            return home / ".codex/config.toml";
        case ZorvAIAgentKind::opencode:
            return home / ".config/opencode/opencode.json";
    }
    // Reached only for a value outside the enumeration, since each case returns.
    return {};
}

// connect dereferences this result without a test for Antigravity and Claude, so those two cases
// must keep returning a path.
std::optional<fs::path> secondaryConfigURL(ZorvAIAgentKind agent, const fs::path& home) {
    switch (agent) {
        case ZorvAIAgentKind::antigravity:
            return home / ".gemini/antigravity/mcp_config.json";
        // Claude Desktop keeps its file under the XDG configuration folder on Linux.
        case ZorvAIAgentKind::claudeDesktopAndCode:
            return home / ".config/Claude/claude_desktop_config.json";
        case ZorvAIAgentKind::chatgptCodex:
        case ZorvAIAgentKind::opencode:
            return std::nullopt;
    }
    return std::nullopt;
}

// Only the main file decides the connection; the second path is reported without being read. The
// read helpers catch their exceptions, so a damaged file does not stop allStatuses from listing
// the rest.
ZorvAIAgentStatus status(ZorvAIAgentKind agent, const fs::path& home,
                         std::string_view commandPath) {
    const fs::path primary = primaryConfigURL(agent, home);
    bool connected = false;
    switch (agent) {
        case ZorvAIAgentKind::antigravity:
        case ZorvAIAgentKind::claudeDesktopAndCode:
            connected = jsonConnected(primary, false, commandPath);
            break;
        case ZorvAIAgentKind::opencode:
            connected = jsonConnected(primary, true, commandPath);
            break;
        case ZorvAIAgentKind::chatgptCodex:
            connected = codexConnected(primary, commandPath);
            break;
    }
    return ZorvAIAgentStatus{agent, connected, primary, secondaryConfigURL(agent, home)};
}

std::vector<ZorvAIAgentStatus> allStatuses(const fs::path& home, std::string_view commandPath) {
    std::vector<ZorvAIAgentStatus> statuses;
    for (ZorvAIAgentKind agent : allCases<ZorvAIAgentKind>())
        statuses.push_back(status(agent, home, commandPath));
    return statuses;
}

// Files are written one after another, main first, so an error on the second is thrown after the
// first has been saved.
ZorvAIAgentMutationResult connect(ZorvAIAgentKind agent, const fs::path& home,
                                  std::string_view commandPath) {
    ZorvAIAgentMutationResult result{agent, {}, {}};
    const fs::path primary = primaryConfigURL(agent, home);
    switch (agent) {
        case ZorvAIAgentKind::antigravity: {
            writeJSONEntry(primary, kMcpServersKey, mcpServersEntry(commandPath), result);
            const fs::path second = *secondaryConfigURL(agent, home);
            // The second Antigravity file is updated only when it already exists; it is never
            // created here.
            if (fileExists(second))
                writeJSONEntry(second, kMcpServersKey, mcpServersEntry(commandPath), result);
            break;
        }
        case ZorvAIAgentKind::claudeDesktopAndCode: {
            writeJSONEntry(primary, kMcpServersKey, mcpServersEntry(commandPath), result);
            const fs::path second = *secondaryConfigURL(agent, home);
            std::error_code error;
            // Claude Desktop is installed when its folder exists; its file may not yet.
            if (fs::is_directory(second.parent_path(), error)) {
                writeJSONEntry(second, kMcpServersKey, mcpServersEntry(commandPath), result);
            }
            break;
        }
        case ZorvAIAgentKind::chatgptCodex:
            writeCodexEntry(primary, commandPath, result);
            break;
        case ZorvAIAgentKind::opencode:
            writeJSONEntry(primary, kOpenCodeKey, openCodeEntry(commandPath), result);
            break;
    }
    return result;
}

ZorvAIAgentMutationResult disconnect(ZorvAIAgentKind agent, const fs::path& home) {
    ZorvAIAgentMutationResult result{agent, {}, {}};
    std::vector<fs::path> files{primaryConfigURL(agent, home)};
    if (std::optional<fs::path> second = secondaryConfigURL(agent, home)) files.push_back(*second);
    for (const fs::path& url : files) {
        // Missing files are skipped, so disconnect creates nothing and leaves them out of the
        // result. If no file exists, both lists come back empty.
        if (!fileExists(url)) continue;
        switch (agent) {
            case ZorvAIAgentKind::antigravity:
            case ZorvAIAgentKind::claudeDesktopAndCode:
                removeJSONEntry(url, kMcpServersKey, result);
                break;
            case ZorvAIAgentKind::opencode:
                removeJSONEntry(url, kOpenCodeKey, result);
                break;
            case ZorvAIAgentKind::chatgptCodex:
                removeCodexEntry(url, result);
                break;
        }
    }
    return result;
}

// Missing and zero-length files both give an empty object, letting connect start from nothing. Any
// other content must pass every check below, because the edits write the whole document back from
// the parsed value.
json readJSONConfig(const fs::path& url) {
    if (!fileExists(url)) return json::object();
    const std::string bytes = readConfigBytes(url);
    if (bytes.empty()) return json::object();
    // Text that is not UTF-8 could not be written back as it was: the file is left alone.
    if (!text::isValidUtf8(bytes)) throwUnreadable(url);
    json root;
    try {
        root = zorv::json::parseJson(bytes, kMaxConfigDepth);
    } catch (const zorv::json::JsonDecodingError&) {
        throwUnreadable(url);
    }
    // integersFit expects well-formed JSON, so it runs only after parsing has succeeded. A valid
    // document whose root is not an object, such as [1, 2], is refused too, since it cannot hold a
    // server container.
    if (!root.is_object() || !zorv::json::allNumbersFinite(root) || !integersFit(bytes)) {
        throwUnreadable(url);
    }
    return root;
}

// Makes no backup, unlike the entry edits above; the caller has to call backupConfigFile first if
// it wants one.
void writeJSONConfig(const json& root, const fs::path& url) {
    createParentFolder(url);
    writeFileAtomically(url, zorv::json::writeSortedPretty(root));
    restrictQuietly(url);
}

std::optional<fs::path> backupConfigFile(const fs::path& url) {
    if (!fileExists(url)) return std::nullopt;
    fs::path backup = url;
    // Appends to the full name, so config.toml becomes config.toml.bak; replacing the extension
    // would give config.bak.
    backup += ".bak";
    // The source is read completely before the copy function starts and removes the earlier
    // backup, so a failed read leaves that backup in place. Just one backup is kept per file.
    assistants::writeOwnerOnlyCopy(backup, readConfigBytes(url));
    return backup;
}

}  // namespace zorv::ZorvaneMCPAutoConfigurator
