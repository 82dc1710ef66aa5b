#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Decoded pixels, RGBA 8 bits per channel, rows top to bottom.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

std::optional<Image> decodePng(const std::vector<uint8_t>& bytes);
// PNG bytes of the image (RGBA, or RGB when dropAlpha); empty when the image is empty or invalid.
// compressionLevel is zlib's 1..9; generated assets use 9 so their files stay small and reproducible.
std::vector<uint8_t> encodePng(const Image& image, bool dropAlpha = false, int compressionLevel = 8);
// zlib stream of the bytes (for tools that write their own PNG chunks); empty on failure.
std::vector<uint8_t> zlibCompress(const std::vector<uint8_t>& bytes, int compressionLevel = 9);
// Writes the PNG to the file, replacing it; false when it cannot be written.
bool writePng(const std::string& path, const Image& image, bool dropAlpha = false);

}  // namespace platform
