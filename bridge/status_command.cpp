#include "status_command.h"

#include <nlohmann/json.hpp>
#include <ostream>

#include "assistants/zorvane_mcp_auto_configurator.h"
#include "json/json_writer.h"
#include "library/zorvane_index.h"
#include "mcp/zorvane_mcp_service.h"

namespace zorv::bridge {
namespace {

nlohmann::json bookObjects(const BridgeOptions& options) {
    nlohmann::json books = nlohmann::json::array();
    try {
        ZorvaneIndex index(
            resolveDataFileURL(options.databaseLocation, dataFolderOf(options), kLibraryFileName));
        try {
            index.seedBundledClassicsIfNeeded();
        } catch (const std::exception&) {
            // The books already there are still worth listing.
        }
        for (const BookRecord& book : index.listBooks()) {
            books.push_back({{"book_id", book.id},
                             {"title", book.titleES},
                             {"pages", book.totalPages},
                             {"bookmark_page", book.currentBookmarkPage}});
        }
    } catch (const std::exception&) {
        // An unusable library is reported as an empty one.
        return nlohmann::json::array();
    }
    return books;
}

}  // namespace

std::string statusReport(const BridgeOptions& options, const std::string& commandPath) {
    nlohmann::json agents = nlohmann::json::array();
    for (const ZorvAIAgentStatus& status :
         ZorvaneMCPAutoConfigurator::allStatuses(options.homeFolder, commandPath)) {
        agents.push_back({{"agent", std::string(rawValue(status.agent))},
                          {"name", displayName(status.agent, AppLanguage::english)},
                          {"connected", status.isConnected}});
    }
    const nlohmann::json report = {{"service", ZorvaneMCPService::serverName},
                                   {"version", ZorvaneMCPService::serverVersion},
                                   {"mode", "read_only"},
                                   {"books", bookObjects(options)},
                                   {"agents", std::move(agents)}};
    // A stored title that is not UTF-8 must not cost the whole report.
    return json::writeSortedPretty(report, json::InvalidUtf8::replace);
}

int runStatusCommand(const BridgeOptions& options, std::ostream& out, std::ostream& err) {
    std::string report;
    try {
        report = statusReport(options, ZorvaneMCPAutoConfigurator::resolveMCPExecutablePath());
    } catch (const std::exception&) {
        return 0;
    }
    out.write(report.data(), static_cast<std::streamsize>(report.size()));
    out.flush();
    return 0;
}

}  // namespace zorv::bridge
