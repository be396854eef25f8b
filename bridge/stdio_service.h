#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>

#include "bridge_options.h"

namespace zorv::bridge {

// Outcome of reading one input line.
enum class LineRead { line, endOfInput };

// Reads up to the next "\n" (dropped) into `line`. Past `maxBytes` the rest of
// the line is read and thrown away, so a line without end cannot exhaust memory;
// `line` then holds maxBytes + 1 bytes, which the service refuses as too long.
LineRead readBoundedLine(std::istream& in, std::string& line, std::size_t maxBytes);

// The service loop: opens the library (the data file, else an in-memory one,
// which is reported on `err` with the file and the reason), seeds the
// built-in classics and answers one reply line per request line, each written
// and flushed whole before the next line is read. The rate limit counts on the
// monotonic clock. Returns the exit status: 0 at the end of input or when the
// reader closed the output, 1 when no library could be opened at all.
int runStdioService(const BridgeOptions& options, std::istream& in, std::ostream& out,
                    std::ostream& err);

}  // namespace zorv::bridge
