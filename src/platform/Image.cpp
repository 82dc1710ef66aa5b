#include "platform/Image.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {
// Where the decoder puts a picture: the vector the picture ends in, handed out once, for the first
// allocation of exactly the picture's size, so that its pixels need no copy afterwards. The maps are
// tens of megabytes; a copy doubled what a start spends on them. If the decoder uses that block for
// something else, it is let go of and the picture is copied in as before.
struct PixelSink {
    std::vector<uint8_t>* pixels = nullptr;
    size_t size = 0;
    bool handedOut = false;
    bool released = false;  // freed or moved by the decoder: what it holds is not the picture
};
thread_local PixelSink* t_sink = nullptr;

bool isSink(const void* p) { return t_sink && t_sink->handedOut && p && p == t_sink->pixels->data(); }

void* sinkMalloc(size_t size) {
    if (PixelSink* s = t_sink; s && !s->handedOut && size == s->size) {
        s->handedOut = true;
        return s->pixels->data();
    }
    return std::malloc(size);
}

void sinkFree(void* p) {
    if (isSink(p)) {
        t_sink->released = true;
        return;
    }
    std::free(p);
}

void* sinkRealloc(void* p, size_t size) {
    if (!isSink(p)) return std::realloc(p, size);
    t_sink->released = true;
    void* moved = std::malloc(size);
    if (moved) std::memcpy(moved, p, std::min(size, t_sink->size));
    return moved;
}
}  // namespace
}  // namespace platform

#define STBI_MALLOC(size) platform::sinkMalloc(size)
#define STBI_REALLOC(p, size) platform::sinkRealloc(p, size)
#define STBI_FREE(p) platform::sinkFree(p)
// Static, so tools that carry their own stb_image copy link without clashes.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "platform/SafeFile.h"

namespace platform {

namespace {

// Larger than any picture the game draws (its biggest sheet is 2048 texels a side).
constexpr int kMaxPngSide = 8192;

uint32_t be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The chunks up to the end chunk, each checked to lie inside the bytes: the decoder sizes its buffers
// by what a chunk claims, so a damaged length would otherwise reserve gigabytes before the data runs
// out. Empty data chunks carry nothing and are left out, since the decoder copies an empty first one
// from a buffer it has not made yet.
std::optional<std::vector<uint8_t>> checkedChunks(const std::vector<uint8_t>& b) {
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    if (b.size() < 8 || std::memcmp(b.data(), signature, 8) != 0) return std::nullopt;
    std::vector<uint8_t> out(b.begin(), b.begin() + 8);
    size_t pos = 8;
    while (b.size() - pos >= 12) {
        const uint32_t length = be32(&b[pos]);
        if (length > b.size() - pos - 12) return std::nullopt;
        const size_t next = pos + 12 + size_t(length);
        if (length != 0 || std::memcmp(&b[pos + 4], "IDAT", 4) != 0)
            out.insert(out.end(), b.begin() + std::ptrdiff_t(pos), b.begin() + std::ptrdiff_t(next));
        if (std::memcmp(&b[pos + 4], "IEND", 4) == 0) return out;
        pos = next;
    }
    return std::nullopt;
}

}  // namespace

std::optional<Image> decodePng(const std::vector<uint8_t>& bytes) {
    if (bytes.empty() || bytes.size() > size_t(INT32_MAX)) return std::nullopt;
    const auto png = checkedChunks(bytes);
    if (!png) return std::nullopt;
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(png->data(), int(png->size()), &w, &h, &channels) || w <= 0 || h <= 0 ||
        w > kMaxPngSide || h > kMaxPngSide)
        return std::nullopt;
    Image img;
    img.width = w;
    img.height = h;
    const size_t size = size_t(w) * size_t(h) * 4;
    img.rgba.resize(size);
    PixelSink sink{&img.rgba, size};
    t_sink = &sink;
    stbi_uc* pixels = stbi_load_from_memory(png->data(), int(png->size()), &w, &h, &channels, 4);
    t_sink = nullptr;
    if (!pixels || w != img.width || h != img.height) {
        if (pixels && pixels != img.rgba.data()) stbi_image_free(pixels);
        return std::nullopt;
    }
    // Decoded in place, or elsewhere and copied in.
    if (pixels != img.rgba.data()) {
        std::memcpy(img.rgba.data(), pixels, size);
        stbi_image_free(pixels);
    }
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
    unsigned char* png =
        stbi_write_png_to_mem(src, image.width * comp, image.width, image.height, comp, &len);
    if (!png) return {};
    std::vector<uint8_t> out(png, png + len);
    STBIW_FREE(png);
    return out;
}

std::vector<uint8_t> zlibCompress(const std::vector<uint8_t>& bytes, int compressionLevel) {
    if (bytes.size() > size_t(INT32_MAX)) return {};
    int len = 0;
    unsigned char* z = stbi_zlib_compress(const_cast<unsigned char*>(bytes.data()), int(bytes.size()), &len,
                                          compressionLevel);
    if (!z) return {};
    std::vector<uint8_t> out(z, z + len);
    STBIW_FREE(z);
    return out;
}

bool writePng(const std::string& path, const Image& image, bool dropAlpha) {
    const auto png = encodePng(image, dropAlpha);
    if (png.empty()) return false;
    return writeFileSafely(path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()),
                           nullptr, 0644);
}

}  // namespace platform
