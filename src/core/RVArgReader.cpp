/*
 * Looks values up in an argument map with the pointer form of any_cast, so a wrong type gives null
 * or nullopt and no exception; Text returns a copy, while Map and List point into the caller's
 * map.
 */
#include "core/RVArgReader.h"

#include <charconv>
#include <cstdint>

namespace {
// Kept generic so a float is printed as a float: 0.1f gives "0.1", where widening it to double
// first would give a long tail of digits.
template <typename T>
std::string floatText(T v) {
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}
}  // namespace

std::optional<std::string> RVArgReader::Text(const RVArgs& args, const std::string& key) {
    const auto it = args.find(key);
    if (it == args.end()) return std::nullopt;
    const std::any& v = it->second;
    if (const auto* s = std::any_cast<std::string>(&v)) return *s;
    if (const auto* s = std::any_cast<const char*>(&v)) return *s ? std::string(*s) : std::string();
    // any_cast matches the exact stored type without converting, so each integer type needs its
    // own line.
    if (const auto* i = std::any_cast<int>(&v)) return std::to_string(*i);
    if (const auto* i = std::any_cast<int64_t>(&v)) return std::to_string(*i);
    if (const auto* i = std::any_cast<long long>(&v)) return std::to_string(*i);
    if (const auto* f = std::any_cast<float>(&v)) return floatText(*f);
    if (const auto* d = std::any_cast<double>(&v)) return floatText(*d);
    if (const auto* b = std::any_cast<bool>(&v)) return std::string(*b ? "True" : "False");
    return std::nullopt;
}

const RVArgs* RVArgReader::Map(const RVArgs& args, const std::string& key) {
    const auto it = args.find(key);
    return it == args.end() ? nullptr : std::any_cast<RVArgs>(&it->second);
}

const std::vector<RVArgs>* RVArgReader::List(const RVArgs& args, const std::string& key) {
    const auto it = args.find(key);
    return it == args.end() ? nullptr : std::any_cast<std::vector<RVArgs>>(&it->second);
}
