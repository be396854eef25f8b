#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3_stmt;

namespace zorv {

// One prepared statement of a SqliteConnection; finalised when it goes away.
// Positions of parameters count from 1, columns from 0, as in SQLite.
class SqliteStatement {
public:
    // What one step gave: a row, the end, or a failure with SQLite's code.
    struct Step {
        int resultCode;
        bool isRow() const noexcept;
        bool isDone() const noexcept;
        bool failed() const noexcept { return !isRow() && !isDone(); }
    };

    explicit SqliteStatement(sqlite3_stmt* statement) noexcept : m_statement(statement) {}
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    ~SqliteStatement();

    // Texts are copied by SQLite with their full byte length, so a NUL inside
    // a text cannot cut it short.
    void bindText(int position, std::string_view text);
    // Binds without the copy: SQLite reads the text in place, so the caller
    // keeps it alive and unchanged until the position is bound again or the
    // statement goes away. For bulk inserts of texts that outlive the
    // statement.
    void bindTextInPlace(int position, std::string_view text);
    void bindOptionalText(int position, const std::optional<std::string>& text);
    // Page numbers and indices live as 32-bit values in the database; a wider
    // value is clamped to that range rather than wrapped.
    void bindInt32(int position, std::int64_t value);
    void bindInt64(int position, std::int64_t value);
    void bindDouble(int position, double value);
    void bindNull(int position);

    Step step();
    void reset();
    void clearBindings();

    bool isNull(int column) const;
    // NULL reads as none.
    std::optional<std::string> optionalText(int column) const;
    // NULL reads as an empty text.
    std::string text(int column) const;
    // The same text in place, without a copy: valid until the next step or reset.
    std::string_view textView(int column) const;
    // Clamped to the 32-bit signed range, like everything the index binds.
    std::int64_t int32(int column) const;
    std::int64_t int64(int column) const;
    double real(int column) const;

    sqlite3_stmt* handle() const noexcept { return m_statement; }

private:
    sqlite3_stmt* m_statement;
};

// Clamps to the 32-bit signed range.
std::int32_t clampToInt32(std::int64_t value) noexcept;

}  // namespace zorv
