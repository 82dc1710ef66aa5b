#pragma once
#include <map>
#include <string>
#include <variant>

#include "platform/Preferences.h"

namespace platform::testing {

// The preference store in memory. Like the real store, a value read as another type than it was
// written gives the default.
class MemoryPreferences : public Preferences {
public:
    using Value = std::variant<int, float, std::string>;

    bool hasKey(const std::string& key) const override { return !_unreadable && _values.count(key) != 0; }
    int getInt(const std::string& key, int def = 0) const override;
    float getFloat(const std::string& key, float def = 0.0f) const override;
    std::string getString(const std::string& key, const std::string& def = "") const override;
    void setInt(const std::string& key, int value) override { write(key, value); }
    void setFloat(const std::string& key, float value) override { write(key, value); }
    void setString(const std::string& key, const std::string& value) override { write(key, value); }
    void deleteKey(const std::string& key) override;
    void flush() override { ++_flushes; }
    bool copyKey(const std::string& key, const std::string& newKey) override;
    std::string writeProblem() const override { return _failing; }
    bool retryWrites() override { return _failing.empty(); }
    bool readable() const override { return !_unreadable; }
    bool tryToRead() override {
        ++_readTries;
        return !_unreadable;
    }

    // While held, the store is as one another program holds: nothing it stores can be read.
    void holdUnreadable(bool held) { _unreadable = held; }
    int readTries() const { return _readTries; }

    // From now on every write, delete and copy fails with that reason (empty: writes work again);
    // failed writes are lost, so a test sees what the game does when the store refuses it.
    void failWrites(const std::string& reason) { _failing = reason; }
    int failedWrites() const { return _failedWrites; }

    const std::map<std::string, Value>& values() const { return _values; }
    int writeCount() const { return _writes; }
    int flushCount() const { return _flushes; }
    void clear() { _values.clear(); }

private:
    void write(const std::string& key, Value v);
    std::map<std::string, Value> _values;
    int _writes = 0;
    int _flushes = 0;
    std::string _failing;
    int _failedWrites = 0;
    bool _unreadable = false;
    int _readTries = 0;
};

}  // namespace platform::testing
