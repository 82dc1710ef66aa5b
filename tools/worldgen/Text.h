#pragma once
// Small text helpers for the tool's own source files.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace worldgen {

std::string trim(const std::string& s);
std::vector<std::string> splitTrim(const std::string& s, char sep);
std::vector<std::string> split(const std::string& s, char sep);
bool parseInt(const std::string& s, int& out);
bool parseDouble(const std::string& s, double& out);
std::optional<std::string> readFile(const std::string& path);
bool writeFile(const std::string& path, const std::string& text);
// Lines that are neither empty nor comments ("#"), with their line numbers.
std::optional<std::vector<std::pair<int, std::string>>> readDataLines(const std::string& path,
                                                                      std::vector<std::string>& errors);

}  // namespace worldgen
