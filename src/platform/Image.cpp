#include "platform/Image.h"

#include <cstdint>

// Static, so tools that carry their own stb_image copy link without clashes.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

namespace platform {

std::optional<Image> decodePng(const std::vector<uint8_t>& bytes) {
    if (bytes.empty() || bytes.size() > size_t(INT32_MAX)) return std::nullopt;
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels, 4);
    if (!pixels) return std::nullopt;
    Image img;
    img.width = w;
    img.height = h;
    img.rgba.assign(pixels, pixels + size_t(w) * size_t(h) * 4);
    stbi_image_free(pixels);
    return img;
}

}  // namespace platform
