#pragma once

#include <exception>
#include <string>

namespace zorv {

// The text a failure shows in the status banner: the core's own Spanish description
// for its errors, the platform's message for the others.
std::string describeError(const std::exception& error);

}  // namespace zorv
