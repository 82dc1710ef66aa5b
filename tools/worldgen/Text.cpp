/*
 * Small text helpers for the data files: trimming, splitting, strict number parsing and whole-file
 * reading and writing. readDataLines ties them together, giving loaders the useful lines of a file
 * with their line numbers.
 */
#include "Text.h"

#include <charconv>
#include <clocale>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace worldgen {

// Carriage returns count as space, so files with Windows line ends read the same.
std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// Empty fields are kept, so field counts are exact: "a||b" gives three parts, and an empty string
// gives one.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t p = s.find(sep, start);
        out.push_back(s.substr(start, p == std::string::npos ? std::string::npos : p - start));
        if (p == std::string::npos) break;
        start = p + 1;
    }
    return out;
}

std::vector<std::string> splitTrim(const std::string& s, char sep) {
    auto parts = split(s, sep);
    for (auto& p : parts) p = trim(p);
    return parts;
}

// The whole text must be a number that fits: "12x" and an overflow both fail. out may already be
// changed on failure.
bool parseInt(const std::string& s, int& out) {
    std::string t = trim(s);
    // std::from_chars does not accept a leading plus, so it is removed first.
    if (!t.empty() && t[0] == '+') t = t.substr(1);
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
    return ec == std::errc() && p == t.data() + t.size() && !t.empty();
}

bool parseDouble(const std::string& s, double& out) {
    std::string t = trim(s);
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
    return ec == std::errc() && p == t.data() + t.size() && !t.empty();
}

std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return bool(out);
}

// No value means an unreadable file, already added to errors; a file with only remarks gives an
// empty list.
std::optional<std::vector<std::pair<int, std::string>>> readDataLines(const std::string& path,
                                                                      std::vector<std::string>& errors) {
    auto text = readFile(path);
    if (!text) {
        errors.push_back("cannot read " + path);
        return std::nullopt;
    }
    std::vector<std::pair<int, std::string>> out;
    int n = 0;
    for (const std::string& raw : split(*text, '\n')) {
        // Counted before skipping, so the numbers match those in an editor.
        ++n;
        std::string line = trim(raw);
        if (line.empty() || line[0] == '#') continue;
        out.push_back({n, line});
    }
    return out;
}

}  // namespace worldgen
