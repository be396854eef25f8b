/*
 * Feeds one table of JSON arguments to the integer, text and boolean readers and checks that each
 * gives a value only for its own type, and nothing otherwise.
 */
#include "mcp/mcp_arguments.h"

#include <gtest/gtest.h>

#include <optional>

using nlohmann::json;

TEST(McpArguments, TakeAnArgumentOnlyWhenItsTypeFits) {
    struct Case {
        const char* arguments;
        std::optional<std::int64_t> integer;
        std::optional<std::string> text;
        std::optional<bool> boolean;
    };
    // A whole number written as 3.0 counts as an integer, but 2.5 does not, and the text "5" is
    // not converted. The integer range is exact: 9223372036854775807 is accepted, one more is
    // refused. A null, a missing key and a top-level array give no value.
    const Case cases[] = {
        {R"({"v": 7})", 7, std::nullopt, std::nullopt},
        {R"({"v": -3})", -3, std::nullopt, std::nullopt},
        {R"({"v": 3.0})", 3, std::nullopt, std::nullopt},
        {R"({"v": 2.5})", std::nullopt, std::nullopt, std::nullopt},
        {R"({"v": 1e300})", std::nullopt, std::nullopt, std::nullopt},
        {R"({"v": -1e300})", std::nullopt, std::nullopt, std::nullopt},
        {R"({"v": 9223372036854775807})", INT64_MAX, std::nullopt, std::nullopt},
        {R"({"v": 9223372036854775808})", std::nullopt, std::nullopt, std::nullopt},
        {R"({"v": -9223372036854775808})", INT64_MIN, std::nullopt, std::nullopt},
        {R"({"v": 9.3e18})", std::nullopt, std::nullopt, std::nullopt},
        {R"({"v": "5"})", std::nullopt, "5", std::nullopt},
        {R"({"v": true})", std::nullopt, std::nullopt, true},
        {R"({"v": null})", std::nullopt, std::nullopt, std::nullopt},
        {R"({"w": 1})", std::nullopt, std::nullopt, std::nullopt},
        {R"([1])", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const json arguments = json::parse(c.arguments);
        // All three readers see the same input, so a value accepted by two of them would show up
        // here.
        EXPECT_EQ(zorv::mcp::integerArgument(arguments, "v"), c.integer) << c.arguments;
        EXPECT_EQ(zorv::mcp::textArgument(arguments, "v"), c.text) << c.arguments;
        EXPECT_EQ(zorv::mcp::booleanArgument(arguments, "v"), c.boolean) << c.arguments;
    }
}
