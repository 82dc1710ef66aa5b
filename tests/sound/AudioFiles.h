#pragma once
// Reading the committed sound files back, for the checks in this folder.
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace soundtest {

inline const std::string kAudioDir = std::string(RAILVANE_SOURCE_DIR) + "/assets/Audio";

struct Decoded {
    int rate = 0;
    int channels = 0;
    std::vector<float> samples;  // first channel, full scale 1.0
    double seconds() const { return rate ? static_cast<double>(samples.size()) / rate : 0; }
};

inline std::optional<std::vector<uint8_t>> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline uint32_t le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
inline uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// 16-bit PCM RIFF/WAVE; walks the chunks so extra chunks would not confuse it.
inline std::optional<Decoded> decodeWav(const std::vector<uint8_t>& b) {
    if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
        std::string(b.begin() + 8, b.begin() + 12) != "WAVE")
        return std::nullopt;
    Decoded d;
    int bits = 0, format = 0;
    size_t pos = 12;
    bool haveData = false;
    while (pos + 8 <= b.size()) {
        std::string id(b.begin() + pos, b.begin() + pos + 4);
        uint32_t len = le32(&b[pos + 4]);
        size_t body = pos + 8;
        if (body + len > b.size()) return std::nullopt;
        if (id == "fmt " && len >= 16) {
            format = le16(&b[body]);
            d.channels = le16(&b[body + 2]);
            d.rate = static_cast<int>(le32(&b[body + 4]));
            bits = le16(&b[body + 14]);
        } else if (id == "data") {
            if (format != 1 || bits != 16 || d.channels < 1) return std::nullopt;
            size_t frames = len / (2 * d.channels);
            for (size_t i = 0; i < frames; ++i)
                d.samples.push_back(static_cast<int16_t>(le16(&b[body + i * 2 * d.channels])) / 32768.0f);
            haveData = true;
        }
        pos = body + len + (len & 1);
    }
    if (!haveData || d.rate <= 0) return std::nullopt;
    return d;
}

inline std::optional<Decoded> decodeOgg(const std::vector<uint8_t>& b) {
    int channels = 0, rate = 0;
    short* out = nullptr;
    int frames = stb_vorbis_decode_memory(b.data(), static_cast<int>(b.size()), &channels, &rate, &out);
    if (frames <= 0 || !out) return std::nullopt;
    Decoded d;
    d.rate = rate;
    d.channels = channels;
    d.samples.reserve(frames);
    for (int i = 0; i < frames; ++i) d.samples.push_back(out[i * channels] / 32768.0f);
    std::free(out);
    return d;
}

inline double toDb(double v) { return v > 0 ? 20.0 * std::log10(v) : -200.0; }

inline double peakDb(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
    double p = 0;
    for (size_t i = from; i < s.size() && i < to; ++i) p = std::max(p, static_cast<double>(std::fabs(s[i])));
    return toDb(p);
}

inline double rmsDb(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
    double sum = 0;
    size_t n = 0;
    for (size_t i = from; i < s.size() && i < to; ++i, ++n) sum += double(s[i]) * s[i];
    return n ? toDb(std::sqrt(sum / n)) : -200.0;
}

// RMS of the loudest 50 ms window: how loud a short sound feels.
inline double loudestWindowDb(const std::vector<float>& s, int rate) {
    const size_t win = rate / 20, hop = rate / 100;
    if (s.size() <= win) return rmsDb(s);
    double best = -200;
    for (size_t at = 0; at + win <= s.size(); at += hop) best = std::max(best, rmsDb(s, at, at + win));
    return best;
}

}  // namespace soundtest
