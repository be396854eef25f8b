#pragma once

#include <string>

namespace zorv {

// `value` with one decimal and a point, whatever the process locale ("%.1f" in C).
std::string formatOneDecimal(double value);

}  // namespace zorv
