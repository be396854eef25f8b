#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "library/sqlite_statement.h"

struct sqlite3;
struct sqlite3_blob;

namespace zorv {

// One SQLite connection, closed when it goes away. Failures become ZorvError
// values of the domain "Zorvane.Index".
class SqliteConnection {
public:
    static constexpr const char* kErrorDomain = "Zorvane.Index";

    // Opens read-write, creating the file, in full-mutex mode, or without SQLite's own
    // mutex for a connection only ever used by one thread at a time, which its owner
    // guarantees. `path` is either ":memory:" or an absolute file path. Throws with
    // SQLite's result code.
    enum class Threads { any, oneAtATime };
    explicit SqliteConnection(const std::string& path, Threads threads = Threads::any);
    SqliteConnection(SqliteConnection&& other) noexcept;
    SqliteConnection& operator=(SqliteConnection&& other) noexcept;
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;
    ~SqliteConnection();

    // Runs parameterless SQL (schema, BEGIN, COMMIT, ROLLBACK). Throws with
    // SQLite's code and message.
    void executeScript(const char* sql);

    // None when SQLite refuses the text.
    std::optional<SqliteStatement> prepare(std::string_view sql);

    // How long a write waits for the other program's write lock.
    void setBusyTimeout(int milliseconds);

    std::int64_t lastInsertRowid() const;
    std::string lastErrorMessage() const;
    // The result code of the connection's last failed call, extended codes included.
    int lastErrorCode() const;

    // Whether a result code is SQLite's word that the database file itself is
    // broken (SQLITE_CORRUPT or SQLITE_NOTADB, in any of their extended forms).
    static bool isDamageCode(int resultCode) noexcept;
    // SQLite's English text for a result code.
    static std::string describeResult(int resultCode);
    sqlite3* handle() const noexcept { return m_db; }

private:
    sqlite3* m_db = nullptr;
};

// The byte sizes of one text or blob column of a table, row by row, read from each
// row's header alone: SQLite's incremental-read handle parses the header without
// loading the value, so a value of any size costs the same. Lives inside one use of
// its connection (the caller holds what guards it).
class SqliteValueSizes {
public:
    SqliteValueSizes(SqliteConnection& db, const char* table, const char* column) noexcept
        : m_db(db), m_table(table), m_column(column) {}
    SqliteValueSizes(const SqliteValueSizes&) = delete;
    SqliteValueSizes& operator=(const SqliteValueSizes&) = delete;
    ~SqliteValueSizes();

    // The size in bytes of the value in row `rowid`, or SQLite's result code when the
    // row or its value cannot be reached (no such row, a NULL value, damage).
    struct Size {
        int resultCode;
        std::int64_t bytes;
        bool ok() const noexcept;
    };
    Size at(std::int64_t rowid);

private:
    SqliteConnection& m_db;
    const char* m_table;
    const char* m_column;
    sqlite3_blob* m_blob = nullptr;
};

}  // namespace zorv
