/*
 * Keeps typed key/value preferences in an SQLite table, with a map of waiting writes in front of
 * it. A set or delete becomes an optional row handed to write, which stores it at once or, if that
 * fails or others already wait, puts it in _pending; reads look in _pending first and then in the
 * table. Only retryWrites empties the map, in one transaction, and copyKey calls it before
 * copying. Without a connection the object still works from memory. setAsideDamaged needs no
 * object and works on the file by its path.
 */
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
    // Stays null when there is no connection or the SQL does not compile, so callers test the
    // object before binding; finalizing null does nothing.
    sqlite3_stmt* s = nullptr;
    Statement(sqlite3* db, const char* sql) {
        if (db) sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    }
    ~Statement() { sqlite3_finalize(s); }
    explicit operator bool() const { return s != nullptr; }
};

// Another copy of the game writes for a few milliseconds; longer than this and the write is kept for
// later instead of holding up the frame.
constexpr int kBusyWaitMs = 20;

// Extended result codes keep the primary code in their low byte: SQLITE_CORRUPT_INDEX is 779, and
// 779 & 0xff gives 11, SQLITE_CORRUPT.
bool isDamageCode(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// What a result code means to the player; empty for success.
std::string problemText(int code) {
    // Masked for the same reason as in isDamageCode, so SQLITE_BUSY_SNAPSHOT (517) falls to case
    // 5, SQLITE_BUSY. The default text is made from the full code.
    switch (code & 0xff) {
        case SQLITE_OK:
        case SQLITE_DONE:
        case SQLITE_ROW: return {};
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return "another program is using the save file";
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_CANTOPEN:
        case SQLITE_AUTH: return "the save file or its folder cannot be written";
        case SQLITE_FULL: return "the disk is full";
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB: return "the save file is damaged";
        case SQLITE_IOERR: return "the disk reports an error";
        default: return std::string("the save file cannot be written (") + sqlite3_errstr(code) + ")";
    }
}

// A sound database answers with the single row "ok", a faulty one with rows that describe its
// problems, so the first row decides.
bool quickCheckPasses(sqlite3* db) {
    Statement st(db, "PRAGMA quick_check");
    if (!st) return false;
    if (sqlite3_step(st.s) != SQLITE_ROW) return false;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0));
    return text && std::strcmp(text, "ok") == 0;
}

}  // namespace

SqlitePreferences::SqlitePreferences(const std::filesystem::path& file) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    // Create the file ourselves so it never exists with wider permissions; SQLite gives the -wal and
    // -shm files the same mode.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // The mode passed to open counts only for a file it creates, so fchmod also narrows one that
    // was already there. The descriptor must be closed before SQLite opens the file: closing any
    // descriptor of a file drops the POSIX locks the process holds on it. A failed open is left
    // for SQLite to report.
    if (fd >= 0) {
        ::fchmod(fd, 0600);
        ::close(fd);
    }
    int rc = sqlite3_open_v2(file.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                             nullptr);
    // SQLite usually hands out a handle even when opening fails. It carries the message, so fail
    // comes before the close, and _db is nulled last to mark the store as not open.
    if (rc != SQLITE_OK) {
        fail("open", rc);
        sqlite3_close(_db);
        _db = nullptr;
        return;
    }
    sqlite3_busy_timeout(_db, kBusyWaitMs);
    rc = sqlite3_exec(_db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
    // The value column has no declared type, so SQLite keeps each value as it was bound, integer
    // or text, and kind tells how to read it back.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(_db,
                          "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value);",
                          nullptr, nullptr, nullptr);
    // The page check runs only after a successful setup. A damaged store is closed, so reads find
    // nothing in it and new writes gather in _pending.
    if (isDamageCode(rc) || (rc == SQLITE_OK && !quickCheckPasses(_db))) {
        _damaged = true;
        fail("check", rc == SQLITE_OK ? SQLITE_CORRUPT : rc);
        sqlite3_close(_db);
        _db = nullptr;
        return;
    }
    // A read-only or busy store still serves what it holds; writes wait in memory.
    if (rc != SQLITE_OK) fail("setup", rc);
}

SqlitePreferences::~SqlitePreferences() {
    // Statements live only inside single calls, so none is open here to make the close fail.
    // Waiting writes are not tried again; they end with the object.
    if (_db) sqlite3_close(_db);
}

// Const because reads report through it too, hence the mutable _error. It leaves _problem alone,
// which only refused writes and retries set. With a connection the text comes from its last error,
// otherwise from the code.
void SqlitePreferences::fail(const char* what, int code) const {
    _error = std::string(what) + ": " + (_db ? sqlite3_errmsg(_db) : sqlite3_errstr(code));
    std::fprintf(stderr, "preferences: %s\n", _error.c_str());
}

std::optional<SqlitePreferences::Row> SqlitePreferences::storedRow(const std::string& key) const {
    Statement st(_db, "SELECT kind, value FROM prefs WHERE key = ?1");
    if (!st) return std::nullopt;
    // SQLITE_TRANSIENT makes SQLite take its own copy of the bytes, so the binding does not depend
    // on how long the string lives.
    sqlite3_bind_text(st.s, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(st.s);
    if (rc != SQLITE_ROW) {
        // SQLITE_DONE only means that the key has no row, so it is not reported as an error.
        if (rc != SQLITE_DONE) fail("read", rc);
        return std::nullopt;
    }
    Row row{sqlite3_column_int(st.s, 0), 0, {}};
    if (row.kind == KindText) {
        // The pointer is fetched before the byte count, the order SQLite asks for, and may be null
        // for a zero-length value.
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_blob(st.s, 1));
        row.text.assign(p ? p : "", size_t(sqlite3_column_bytes(st.s, 1)));
    } else {
        row.number = sqlite3_column_int64(st.s, 1);
    }
    return row;
}

std::optional<SqlitePreferences::Row> SqlitePreferences::read(const std::string& key) const {
    // A waiting delete is an entry holding nullopt. Returning it as it is hides the old row that
    // is still in the table.
    if (const auto it = _pending.find(key); it != _pending.end()) return it->second;
    return storedRow(key);
}

// Success is SQLITE_DONE, not SQLITE_OK, also when the key to delete has no row. Called from
// write, the statement commits by itself; called from retryWrites, it belongs to the open
// transaction.
int SqlitePreferences::store(const std::string& key, const std::optional<Row>& row) {
    if (!_db) return SQLITE_CANTOPEN;
    if (!row) {
        Statement st(_db, "DELETE FROM prefs WHERE key = ?1");
        if (!st) return sqlite3_errcode(_db);
        sqlite3_bind_text(st.s, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
        return sqlite3_step(st.s);
    }
    // A present key gets both kind and value replaced, so text written over an int cannot leave
    // the old kind beside the new value.
    Statement st(_db,
                 "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                 "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
    if (!st) return sqlite3_errcode(_db);
    sqlite3_bind_text(st.s, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(st.s, 2, row->kind);
    if (row->kind == KindText)
        sqlite3_bind_text(st.s, 3, row->text.data(), int(row->text.size()), SQLITE_TRANSIENT);
    else
        sqlite3_bind_int64(st.s, 3, row->number);
    return sqlite3_step(st.s);
}

void SqlitePreferences::write(const std::string& key, std::optional<Row> row) {
    // While earlier writes wait, this one waits behind them so the order of values holds; only
    // retryWrites goes back to the disk.
    if (_pending.empty()) {
        const int rc = store(key, row);
        if (rc == SQLITE_DONE) return;
        fail(row ? "write" : "delete", rc);
        _problem = problemText(rc);
    }
    // One entry per key, so only the newest value waits: setInt to 1 and then to 2 while the store
    // is busy leaves just the 2 to be stored.
    _pending[key] = std::move(row);
}

bool SqlitePreferences::retryWrites() {
    // Comes before the connection test, so having nothing to store counts as success even when the
    // store is not open.
    if (_pending.empty()) return true;
    if (!_db) return false;
    // All kept writes in one transaction: either the store catches up at once or it stays as it was.
    int rc = sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        for (const auto& [key, row] : _pending) {
            rc = store(key, row);
            if (rc != SQLITE_DONE) break;
            // store reports success as SQLITE_DONE, while the tests after the loop look for
            // SQLITE_OK.
            rc = SQLITE_OK;
        }
        if (rc == SQLITE_OK) rc = sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr);
        // A COMMIT refused as busy leaves the transaction open; without the rollback, later writes
        // would land inside it.
        if (rc != SQLITE_OK) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        fail("retry", rc);
        _problem = problemText(rc);
        return false;
    }
    // Cleared only after the commit, so a failed attempt keeps every waiting write for the next
    // one.
    _pending.clear();
    _problem.clear();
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
    // The column holds the float's 32 bits as a non-negative integer; the cast takes them back
    // unchanged and memcpy reads them as a float.
    const auto bits = uint32_t(row->number);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

std::string SqlitePreferences::getString(const std::string& key, const std::string& def) const {
    const auto row = read(key);
    return row && row->kind == KindText ? row->text : def;
}

void SqlitePreferences::setInt(const std::string& key, int value) { write(key, Row{KindInt, value, {}}); }

void SqlitePreferences::setFloat(const std::string& key, float value) {
    // The exact bits, so the same float comes back.
    uint32_t bits;
    // 1.0f is stored as 1065353216 and -1.0f as 3212836864. The second is beyond a signed 32-bit
    // int, which is why the row carries an int64_t.
    std::memcpy(&bits, &value, sizeof bits);
    write(key, Row{KindFloat, int64_t(bits), {}});
}

void SqlitePreferences::setString(const std::string& key, const std::string& value) {
    write(key, Row{KindText, 0, value});
}

void SqlitePreferences::deleteKey(const std::string& key) { write(key, std::nullopt); }

void SqlitePreferences::flush() {
    // Every write is already durable; this only folds the log back into the main file.
    if (_db && _pending.empty()) sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

// Copies inside the database, so the value never passes through a Row. An existing newKey is
// overwritten; a missing source key gives false.
bool SqlitePreferences::copyKey(const std::string& key, const std::string& newKey) {
    // Waiting writes first, so the copy is taken of what the store really holds.
    if (!_db || !retryWrites()) return false;
    {
        // The WHERE clause also keeps the parser from taking ON CONFLICT for a join condition of
        // the SELECT.
        Statement st(_db,
                     "INSERT INTO prefs(key, kind, value) SELECT ?2, kind, value FROM prefs WHERE key = ?1 "
                     "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
        if (!st) return false;
        sqlite3_bind_text(st.s, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st.s, 2, newKey.data(), int(newKey.size()), SQLITE_TRANSIENT);
        const int rc = sqlite3_step(st.s);
        if (rc != SQLITE_DONE) {
            fail("copy", rc);
            return false;
        }
        // A missing source selects no row, and the statement still ends with SQLITE_DONE; only the
        // change count tells.
        if (sqlite3_changes(_db) != 1) return false;
    }
    // Read back: the same kind, the same type and the same bytes.
    Statement check(_db,
                    "SELECT count(*) FROM prefs a JOIN prefs b ON b.key = ?2 WHERE a.key = ?1 AND a.kind = b.kind "
                    "AND typeof(a.value) = typeof(b.value) AND a.value IS b.value");
    if (!check) return false;
    sqlite3_bind_text(check.s, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(check.s, 2, newKey.data(), int(newKey.size()), SQLITE_TRANSIENT);
    const bool same = sqlite3_step(check.s) == SQLITE_ROW && sqlite3_column_int(check.s, 0) == 1;
    if (!same) store(newKey, std::nullopt);
    return same;
}

std::optional<SqlitePreferences::SetAside> SqlitePreferences::setAsideDamaged(const std::filesystem::path& file,
                                                                              const std::string& key) {
    SetAside out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        Statement st(db, "SELECT value FROM prefs WHERE key = ?1");
        if (st) {
            sqlite3_bind_text(st.s, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
            // Any type but NULL is accepted, whatever the kind; SQLite turns a number into its
            // text, so an integer 5 reads as "5".
            if (sqlite3_step(st.s) == SQLITE_ROW && sqlite3_column_type(st.s, 0) != SQLITE_NULL) {
                const auto* p = reinterpret_cast<const char*>(sqlite3_column_blob(st.s, 0));
                out.textValue = std::string(p ? p : "", size_t(sqlite3_column_bytes(st.s, 0)));
            }
        }
    }
    // Also needed after a failed open, which can still return a handle, and done before the
    // renames so this connection no longer has the file open.
    sqlite3_close(db);

    std::error_code ec;
    // With ".damaged-1" taken the file becomes ".damaged-2"; when 999 names are in use, nothing is
    // moved and the result is none.
    for (int n = 1; n < 1000; ++n) {
        std::filesystem::path target = file;
        target += ".damaged-" + std::to_string(n);
        if (std::filesystem::exists(target, ec)) continue;
        std::filesystem::rename(file, target, ec);
        if (ec) return std::nullopt;
        // The log holds the latest writes; it goes with the file it belongs to.
        for (const char* companion : {"-wal", "-shm"}) {
            // The suffix goes after the new name, as in "prefs.sqlite.damaged-2-wal", which is
            // where SQLite looks for the log of the kept file.
            std::filesystem::path from = file, to = target;
            from += companion;
            to += companion;
            if (std::filesystem::exists(from, ec)) std::filesystem::rename(from, to, ec);
        }
        out.keptAs = target;
        return out;
    }
    return std::nullopt;
}

}  // namespace platform
