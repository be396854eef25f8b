/*
 * Wraps a prepared statement: values are bound, step() advances it, and the column readers convert
 * the row it stands on. Step failures come back as codes in Step, not as exceptions, so the caller
 * decides what to throw. A statement that has been stepped must be reset before it is bound again,
 * because SQLite refuses new bindings until then.
 */
#include "library/sqlite_statement.h"

#include <sqlite3.h>

#include <limits>
#include <utility>

namespace zorv {

// Compares in 64 bits before narrowing: 4294967297 becomes 2147483647, where a bare cast would
// give 1.
std::int32_t clampToInt32(std::int64_t value) noexcept {
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

bool SqliteStatement::Step::isRow() const noexcept { return resultCode == SQLITE_ROW; }
bool SqliteStatement::Step::isDone() const noexcept { return resultCode == SQLITE_DONE; }

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : m_statement(std::exchange(other.m_statement, nullptr)) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
    // A self-move would otherwise finalise the statement and keep the dead pointer.
    if (this != &other) {
        sqlite3_finalize(m_statement);
        m_statement = std::exchange(other.m_statement, nullptr);
    }
    return *this;
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(m_statement); }

// SQLITE_TRANSIENT makes SQLite copy the bytes before the call returns, so a temporary may be
// passed.
void SqliteStatement::bindText(int position, std::string_view text) {
    sqlite3_bind_text64(m_statement, position, text.data(),
                        static_cast<sqlite3_uint64>(text.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void SqliteStatement::bindTextInPlace(int position, std::string_view text) {
    // A null pointer would bind NULL, not an empty text.
    sqlite3_bind_text64(m_statement, position, text.data() != nullptr ? text.data() : "",
                        static_cast<sqlite3_uint64>(text.size()), SQLITE_STATIC, SQLITE_UTF8);
}

// None is stored as SQL NULL, which optionalText() reads back as none; an empty string stays an
// empty text.
void SqliteStatement::bindOptionalText(int position, const std::optional<std::string>& text) {
    if (text) {
        bindText(position, *text);
    } else {
        bindNull(position);
    }
}

void SqliteStatement::bindInt32(int position, std::int64_t value) {
    sqlite3_bind_int(m_statement, position, clampToInt32(value));
}

void SqliteStatement::bindInt64(int position, std::int64_t value) {
    sqlite3_bind_int64(m_statement, position, value);
}

void SqliteStatement::bindDouble(int position, double value) {
    sqlite3_bind_double(m_statement, position, value);
}

void SqliteStatement::bindNull(int position) { sqlite3_bind_null(m_statement, position); }

SqliteStatement::Step SqliteStatement::step() { return Step{sqlite3_step(m_statement)}; }

// Bindings survive a reset, so a loop must rebind each position that changes. sqlite3_reset only
// repeats the code of a failed step, which step() has already returned.
void SqliteStatement::reset() { sqlite3_reset(m_statement); }

void SqliteStatement::clearBindings() { sqlite3_clear_bindings(m_statement); }

bool SqliteStatement::isNull(int column) const {
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

std::optional<std::string> SqliteStatement::optionalText(int column) const {
    // The type is tested before the text is fetched, since SQLite leaves a column's type undefined
    // after a conversion.
    if (isNull(column)) return std::nullopt;
    // Ask for the bytes after the text conversion, so the length matches them.
    const unsigned char* bytes = sqlite3_column_text(m_statement, column);
    const int size = sqlite3_column_bytes(m_statement, column);
    if (bytes == nullptr) return std::string();
    return std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
}

// Copies out of SQLite's buffer, so the result outlives the next step.
std::string SqliteStatement::text(int column) const { return std::string(textView(column)); }

std::string_view SqliteStatement::textView(int column) const {
    // Ask for the bytes after the text conversion, so the length matches them.
    const unsigned char* bytes = sqlite3_column_text(m_statement, column);
    const int size = sqlite3_column_bytes(m_statement, column);
    // A NULL column gives a null pointer, which becomes an empty view.
    if (bytes == nullptr) return {};
    return {reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size)};
}

std::int64_t SqliteStatement::int32(int column) const {
    // Read at full width first: sqlite3_column_int would keep the low 32 bits and turn 4294967301
    // into 5, while this gives 2147483647. NULL reads as 0.
    return clampToInt32(sqlite3_column_int64(m_statement, column));
}

std::int64_t SqliteStatement::int64(int column) const {
    return sqlite3_column_int64(m_statement, column);
}

double SqliteStatement::real(int column) const {
    return sqlite3_column_double(m_statement, column);
}

}  // namespace zorv
