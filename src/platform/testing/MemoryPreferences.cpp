/*
 * Keeps typed values in a map and counts writes, with switches that make reads give defaults or
 * writes fail. Setters and copyKey() go through write(), so the failure switch and the counters
 * cover both.
 */
#include "platform/testing/MemoryPreferences.h"

namespace platform::testing {

namespace {
// The stored type must match exactly: 3 written as int and read as float gives def, not 3.0.
template <typename T>
T read(const std::map<std::string, MemoryPreferences::Value>& values, const std::string& key, const T& def) {
    auto it = values.find(key);
    if (it == values.end()) return def;
    if (const T* v = std::get_if<T>(&it->second)) return *v;
    return def;
}
}  // namespace

int MemoryPreferences::getInt(const std::string& key, int def) const {
    return _unreadable ? def : read(_values, key, def);
}
float MemoryPreferences::getFloat(const std::string& key, float def) const {
    return _unreadable ? def : read(_values, key, def);
}
std::string MemoryPreferences::getString(const std::string& key, const std::string& def) const {
    return _unreadable ? def : read(_values, key, def);
}

void MemoryPreferences::deleteKey(const std::string& key) {
    if (!_failing.empty()) {
        ++_failedWrites;
        return;
    }
    _values.erase(key);
    // Deleting a key that does not exist counts as a write too.
    ++_writes;
}

void MemoryPreferences::write(const std::string& key, Value v) {
    if (!_failing.empty()) {
        ++_failedWrites;
        return;
    }
    _values[key] = std::move(v);
    ++_writes;
}

bool MemoryPreferences::copyKey(const std::string& key, const std::string& newKey) {
    const auto it = _values.find(key);
    if (it == _values.end()) return false;
    write(newKey, it->second);
    // write() reports no failure, so the result is judged by whether newKey now holds the value.
    const auto copy = _values.find(newKey);
    return copy != _values.end() && copy->second == it->second;
}

}  // namespace platform::testing
