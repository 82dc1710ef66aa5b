#pragma once
// An indexed-colour PNG writer: the map has a few dozen colours, so a palette keeps the file small.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace worldgen {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

bool writeIndexedPng(const std::string& path, int width, int height, const std::vector<uint8_t>& indices,
                     const std::vector<Rgb>& palette);

}  // namespace worldgen
