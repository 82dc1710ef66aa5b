/*
 * Opens an existing database file and runs raw SQL on it through one connection, held until
 * destruction. If opening fails, _db is null and exec() and text() report failure.
 */
#include "platform/testing/SqlFile.h"

#include <sqlite3.h>

namespace platform::testing {

SqlFile::SqlFile(const std::filesystem::path& file) {
    // Without the create flag a missing file is an error, not a new empty database.
    if (sqlite3_open_v2(file.c_str(), &_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a connection even when opening fails, and it must still be
        // closed.
        sqlite3_close(_db);
        _db = nullptr;
    }
}

SqlFile::~SqlFile() {
    if (_db) sqlite3_close(_db);
}

bool SqlFile::exec(const std::string& sql) {
    return _db && sqlite3_exec(_db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::optional<std::string> SqlFile::text(const std::string& sql) {
    if (!_db) return std::nullopt;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(_db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return std::nullopt;
    std::optional<std::string> out;
    if (sqlite3_step(st) == SQLITE_ROW) {
        // Null for an SQL NULL or an empty value; both come back as an empty string, not as none.
        const auto* p = static_cast<const char*>(sqlite3_column_blob(st, 0));
        out = std::string(p ? p : "", size_t(sqlite3_column_bytes(st, 0)));
    }
    sqlite3_finalize(st);
    return out;
}

}  // namespace platform::testing
