#pragma once
#include <filesystem>
#include <optional>
#include <string>

struct sqlite3;

namespace platform::testing {

// Direct SQL on a store file, for tests that damage a store the way a user with a database shell
// would, or hold it locked as another program might.
class SqlFile {
public:
    explicit SqlFile(const std::filesystem::path& file);
    ~SqlFile();
    SqlFile(const SqlFile&) = delete;
    SqlFile& operator=(const SqlFile&) = delete;

    bool ok() const { return _db != nullptr; }
    // Runs the statements; false on the first error.
    bool exec(const std::string& sql);
    // The first column of the first row as text (its bytes), none without a row.
    std::optional<std::string> text(const std::string& sql);

private:
    sqlite3* _db = nullptr;
};

}  // namespace platform::testing
