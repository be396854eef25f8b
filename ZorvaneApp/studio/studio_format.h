#pragma once

#include <string>

namespace zorv {

// `value` with one decimal and a point, whatever the process locale ("%.1f" in C).
std::string formatOneDecimal(double value);

// The same with two decimals ("%.2f"); not finite gives "0.00".
std::string formatTwoDecimals(double value);

}  // namespace zorv
