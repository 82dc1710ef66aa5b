#include "platform/sdl/SqlitePreferences.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

// The game's own reads and the set-up at start-up run on the frame: another copy of the game writes
// for a few milliseconds, and longer than this the frame goes on without it.
constexpr int kFrameBusyWaitMs = 20;
// The writer may wait longer for another program to let go of the store: nothing waits for the writer
// but leaving and quitting.
constexpr int kWriterBusyWaitMs = 1000;

constexpr int kOpenFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_FULLMUTEX;

// Extended result codes keep the primary code in their low byte: SQLITE_CORRUPT_INDEX is 779, and
// 779 & 0xff gives 11, SQLITE_CORRUPT.
bool isDamageCode(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

bool isBusyCode(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// What a result code means to the player; empty for success.
std::string problemText(int code) {
    switch (code & 0xff) {
        case SQLITE_OK:
        case SQLITE_DONE:
        case SQLITE_ROW:
            return {};
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return "another program is using the save file";
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_CANTOPEN:
        case SQLITE_AUTH:
            return "the save file or its folder cannot be written";
        case SQLITE_FULL:
            return "the disk is full";
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return "the save file is damaged";
        case SQLITE_IOERR:
            return "the disk reports an error";
        default:
            return std::string("the save file cannot be written (") + sqlite3_errstr(code) + ")";
    }
}

// Why the last call on db failed, taken at once: a later call (a rollback) has its own message.
std::string reason(sqlite3* db, int code) {
    if (db && sqlite3_errcode(db) != SQLITE_OK) return sqlite3_errmsg(db);
    return sqlite3_errstr(code);
}

// Runs one statement to its end; its result code, with why set on failure.
int run(sqlite3* db, const char* sql, std::string& why) {
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) why = reason(db, rc);
    return rc;
}

// SQLITE_OK when the pages pass the check, SQLITE_BUSY when it could not look, SQLITE_CORRUPT with what
// the check found otherwise.
int quickCheck(sqlite3* db, std::string& why) {
    Statement st(db, "PRAGMA quick_check");
    if (!st) {
        const int rc = sqlite3_errcode(db);
        why = reason(db, rc);
        return rc == SQLITE_OK ? SQLITE_CORRUPT : rc;
    }
    std::string found;
    int rc;
    while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0));
        std::string line = text ? text : "";
        if (line == "ok") return SQLITE_OK;
        for (char& c : line)
            if (c == '\n') c = ' ';
        if (found.size() < 300) found += (found.empty() ? "" : "; ") + line;
    }
    if (rc != SQLITE_DONE) {
        why = reason(db, rc);
        return rc;
    }
    why = std::string(sqlite3_errstr(SQLITE_CORRUPT)) + " (" + found + ")";
    return SQLITE_CORRUPT;
}

// The files of the store that are links: the store itself, its log, its shared index and its journal.
std::vector<std::string> linkedFiles(const std::filesystem::path& file) {
    std::vector<std::string> links;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        const std::string name = file.string() + suffix;
        struct stat st {};
        if (::lstat(name.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) links.push_back(name);
    }
    return links;
}

// The store's file is made by us, exclusively and never through a link, so it never exists with wider
// permissions; SQLite gives the -wal and -shm files the same mode and opens them without following links.
void createPrivately(const std::filesystem::path& file) {
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) fd = ::open(file.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    ::fchmod(fd, 0600);
    ::close(fd);
}

}  // namespace

std::string SqlitePreferences::refusal(const std::filesystem::path& file) {
    // Another user's link would have the game write into a file it points to.
    const auto links = linkedFiles(file);
    if (links.empty()) return {};
    std::string names;
    for (const auto& l : links) names += (names.empty() ? "" : ", ") + l;
    return names + (links.size() == 1 ? " is a link" : " are links") + " to another file";
}

SqlitePreferences::SqlitePreferences(const std::filesystem::path& file) : _file(file) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (auto why = refusal(file); !why.empty()) {
        _refused = true;
        _problem = std::move(why);
        fail("refused: " + _problem);
        return;
    }
    createPrivately(file);
    const int rc = sqlite3_open_v2(file.c_str(), &_db, kOpenFlags | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        fail(std::string("open: ") + reason(_db, rc));
        sqlite3_close(_db);
        _db = nullptr;
        return;
    }
    sqlite3_busy_timeout(_db, kFrameBusyWaitMs);
    // Every commit is on disk already (full sync): the checkpoint SQLite would make on closing (two more
    // syncs) only lets the end of the program wait. The log is taken in at the next start.
    sqlite3_db_config(_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    std::string why;
    const int setup = setUp(why);
    finishOpening(setup, why);
    if (_busyAtOpen) fail("setup: " + why + "; waiting for the other program to let go of it");
}

SqlitePreferences::~SqlitePreferences() {
    if (_writer.joinable()) {
        {
            std::lock_guard lock(_mutex);
            _stop = true;
        }
        _wake.notify_one();
        _writer.join();
    }
    sqlite3_close(_reader);
    sqlite3_close(_db);
}

int SqlitePreferences::setUp(std::string& why) {
    // A store another SQLite tool (or an older game) left in another journal mode goes back to WAL.
    int rc = run(_db, "PRAGMA journal_mode=WAL", why);
    if (rc == SQLITE_OK) rc = run(_db, "PRAGMA synchronous=FULL", why);
    if (rc == SQLITE_OK)
        rc = run(
            _db,
            "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value);",
            why);
    if (rc == SQLITE_OK) rc = quickCheck(_db, why);
    return rc;
}

void SqlitePreferences::finishOpening(int rc, const std::string& why) {
    _busyAtOpen = isBusyCode(rc);
    if (_busyAtOpen) return;
    if (isDamageCode(rc)) {
        _damaged = true;
        fail("check: " + why);
        sqlite3_close(_db);
        _db = nullptr;
        std::lock_guard lock(_mutex);
        _problem = problemText(rc);
        return;
    }
    // A read-only store still serves what it holds; writes wait in memory.
    if (rc != SQLITE_OK) fail("setup: " + why);
    if (sqlite3_open_v2(_file.c_str(), &_reader, kOpenFlags, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(_reader, kFrameBusyWaitMs);
        sqlite3_exec(_reader, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    } else {
        fail(std::string("open: ") + reason(_reader, SQLITE_CANTOPEN));
        sqlite3_close(_reader);
        _reader = nullptr;
    }
    startWriter();
}

bool SqlitePreferences::tryToRead() {
    if (!_busyAtOpen) return true;
    std::string why;
    const int rc = setUp(why);
    finishOpening(rc, why);
    if (!_busyAtOpen) std::fprintf(stderr, "preferences: the store is free again and read\n");
    return !_busyAtOpen;
}

std::string SqlitePreferences::lastError() const {
    std::lock_guard lock(_mutex);
    return _error;
}

void SqlitePreferences::fail(const std::string& what) const {
    {
        std::lock_guard lock(_mutex);
        _error = what;
    }
    std::fprintf(stderr, "preferences: %s\n", what.c_str());
}

std::string SqlitePreferences::writeProblem() const {
    std::lock_guard lock(_mutex);
    return _problem;
}

// ---- reads, on the game's thread

std::optional<SqlitePreferences::Row> SqlitePreferences::storedRow(const std::string& key) const {
    Statement st(_reader, "SELECT kind, value FROM prefs WHERE key = ?1");
    if (!st) return std::nullopt;
    sqlite3_bind_text(st.s, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(st.s);
    if (rc != SQLITE_ROW) {
        if (rc != SQLITE_DONE) fail("read: " + reason(_reader, rc));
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

std::optional<SqlitePreferences::Row> SqlitePreferences::read(const std::string& key) const {
    {
        // A key with a write under way reads as written; one without has its latest value on disk.
        std::lock_guard lock(_mutex);
        if (const auto it = _unwritten.find(key); it != _unwritten.end()) return it->second.row;
    }
    return storedRow(key);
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

// ---- writes: kept here, committed by the writer

void SqlitePreferences::write(const std::string& key, std::optional<Row> row) {
    {
        std::lock_guard lock(_mutex);
        _unwritten[key] = Change{std::move(row), ++_seq};
        if (!_writer.joinable() && !_busyAtOpen) {
            // No store to write to this run: the values live in memory only.
            if (_problem.empty()) _problem = problemText(SQLITE_CANTOPEN);
            return;
        }
        // While earlier writes wait for a retry, this one waits behind them: only a retry goes back to
        // the disk.
        if (!_problem.empty()) return;
        _due = true;
    }
    _wake.notify_one();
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
    if (!_writer.joinable()) return;
    // Until the writer has stored everything, or has failed and keeps the rest for a retry.
    std::unique_lock lock(_mutex);
    _settled.wait(lock, [&] { return !_due && !_committing; });
}

bool SqlitePreferences::retryWrites() {
    {
        std::lock_guard lock(_mutex);
        if (_unwritten.empty()) return true;
        if (!_writer.joinable() || _due || _committing) return false;
        _due = _retry = true;
    }
    _wake.notify_one();
    return false;
}

void SqlitePreferences::startWriter() {
    _writer = std::thread([this] { runWriter(); });
}

void SqlitePreferences::runWriter() {
    // The writer's waits for a busy store hold up nothing but itself.
    sqlite3_busy_timeout(_db, kWriterBusyWaitMs);
    std::unique_lock lock(_mutex);
    for (;;) {
        _wake.wait(lock, [&] { return _stop || _due; });
        if (!_due) return;
        // Everything unwritten now, the latest value of each key: the file moves from one moment's values
        // to a later moment's.
        const Batch batch(_unwritten.begin(), _unwritten.end());
        const bool retry = std::exchange(_retry, false);
        _due = false;
        _committing = true;
        lock.unlock();
        std::string why;
        const int rc = commit(batch, why);
        lock.lock();
        _committing = false;
        if (rc == SQLITE_OK) {
            for (const auto& [key, change] : batch)
                if (const auto it = _unwritten.find(key);
                    it != _unwritten.end() && it->second.seq == change.seq)
                    _unwritten.erase(it);
            _problem.clear();
            _due = !_unwritten.empty();
        } else {
            // What came in meanwhile waits with the rest for the next retry.
            _due = false;
            _problem = problemText(rc);
            _error = std::string(retry ? "retry: " : "write: ") + why;
            std::fprintf(stderr, "preferences: %s\n", _error.c_str());
        }
        _settled.notify_all();
    }
}

int SqlitePreferences::commit(const Batch& batch, std::string& why) {
    int rc = run(_db, "BEGIN IMMEDIATE", why);
    if (rc != SQLITE_OK) return rc;
    Statement del(_db, "DELETE FROM prefs WHERE key = ?1");
    Statement put(_db,
                  "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                  "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
    if (!del || !put) {
        rc = sqlite3_errcode(_db);
        why = reason(_db, rc);
    }
    for (const auto& [key, change] : batch) {
        if (rc != SQLITE_OK) break;
        sqlite3_stmt* s = change.row ? put.s : del.s;
        sqlite3_reset(s);
        sqlite3_bind_text(s, 1, key.data(), int(key.size()), SQLITE_STATIC);
        if (const auto& row = change.row) {
            sqlite3_bind_int(s, 2, row->kind);
            if (row->kind == KindText)
                sqlite3_bind_text(s, 3, row->text.data(), int(row->text.size()), SQLITE_STATIC);
            else
                sqlite3_bind_int64(s, 3, row->number);
        }
        const int step = sqlite3_step(s);
        if (step != SQLITE_DONE) {
            rc = step;
            why = reason(_db, step);
        }
    }
    sqlite3_reset(del.s);
    sqlite3_reset(put.s);
    if (rc == SQLITE_OK) rc = run(_db, "COMMIT", why);
    // A failed commit may have ended the transaction itself; what failed is said, not the rollback.
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(_db))
        sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    return rc;
}

bool SqlitePreferences::copyKey(const std::string& key, const std::string& newKey) {
    // Waiting writes first, so the copy is taken of what the store really holds; the writer is idle after.
    if (!_reader) return false;
    retryWrites();
    flush();
    {
        std::lock_guard lock(_mutex);
        if (!_unwritten.empty()) return false;
    }
    {
        Statement st(_reader,
                     "INSERT INTO prefs(key, kind, value) SELECT ?2, kind, value FROM prefs WHERE key = ?1 "
                     "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
        if (!st) return false;
        sqlite3_bind_text(st.s, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st.s, 2, newKey.data(), int(newKey.size()), SQLITE_TRANSIENT);
        const int rc = sqlite3_step(st.s);
        if (rc != SQLITE_DONE) {
            fail("copy: " + reason(_reader, rc));
            return false;
        }
        if (sqlite3_changes(_reader) != 1) return false;
    }
    // Read back: the same kind, the same type and the same bytes.
    Statement check(
        _reader,
        "SELECT count(*) FROM prefs a JOIN prefs b ON b.key = ?2 WHERE a.key = ?1 AND a.kind = b.kind "
        "AND typeof(a.value) = typeof(b.value) AND a.value IS b.value");
    if (!check) return false;
    sqlite3_bind_text(check.s, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(check.s, 2, newKey.data(), int(newKey.size()), SQLITE_TRANSIENT);
    const bool same = sqlite3_step(check.s) == SQLITE_ROW && sqlite3_column_int(check.s, 0) == 1;
    if (!same) {
        Statement undo(_reader, "DELETE FROM prefs WHERE key = ?1");
        sqlite3_bind_text(undo.s, 1, newKey.data(), int(newKey.size()), SQLITE_TRANSIENT);
        sqlite3_step(undo.s);
    }
    return same;
}

std::optional<SqlitePreferences::SetAside> SqlitePreferences::setAsideDamaged(
    const std::filesystem::path& file, const std::string& key) {
    SetAside out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW, nullptr) ==
        SQLITE_OK) {
        Statement st(db, "SELECT value FROM prefs WHERE key = ?1");
        if (st) {
            sqlite3_bind_text(st.s, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(st.s) == SQLITE_ROW && sqlite3_column_type(st.s, 0) != SQLITE_NULL) {
                const auto* p = reinterpret_cast<const char*>(sqlite3_column_blob(st.s, 0));
                out.textValue = std::string(p ? p : "", size_t(sqlite3_column_bytes(st.s, 0)));
            }
        }
    }
    sqlite3_close(db);

    std::error_code ec;
    for (int n = 1; n < 1000; ++n) {
        std::filesystem::path target = file;
        target += ".damaged-" + std::to_string(n);
        if (std::filesystem::exists(std::filesystem::symlink_status(target, ec))) continue;
        std::filesystem::rename(file, target, ec);
        if (ec) return std::nullopt;
        // The log holds the latest writes; it goes with the file it belongs to.
        for (const char* companion : {"-wal", "-shm"}) {
            std::filesystem::path from = file, to = target;
            from += companion;
            to += companion;
            if (std::filesystem::exists(std::filesystem::symlink_status(from, ec)))
                std::filesystem::rename(from, to, ec);
        }
        out.keptAs = target;
        return out;
    }
    return std::nullopt;
}

}  // namespace platform
