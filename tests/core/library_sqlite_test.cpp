/*
 * Checks the thin SQLite wrapper at its edges: text with NUL bytes, NULL columns, integers wider
 * than 32 bits, and failures. Each test opens its own database, prepares statements, binds values,
 * steps and reads columns back. Bound parameters count from 1 and result columns from 0, as in
 * SQLite itself.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "error/zorv_error.h"
#include "library/sqlite_connection.h"

using zorv::SqliteConnection;
using zorv::ZorvError;

namespace {

TEST(SqliteConnection, TextsKeepEmbeddedNulAndNullReadsAsNone) {
    SqliteConnection db(":memory:");
    db.executeScript("CREATE TABLE t (a TEXT, b TEXT);");
    auto insert = db.prepare("INSERT INTO t (a, b) VALUES (?, ?);");
    ASSERT_TRUE(insert);
    // The length is explicit because the text holds a NUL: six bytes, the NUL, then six more since
    // "é" takes two in UTF-8, 13 in all.
    const std::string withNul("niebla\0andén", 13);
    insert->bindText(1, withNul);
    insert->bindOptionalText(2, std::nullopt);
    EXPECT_TRUE(insert->step().isDone());

    auto select = db.prepare("SELECT a, b FROM t;");
    ASSERT_TRUE(select);
    ASSERT_TRUE(select->step().isRow());
    EXPECT_EQ(select->text(0), withNul);
    // Only optionalText tells NULL from an empty text; text gives "" for both.
    EXPECT_FALSE(select->optionalText(1).has_value());
    EXPECT_EQ(select->text(1), "");
}

TEST(SqliteConnection, WideIntegersAreClampedNotWrapped) {
    SqliteConnection db(":memory:");
    struct Case {
        std::int64_t bound;
        std::int64_t stored;
    };
    // Wrapping to 32 bits would turn both wide values into 0, a believable but wrong number.
    // Clamping keeps them at the nearest end of the range, and -7 passes unchanged.
    const Case cases[] = {
        {std::int64_t{1} << 32, std::numeric_limits<std::int32_t>::max()},
        {-(std::int64_t{1} << 40), std::numeric_limits<std::int32_t>::min()},
        {-7, -7},
    };
    for (const Case& c : cases) {
        auto select = db.prepare("SELECT ?;");
        ASSERT_TRUE(select);
        select->bindInt32(1, c.bound);
        ASSERT_TRUE(select->step().isRow());
        EXPECT_EQ(select->int32(0), c.stored) << c.bound;
    }
    // A wide value already in the file reads back clamped as well.
    auto wide = db.prepare("SELECT 8589934592;");
    ASSERT_TRUE(wide && wide->step().isRow());
    EXPECT_EQ(wide->int32(0), std::numeric_limits<std::int32_t>::max());
}

TEST(SqliteConnection, ScriptFailureCarriesSqliteCodeAndMessage) {
    SqliteConnection db(":memory:");
    try {
        db.executeScript("SELECT * FROM missing_table;");
        // Reached only if the script raises nothing.
        FAIL() << "no error";
    } catch (const ZorvError& error) {
        EXPECT_EQ(error.domain(), "Zorvane.Index");
        EXPECT_EQ(error.code(), 1);
        EXPECT_EQ(error.description(), "no such table: missing_table");
    }
    // Bad SQL in prepare gives an empty result instead of an exception, so callers must test it
    // before use.
    EXPECT_FALSE(db.prepare("SELEC nothing"));
}

TEST(SqliteConnection, UnopenablePathFailsWithTheLibraryMessage) {
    try {
        // Folders cannot be created under /proc, so opening fails whatever rights the test runs
        // with.
        SqliteConnection db("/proc/self/nonexistent-folder/library.sqlite");
        FAIL() << "opened";
    } catch (const ZorvError& error) {
        EXPECT_EQ(error.domain(), "Zorvane.Index");
        EXPECT_EQ(error.code(), 14);  // SQLITE_CANTOPEN
        EXPECT_EQ(error.description(), "No se pudo inicializar la biblioteca local.");
    }
}

}  // namespace
