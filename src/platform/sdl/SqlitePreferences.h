#pragma once
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "platform/Preferences.h"

struct sqlite3;

namespace platform {

// The preference store on disk: one SQLite table in WAL mode with full sync. A write is kept in memory,
// where reads see it at once, and the store's own writer thread commits it: everything waiting goes in
// one transaction, so the file always holds the values as they all stood at one moment, and a crash
// keeps the commit before or the one under way, never half of one. flush waits until what was written
// is on disk. The frame never waits for the disk, only leaving and quitting do.
// The file is created readable by its owner only, and no file of the store is ever a link: a store whose
// file, -wal, -shm or -journal is a link is refused whole.
// A value read as another type than it was written gives the default.
// A write the store refuses (busy, read-only, full, damaged) stays in memory and reads see it; it is
// stored by a later retryWrites.
class SqlitePreferences : public Preferences {
public:
    explicit SqlitePreferences(const std::filesystem::path& file);
    // Waits for what is written to reach the disk, unless the store is refusing writes.
    ~SqlitePreferences() override;
    SqlitePreferences(const SqlitePreferences&) = delete;
    SqlitePreferences& operator=(const SqlitePreferences&) = delete;

    bool isOpen() const { return _db != nullptr; }
    // The file is there but is no readable store (not a database, or its pages fail the check).
    bool isDamaged() const { return _damaged; }
    // Some file of the store is a link; nothing of it is read or written this run.
    bool isRefused() const { return _refused; }
    // Why the store at file would be refused (its files that are links), empty when it would not be:
    // told before the store is opened, so a refused start shows no window.
    static std::string refusal(const std::filesystem::path& file);
    // The last failure, as said on standard error ("write: database or disk is full").
    std::string lastError() const;

    bool hasKey(const std::string& key) const override;
    int getInt(const std::string& key, int def = 0) const override;
    float getFloat(const std::string& key, float def = 0.0f) const override;
    std::string getString(const std::string& key, const std::string& def = "") const override;
    void setInt(const std::string& key, int value) override;
    void setFloat(const std::string& key, float value) override;
    void setString(const std::string& key, const std::string& value) override;
    void deleteKey(const std::string& key) override;
    void flush() override;
    bool copyKey(const std::string& key, const std::string& newKey) override;
    std::string writeProblem() const override;
    bool retryWrites() override;
    bool readable() const override { return !_busyAtOpen; }
    bool tryToRead() override;

    // A damaged store moved out of the way.
    struct SetAside {
        std::filesystem::path keptAs;          // "prefs.sqlite.damaged-N", next to the file
        std::optional<std::string> textValue;  // what of the key's text could still be read from it
    };
    // Reads what it can of key's text from the damaged file, then renames the file (and its -wal and
    // -shm companions) to the first free "<name>.damaged-N". None when the file cannot be renamed.
    static std::optional<SetAside> setAsideDamaged(const std::filesystem::path& file, const std::string& key);

private:
    enum Kind { KindInt = 0, KindFloat = 1, KindText = 2 };
    struct Row {
        int kind;
        int64_t number;
        std::string text;
    };
    // A write not yet on disk; no row stands for a delete. seq tells a later write of the key apart.
    struct Change {
        std::optional<Row> row;
        uint64_t seq;
    };
    using Batch = std::vector<std::pair<std::string, Change>>;

    std::optional<Row> read(const std::string& key) const;
    std::optional<Row> storedRow(const std::string& key) const;
    void write(const std::string& key, std::optional<Row> row);
    // The set-up of a store just opened: WAL mode, the table, the quick check; SQLite's result code.
    int setUp(std::string& why);
    // The opening's outcome: the store served, waited for (busy), or given up on (damaged).
    void finishOpening(int rc, const std::string& why);
    void startWriter();
    void runWriter();
    // All of the batch in one transaction on the writer's connection; why says what failed.
    int commit(const Batch& batch, std::string& why);
    void fail(const std::string& what) const;

    std::filesystem::path _file;
    // The writer's connection: the writer thread's alone once it runs.
    sqlite3* _db = nullptr;
    // The game's connection, for reads (and the rare copy, made while the writer is idle).
    sqlite3* _reader = nullptr;
    bool _damaged = false;
    bool _refused = false;
    // Another program held the store when it was opened: what it holds is not known yet.
    bool _busyAtOpen = false;

    std::thread _writer;
    mutable std::mutex _mutex;
    std::condition_variable _wake;     // the writer has work, or is to stop
    std::condition_variable _settled;  // a commit ended
    // Guarded by _mutex.
    std::map<std::string, Change> _unwritten;
    uint64_t _seq = 0;
    bool _due = false;  // the writer is to commit what is unwritten
    bool _retry = false;
    bool _committing = false;
    bool _stop = false;
    std::string _problem;
    mutable std::string _error;
};

}  // namespace platform
