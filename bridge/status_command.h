#pragma once

#include <iosfwd>
#include <string>

#include "bridge_options.h"

namespace zorv::bridge {

// The report of `ZorvaneMCP status`: service, version, mode, the library's
// books and the four assistants' connection states, as pretty JSON with sorted
// keys, unescaped "/" and one final newline. `commandPath` is the bridge path
// the assistants' entries are compared with.
std::string statusReport(const BridgeOptions& options, const std::string& commandPath);

// `ZorvaneMCP status`: writes the report to `out` in one write. Never fails and
// never writes to `err`; the status is always 0.
int runStatusCommand(const BridgeOptions& options, std::ostream& out, std::ostream& err);

}  // namespace zorv::bridge
