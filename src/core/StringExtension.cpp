#include "core/StringExtension.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <cmath>

std::optional<std::string> StringExtension::GetBlock(std::string_view text, std::string_view key) {
    std::string marker;
    marker.reserve(key.size() + 2);
    marker += '[';
    marker += key;
    marker += ']';
    // Save texts are long and full of "[", so a skipping search beats a scan for the first character.
    const std::boyer_moore_horspool_searcher searcher(marker.begin(), marker.end());
    const auto first = std::search(text.begin(), text.end(), searcher);
    if (first == text.end()) return std::nullopt;
    const auto start = first + marker.size();
    const auto second = std::search(start, text.end(), searcher);
    if (second == text.end()) return std::nullopt;
    return std::string(start, second);
}

bool StringExtension::HasBlock(std::string_view text, std::string_view key) {
    return GetBlock(text, key).has_value();
}

std::vector<std::string> StringExtension::Split(std::string_view text, std::string_view sep) {
    std::vector<std::string> out;
    if (sep.empty()) {
        out.emplace_back(text);
        return out;
    }
    size_t pos = 0;
    while (true) {
        const size_t next = text.find(sep, pos);
        if (next == std::string_view::npos) {
            out.emplace_back(text.substr(pos));
            return out;
        }
        out.emplace_back(text.substr(pos, next - pos));
        pos = next + sep.size();
    }
}

std::string_view StringExtension::Trim(std::string_view text) {
    const char* ws = " \t\r\n\v\f";
    const size_t b = text.find_first_not_of(ws);
    if (b == std::string_view::npos) return {};
    const size_t e = text.find_last_not_of(ws);
    return text.substr(b, e - b + 1);
}

namespace {
template <typename T>
std::optional<T> parseInteger(std::string_view text) {
    std::string_view t = StringExtension::Trim(text);
    if (!t.empty() && t.front() == '+') {
        t.remove_prefix(1);
        // "+-5" is not a number.
        if (!t.empty() && t.front() == '-') return std::nullopt;
    }
    if (t.empty()) return std::nullopt;
    T value{};
    const auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (ec != std::errc() || ptr != t.data() + t.size()) return std::nullopt;
    return value;
}

template <typename T>
std::optional<T> parseDecimal(std::string_view text) {
    std::string_view t = StringExtension::Trim(text);
    if (!t.empty() && t.front() == '+') {
        t.remove_prefix(1);
        if (!t.empty() && t.front() == '-') return std::nullopt;
    }
    if (t.empty()) return std::nullopt;
    T value{};
    const auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), value, std::chars_format::fixed);
    if (ec != std::errc() || ptr != t.data() + t.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}
}  // namespace

std::optional<int32_t> StringExtension::StrictInt32(std::string_view text) { return parseInteger<int32_t>(text); }
std::optional<int64_t> StringExtension::StrictInt64(std::string_view text) { return parseInteger<int64_t>(text); }
int32_t StringExtension::LenientInt32(std::string_view text) { return StrictInt32(text).value_or(0); }
int64_t StringExtension::LenientInt64(std::string_view text) { return StrictInt64(text).value_or(0); }
std::optional<double> StringExtension::StrictDouble(std::string_view text) { return parseDecimal<double>(text); }
std::optional<float> StringExtension::StrictFloat(std::string_view text) { return parseDecimal<float>(text); }
double StringExtension::LenientDouble(std::string_view text) { return StrictDouble(text).value_or(0.0); }
float StringExtension::LenientFloat(std::string_view text) { return StrictFloat(text).value_or(0.0f); }

namespace {

// Reads the key's value with parse into out. An absent key fails when required and leaves out alone
// otherwise; a value that does not parse always fails.
template <typename T, typename Parse>
bool readBlockNumber(std::string_view block, std::string_view key, T& out, bool required, Parse parse) {
    const auto text = StringExtension::GetBlock(block, key);
    if (!text) return !required;
    const auto v = parse(*text);
    if (!v) return false;
    out = *v;
    return true;
}

}  // namespace

bool StringExtension::ReadRequiredInt32(std::string_view block, std::string_view key, int32_t& out) {
    return readBlockNumber(block, key, out, true, [](const std::string& t) { return StrictInt32(t); });
}

bool StringExtension::ReadRequiredInt64(std::string_view block, std::string_view key, int64_t& out) {
    return readBlockNumber(block, key, out, true, [](const std::string& t) { return StrictInt64(t); });
}

bool StringExtension::ReadOptionalInt32(std::string_view block, std::string_view key, int32_t& out) {
    return readBlockNumber(block, key, out, false, [](const std::string& t) { return StrictInt32(t); });
}

bool StringExtension::ReadOptionalInt64(std::string_view block, std::string_view key, int64_t& out) {
    return readBlockNumber(block, key, out, false, [](const std::string& t) { return StrictInt64(t); });
}

int32_t StringExtension::LenientBlockInt32(std::string_view block, std::string_view key) {
    const auto text = GetBlock(block, key);
    return text ? LenientInt32(*text) : 0;
}

bool StringExtension::IsBlockSafe(std::string_view text) {
    return text.find_first_of("[],|") == std::string_view::npos;
}
