#pragma once
#include <filesystem>
#include <optional>

#include "platform/Preferences.h"

struct sqlite3;

namespace platform {

// The preference store on disk: one SQLite table in WAL mode with full sync, each write its own
// transaction, so a write is durable when it returns and a crash or a second running instance leaves
// either the old or the new value. The file is created readable by its owner only.
// A value read as another type than it was written gives the default.
class SqlitePreferences : public Preferences {
public:
    explicit SqlitePreferences(const std::filesystem::path& file);
    ~SqlitePreferences() override;
    SqlitePreferences(const SqlitePreferences&) = delete;
    SqlitePreferences& operator=(const SqlitePreferences&) = delete;

    bool isOpen() const { return _db != nullptr; }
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

private:
    enum Kind { KindInt = 0, KindFloat = 1, KindText = 2 };
    struct Row {
        int kind;
        int64_t number;
        std::string text;
    };
    std::optional<Row> read(const std::string& key) const;
    bool write(const std::string& key, int kind, int64_t number, const std::string* text);
    void fail(const char* what) const;

    sqlite3* _db = nullptr;
    mutable std::string _error;
};

}  // namespace platform
