#include "platform/Image.h"

#include <cstdint>

// Static, so tools that carry their own stb_image copy link without clashes.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <fstream>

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

std::vector<uint8_t> encodePng(const Image& image, bool dropAlpha, int compressionLevel) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != size_t(image.width) * size_t(image.height) * 4)
        return {};
    std::vector<uint8_t> rgb;
    const uint8_t* src = image.rgba.data();
    int comp = 4;
    if (dropAlpha) {
        rgb.reserve(size_t(image.width) * size_t(image.height) * 3);
        for (size_t i = 0; i < image.rgba.size(); i += 4) rgb.insert(rgb.end(), &src[i], &src[i + 3]);
        src = rgb.data();
        comp = 3;
    }
    int len = 0;
    stbi_write_png_compression_level = compressionLevel;
    unsigned char* png = stbi_write_png_to_mem(src, image.width * comp, image.width, image.height, comp, &len);
    if (!png) return {};
    std::vector<uint8_t> out(png, png + len);
    STBIW_FREE(png);
    return out;
}

std::vector<uint8_t> zlibCompress(const std::vector<uint8_t>& bytes, int compressionLevel) {
    if (bytes.size() > size_t(INT32_MAX)) return {};
    int len = 0;
    unsigned char* z =
        stbi_zlib_compress(const_cast<unsigned char*>(bytes.data()), int(bytes.size()), &len, compressionLevel);
    if (!z) return {};
    std::vector<uint8_t> out(z, z + len);
    STBIW_FREE(z);
    return out;
}

bool writePng(const std::string& path, const Image& image, bool dropAlpha) {
    const auto png = encodePng(image, dropAlpha);
    if (png.empty()) return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    return bool(out.flush());
}

}  // namespace platform
