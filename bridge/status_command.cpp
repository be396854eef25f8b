#include "status_command.h"

#include <nlohmann/json.hpp>
#include <ostream>

#include "assistants/zorvane_mcp_auto_configurator.h"
#include "command_line.h"
#include "json/json_writer.h"
#include "library/zorvane_index.h"
#include "library_opening.h"
#include "mcp/zorvane_mcp_service.h"

namespace zorv::bridge {
namespace {

// The library's part of the report: its books, or none and why.
struct LibraryPart {
    nlohmann::json books = nlohmann::json::array();
    std::optional<LibraryFailure> failure;
};

LibraryPart libraryPart(const OpenedLibrary& library) {
    LibraryPart part;
    part.failure = library.failure;
    if (!library.index) return part;
    ZorvaneIndex& index = *library.index;
    try {
        index.seedBundledClassicsIfNeeded();
    } catch (const std::exception&) {
        // The books already there are still worth listing.
    }
    try {
        for (const BookRecord& book : index.listBooks()) {
            part.books.push_back({{"book_id", book.id},
                                  {"title", book.titleES},
                                  {"pages", book.totalPages},
                                  {"bookmark_page", book.currentBookmarkPage}});
        }
    } catch (const std::exception&) {
        // The file's damage, said below.
    }
    // Damage met by the seeding's lookups or by the listing: a damaged file is
    // reported as an unusable one, never listed as a smaller library.
    if (auto damage = libraryDamage(index)) {
        part.books = nlohmann::json::array();
        part.failure = std::move(damage);
    }
    return part;
}

std::string report(const BridgeOptions& options, const std::string& commandPath,
                   const LibraryPart& library) {
    nlohmann::json agents = nlohmann::json::array();
    for (const ZorvAIAgentStatus& status :
         ZorvaneMCPAutoConfigurator::allStatuses(options.homeFolder, commandPath)) {
        agents.push_back({{"agent", std::string(rawValue(status.agent))},
                          {"name", displayName(status.agent, AppLanguage::english)},
                          {"connected", status.isConnected}});
    }
    nlohmann::json report = {{"service", ZorvaneMCPService::serverName},
                             {"version", ZorvaneMCPService::serverVersion},
                             {"mode", "read_only"},
                             {"books", library.books},
                             {"agents", std::move(agents)}};
    // An unusable library is an empty one, and says why: the service loop
    // would be serving the classics from memory, or answering with the damage,
    // instead.
    if (library.failure) {
        report["library_error"] = {{"file", library.failure->file.string()},
                                   {"reason", library.failure->reason}};
    }
    // A stored title that is not UTF-8 must not cost the whole report.
    return json::writeSortedPretty(report, json::InvalidUtf8::replace);
}

}  // namespace

std::string statusReport(const BridgeOptions& options, const std::string& commandPath) {
    return report(options, commandPath, libraryPart(openLibrary(options, false)));
}

int runStatusCommand(const BridgeOptions& options, std::ostream& out, std::ostream& err) {
    const LibraryPart library = libraryPart(openLibrary(options, false));
    std::string text;
    try {
        text = report(options, ZorvaneMCPAutoConfigurator::resolveMCPExecutablePath(), library);
    } catch (const std::exception&) {
        text.clear();
    }
    if (!text.empty()) {
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.flush();
    }
    if (!library.failure) return kExitOk;
    const std::string line = libraryFailureLine(*library.failure, false);
    err.write(line.data(), static_cast<std::streamsize>(line.size()));
    err.flush();
    return kExitFailure;
}

}  // namespace zorv::bridge
