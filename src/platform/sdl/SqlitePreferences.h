#pragma once
#include <filesystem>
#include <map>
#include <optional>

#include "platform/Preferences.h"

struct sqlite3;

namespace platform {

// The preference store on disk: one SQLite table in WAL mode with full sync, each write its own
// transaction, so a write is durable when it returns and a crash or a second running instance leaves
// either the old or the new value. The file is created readable by its owner only.
// A value read as another type than it was written gives the default.
// A write the store refuses (busy, read-only, full, damaged) is kept in memory and reads see it; it is
// stored by a later retryWrites. A busy store is waited on only briefly, so no frame stalls on it.
class SqlitePreferences : public Preferences {
public:
    explicit SqlitePreferences(const std::filesystem::path& file);
    ~SqlitePreferences() override;
    SqlitePreferences(const SqlitePreferences&) = delete;
    SqlitePreferences& operator=(const SqlitePreferences&) = delete;

    bool isOpen() const { return _db != nullptr; }
    // The file is there but is no readable store (not a database, or its pages fail the check).
    bool isDamaged() const { return _damaged; }
    const std::string& lastError() const { return _error; }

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
    std::string writeProblem() const override { return _problem; }
    bool retryWrites() override;

    // A damaged store moved out of the way.
    struct SetAside {
        std::filesystem::path keptAs;         // "prefs.sqlite.damaged-N", next to the file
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
    std::optional<Row> read(const std::string& key) const;
    std::optional<Row> storedRow(const std::string& key) const;
    void write(const std::string& key, std::optional<Row> row);
    // One statement for one kept write or delete; the result code of SQLite.
    int store(const std::string& key, const std::optional<Row>& row);
    void fail(const char* what, int code) const;

    sqlite3* _db = nullptr;
    bool _damaged = false;
    mutable std::string _error;
    std::string _problem;
    // Writes not yet stored, in key order; none stands for a delete.
    std::map<std::string, std::optional<Row>> _pending;
};

}  // namespace platform
