/*
 * Owns a SQLite handle, turns failures to open or to run a script into ZorvError, and hands out
 * prepared statements. The constructor either leaves an open handle in m_db or throws, and the
 * other calls pass that handle to SQLite. A refused prepare comes back as an empty optional, so
 * its cause must be read before another call on the connection replaces it. SqliteValueSizes
 * borrows the connection and keeps a blob handle between rows.
 */
#include "library/sqlite_connection.h"

#include <sqlite3.h>

#include <utility>

#include "error/zorv_error.h"

namespace zorv {

namespace {
constexpr const char* kOpenFailed = "No se pudo inicializar la biblioteca local.";
constexpr const char* kInternalError = "Error interno de biblioteca";
}  // namespace

SqliteConnection::SqliteConnection(const std::string& path, Threads threads) {
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE |
                      (threads == Threads::any ? SQLITE_OPEN_FULLMUTEX : SQLITE_OPEN_NOMUTEX);
    const int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    // SQLite usually hands back a handle even when opening fails. It is closed here because the
    // destructor does not run after a constructor throws.
    if (rc != SQLITE_OK || db == nullptr) {
        sqlite3_close(db);
        throw ZorvError(kErrorDomain, rc != SQLITE_OK ? rc : SQLITE_CANTOPEN, kOpenFailed);
    }
    m_db = db;
}

SqliteConnection::SqliteConnection(SqliteConnection&& other) noexcept
    : m_db(std::exchange(other.m_db, nullptr)) {}

SqliteConnection& SqliteConnection::operator=(SqliteConnection&& other) noexcept {
    // Without this test a self-move would close the handle and then keep the closed pointer.
    if (this != &other) {
        sqlite3_close(m_db);
        m_db = std::exchange(other.m_db, nullptr);
    }
    return *this;
}

// Statements are owned by their SqliteStatement values, which never outlive
// the index that holds this connection; sqlite3_close_v2 still defers the close
// safely should one be left.
SqliteConnection::~SqliteConnection() { sqlite3_close_v2(m_db); }

void SqliteConnection::executeScript(const char* sql) {
    char* message = nullptr;
    // Execution stops at the first failing statement; earlier ones keep their effect unless a
    // transaction around them is rolled back.
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        std::string description =
            message != nullptr ? std::string(message) : std::string(kInternalError);
        sqlite3_free(message);
        throw ZorvError(kErrorDomain, rc, description);
    }
    sqlite3_free(message);
}

std::optional<SqliteStatement> SqliteConnection::prepare(std::string_view sql) {
    sqlite3_stmt* statement = nullptr;
    const int rc =
        sqlite3_prepare_v2(m_db, sql.data(), static_cast<int>(sql.size()), &statement, nullptr);
    // Blank or comment-only SQL gives SQLITE_OK with a null statement, which also counts as none.
    if (rc != SQLITE_OK || statement == nullptr) {
        sqlite3_finalize(statement);
        return std::nullopt;
    }
    return SqliteStatement(statement);
}

void SqliteConnection::setBusyTimeout(int milliseconds) {
    sqlite3_busy_timeout(m_db, milliseconds);
}

// Holds for the connection's latest insert, so storeBookUnlocked reads it between the beat's
// insert and the full-text one.
std::int64_t SqliteConnection::lastInsertRowid() const { return sqlite3_last_insert_rowid(m_db); }

std::string SqliteConnection::lastErrorMessage() const {
    const char* message = sqlite3_errmsg(m_db);
    return message != nullptr ? std::string(message) : std::string(kInternalError);
}

int SqliteConnection::lastErrorCode() const { return sqlite3_extended_errcode(m_db); }

bool SqliteConnection::isDamageCode(int resultCode) noexcept {
    // Extended codes keep the primary code in their low byte: 267 (SQLITE_CORRUPT_VTAB) & 0xff is
    // 11, SQLITE_CORRUPT.
    const int primary = resultCode & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool SqliteValueSizes::Size::ok() const noexcept { return resultCode == SQLITE_OK; }

SqliteValueSizes::~SqliteValueSizes() { sqlite3_blob_close(m_blob); }

SqliteValueSizes::Size SqliteValueSizes::at(std::int64_t rowid) {
    // Opened on the first row and moved after, which skips compiling its program again.
    const int rc = m_blob != nullptr ? sqlite3_blob_reopen(m_blob, rowid)
                                     : sqlite3_blob_open(m_db.handle(), "main", m_table, m_column,
                                                         rowid, 0, &m_blob);
    if (rc != SQLITE_OK) {
        // A handle that failed to move is left aborted; the next row opens afresh.
        sqlite3_blob_close(m_blob);
        m_blob = nullptr;
        return {rc, 0};
    }
    return {SQLITE_OK, sqlite3_blob_bytes(m_blob)};
}

// Depends on the code alone, so the text stays right after later calls have changed the
// connection's last error.
std::string SqliteConnection::describeResult(int resultCode) {
    const char* text = sqlite3_errstr(resultCode);
    return text != nullptr ? std::string(text) : std::string(kInternalError);
}

}  // namespace zorv
