/*
 * Builds a palette PNG in memory and writes it to disk in one go. writeIndexedPng checks the
 * sizes, puts a filter byte before each row, compresses the rows and appends the signature and the
 * chunks in the order PNG demands: header, palette, data, end. chunk frames each part with the
 * help of put32 and crc32.
 */
#include "Png.h"

#include <cstdio>
#include <cstdlib>

#include "platform/Image.h"

namespace worldgen {

namespace {

// The table is built on the first call. crc is complemented on entry and on exit, so an earlier
// result can be passed in to continue it.
uint32_t crc32(const uint8_t* data, size_t n, uint32_t crc = 0) {
    static uint32_t table[256];
    static bool ready = false;
    if (!ready) {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
        ready = true;
    }
    crc = ~crc;
    for (size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v >> 24));
    out.push_back(uint8_t(v >> 16));
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

// The length counts the body alone, while the checksum also covers the four type letters; hence
// start is taken after the length.
void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& body) {
    put32(out, uint32_t(body.size()));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    put32(out, crc32(out.data() + start, out.size() - start));
}

}  // namespace

bool writeIndexedPng(const std::string& path, int width, int height, const std::vector<uint8_t>& indices,
                     const std::vector<Rgb>& palette) {
    if (palette.empty() || palette.size() > 256 || indices.size() != size_t(width) * size_t(height))
        return false;
    std::vector<uint8_t> raw;
    raw.reserve(size_t(height) * (size_t(width) + 1));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // no filter: flat pixel-art rows compress well as they are
        raw.insert(raw.end(), indices.begin() + long(y) * width, indices.begin() + long(y + 1) * width);
    }
    const std::vector<uint8_t> z = platform::zlibCompress(raw, 9);
    if (z.empty()) return false;

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    put32(ihdr, uint32_t(width));
    put32(ihdr, uint32_t(height));
    // Eight bits per index, colour type 3 for a palette, then standard compression and filtering
    // and no interlacing.
    ihdr.insert(ihdr.end(), {8, 3, 0, 0, 0});
    chunk(png, "IHDR", ihdr);
    std::vector<uint8_t> plte;
    for (const Rgb& c : palette) plte.insert(plte.end(), {c.r, c.g, c.b});
    chunk(png, "PLTE", plte);
    chunk(png, "IDAT", z);
    chunk(png, "IEND", {});

    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // fclose goes first so that it also runs after a short write.
    return std::fclose(f) == 0 && ok;
}

}  // namespace worldgen
