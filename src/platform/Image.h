#pragma once
#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

// Decoded pixels, RGBA 8 bits per channel, rows top to bottom.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

std::optional<Image> decodePng(const std::vector<uint8_t>& bytes);

}  // namespace platform
