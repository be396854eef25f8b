#pragma once

#include <sqlite3.h>

#include <cstring>
#include <utility>

#include "library/zorvane_index.h"

namespace zorv::testing_support {

// Counts the rows given by an index's statements that read beats' texts (their columns
// name text_es), through SQLite's own trace of every row a statement gives, for as long
// as it lives. Rows of other connections (an index's siblings) are not counted.
class TextRowsRead {
public:
    explicit TextRowsRead(ZorvaneIndex& index) : m_db(index.lockedConnection()->handle()) {
        sqlite3_trace_v2(m_db, SQLITE_TRACE_ROW, &TextRowsRead::onRow, this);
    }
    ~TextRowsRead() { sqlite3_trace_v2(m_db, 0, nullptr, nullptr); }
    TextRowsRead(const TextRowsRead&) = delete;
    TextRowsRead& operator=(const TextRowsRead&) = delete;

    // The rows counted since the last call.
    int take() { return std::exchange(m_rows, 0); }

private:
    static int onRow(unsigned, void* self, void* statement, void*) {
        const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
        if (sql != nullptr && std::strstr(sql, "text_es") != nullptr)
            ++static_cast<TextRowsRead*>(self)->m_rows;
        return 0;
    }
    sqlite3* m_db;
    int m_rows = 0;
};

}  // namespace zorv::testing_support
