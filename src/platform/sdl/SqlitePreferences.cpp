#include "platform/sdl/SqlitePreferences.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace platform {

namespace {

// Finalizes the statement however the call leaves.
struct Statement {
    sqlite3_stmt* s = nullptr;
    Statement(sqlite3* db, const char* sql) {
        if (db) sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    }
    ~Statement() { sqlite3_finalize(s); }
    explicit operator bool() const { return s != nullptr; }
};

}  // namespace

SqlitePreferences::SqlitePreferences(const std::filesystem::path& file) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    // Create the file ourselves so it never exists with wider permissions; SQLite gives the -wal and
    // -shm files the same mode.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::fchmod(fd, 0600);
        ::close(fd);
    }
    if (sqlite3_open_v2(file.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        fail("open");
        sqlite3_close(_db);
        _db = nullptr;
        return;
    }
    // A second instance waits for the other's write instead of failing.
    sqlite3_busy_timeout(_db, 5000);
    const char* setup =
        "PRAGMA journal_mode=WAL;"
        "PRAGMA synchronous=FULL;"
        "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value);";
    if (sqlite3_exec(_db, setup, nullptr, nullptr, nullptr) != SQLITE_OK) {
        fail("setup");
        sqlite3_close(_db);
        _db = nullptr;
    }
}

SqlitePreferences::~SqlitePreferences() {
    if (_db) sqlite3_close(_db);
}

void SqlitePreferences::fail(const char* what) const {
    _error = std::string(what) + ": " + (_db ? sqlite3_errmsg(_db) : "no database");
    std::fprintf(stderr, "preferences: %s\n", _error.c_str());
}

std::optional<SqlitePreferences::Row> SqlitePreferences::read(const std::string& key) const {
    Statement st(_db, "SELECT kind, value FROM prefs WHERE key = ?1");
    if (!st) return std::nullopt;
    sqlite3_bind_text(st.s, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(st.s);
    if (rc != SQLITE_ROW) {
        if (rc != SQLITE_DONE) fail("read");
        return std::nullopt;
    }
    Row row{sqlite3_column_int(st.s, 0), 0, {}};
    if (row.kind == KindText) {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_blob(st.s, 1));
        row.text.assign(p ? p : "", size_t(sqlite3_column_bytes(st.s, 1)));
    } else {
        row.number = sqlite3_column_int64(st.s, 1);
    }
    return row;
}

bool SqlitePreferences::write(const std::string& key, int kind, int64_t number, const std::string* text) {
    Statement st(_db,
                 "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                 "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
    if (!st) {
        fail("write");
        return false;
    }
    sqlite3_bind_text(st.s, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(st.s, 2, kind);
    if (text)
        sqlite3_bind_text(st.s, 3, text->data(), int(text->size()), SQLITE_TRANSIENT);
    else
        sqlite3_bind_int64(st.s, 3, number);
    if (sqlite3_step(st.s) != SQLITE_DONE) {
        fail("write");
        return false;
    }
    return true;
}

bool SqlitePreferences::hasKey(const std::string& key) const { return read(key).has_value(); }

int SqlitePreferences::getInt(const std::string& key, int def) const {
    const auto row = read(key);
    return row && row->kind == KindInt ? int(row->number) : def;
}

float SqlitePreferences::getFloat(const std::string& key, float def) const {
    const auto row = read(key);
    if (!row || row->kind != KindFloat) return def;
    const auto bits = uint32_t(row->number);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

std::string SqlitePreferences::getString(const std::string& key, const std::string& def) const {
    const auto row = read(key);
    return row && row->kind == KindText ? row->text : def;
}

void SqlitePreferences::setInt(const std::string& key, int value) { write(key, KindInt, value, nullptr); }

void SqlitePreferences::setFloat(const std::string& key, float value) {
    // The exact bits, so the same float comes back.
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    write(key, KindFloat, int64_t(bits), nullptr);
}

void SqlitePreferences::setString(const std::string& key, const std::string& value) {
    write(key, KindText, 0, &value);
}

void SqlitePreferences::deleteKey(const std::string& key) {
    Statement st(_db, "DELETE FROM prefs WHERE key = ?1");
    if (!st) return;
    sqlite3_bind_text(st.s, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(st.s) != SQLITE_DONE) fail("delete");
}

void SqlitePreferences::flush() {
    // Every write is already durable; this only folds the log back into the main file.
    if (_db) sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

}  // namespace platform
