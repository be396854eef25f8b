// Number texts that ignore the process locale.
#include "studio_format.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

namespace zorv {
namespace {

TEST(StudioFormat, DecimalsAreAPointWithFixedPlaces) {
    struct Case {
        double value;
        const char* one;
        const char* two;
    };
    const Case cases[] = {
        {0.0, "0.0", "0.00"},
        {1.6, "1.6", "1.60"},
        {0.655, "0.7", "0.66"},
        {-2.345, "-2.3", "-2.35"},
        {1234.5, "1234.5", "1234.50"},
        {std::numeric_limits<double>::quiet_NaN(), "0.0", "0.00"},
        {std::numeric_limits<double>::infinity(), "0.0", "0.00"},
    };
    // A comma-decimal locale where one is installed; the texts must not follow it.
    std::setlocale(LC_ALL, "es_ES.UTF-8");
    for (const Case& c : cases) {
        EXPECT_EQ(formatOneDecimal(c.value), c.one) << c.value;
        EXPECT_EQ(formatTwoDecimals(c.value), c.two) << c.value;
    }
    std::setlocale(LC_ALL, "C");
}

}  // namespace
}  // namespace zorv
