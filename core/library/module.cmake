# SQLite 3 with FTS5: the library database.
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
target_link_libraries(zorv_core PUBLIC PkgConfig::SQLITE3)
