#pragma once

#include <iosfwd>
#include <string>

#include "bridge_options.h"

namespace zorv::bridge {

// The report of `ZorvaneMCP status`: service, version, mode, the library's
// books and the four assistants' connection states, as pretty JSON with sorted
// keys, unescaped "/" and one final newline, with "library_error" added when the
// library file cannot be opened or its reads meet damage (then it lists no
// books). `commandPath` is the bridge path the assistants' entries are compared
// with.
std::string statusReport(const BridgeOptions& options, const std::string& commandPath);

// `ZorvaneMCP status`: writes the report to `out` in one write. When the
// library file cannot be opened or is damaged the report holds "library_error"
// (the file and the reason), `err` gets one line saying so and the status is 1;
// otherwise nothing goes to `err` and the status is 0.
int runStatusCommand(const BridgeOptions& options, std::ostream& out, std::ostream& err);

}  // namespace zorv::bridge
