/*
 * Pins the exact text of the three JSON writers, which differ in key order, slash escaping and
 * layout, and the inputs they reject with JsonEncodingError.
 */
#include "json/json_writer.h"

#include <gtest/gtest.h>

#include <limits>

using namespace zorv::json;

TEST(JsonWriter, CompactEscapesEverySlashAndKeepsOrderAndUnicode) {
    nlohmann::ordered_json v;
    v["zeta"] = "/home/lucía/libro.epub";
    v["alpha"] = 1;
    EXPECT_EQ(writeCompact(v), R"({"zeta":"\/home\/lucía\/libro.epub","alpha":1})");
}

TEST(JsonWriter, SortedLineSortsKeysAndLeavesSlashes) {
    nlohmann::json v = {{"b", "a/b"}, {"a", {{"y", 1}, {"x", "line\nbreak"}}}};
    EXPECT_EQ(writeSortedLine(v), R"({"a":{"x":"line\nbreak","y":1},"b":"a/b"})");
}

TEST(JsonWriter, SortedPrettyEndsWithOneNewline) {
    nlohmann::json v = {{"b", 2}, {"a", "x/y"}};
    EXPECT_EQ(writeSortedPretty(v), "{\n  \"a\": \"x/y\",\n  \"b\": 2\n}\n");
}

TEST(JsonWriter, NonFiniteNumbersFailTheEncoding) {
    // JSON has no infinity or NaN, and the library's own dump would write null for them, so the
    // writers have to detect them, nested ones included.
    nlohmann::ordered_json v = {{"x", std::numeric_limits<double>::infinity()}};
    EXPECT_THROW(writeCompact(v), JsonEncodingError);
    nlohmann::json n = {{"x", {1.0, std::numeric_limits<double>::quiet_NaN()}}};
    EXPECT_THROW(writeSortedLine(n), JsonEncodingError);
}

TEST(JsonWriter, InvalidUtf8FollowsThePolicy) {
    // The byte 0xFF cannot occur in UTF-8. Under the replace policy it becomes U+FFFD, the bytes
    // EF BF BD.
    nlohmann::json v = std::string("ok\xff");
    EXPECT_THROW(writeSortedPretty(v), JsonEncodingError);
    EXPECT_EQ(writeSortedLine(v, InvalidUtf8::replace), "\"ok\xEF\xBF\xBD\"");
}
