#include "platform/AudioDecode.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace platform {

namespace {

uint32_t le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

std::optional<PcmClip> decodeWav(const std::vector<uint8_t>& b) {
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return std::nullopt;
    int channels = 0, rate = 0, bits = 0, format = 0;
    size_t pos = 12;
    while (pos + 8 <= b.size()) {
        const uint32_t size = le32(&b[pos + 4]);
        const size_t body = pos + 8;
        if (size > b.size() - body) return std::nullopt;
        if (std::memcmp(&b[pos], "fmt ", 4) == 0 && size >= 16) {
            format = le16(&b[body]);
            channels = le16(&b[body + 2]);
            rate = int(le32(&b[body + 4]));
            bits = le16(&b[body + 14]);
        } else if (std::memcmp(&b[pos], "data", 4) == 0) {
            if (format != 1 || channels < 1 || channels > 2 || rate <= 0 || (bits != 8 && bits != 16))
                return std::nullopt;
            PcmClip clip;
            clip.channels = channels;
            clip.sampleRate = rate;
            if (bits == 16) {
                clip.samples.resize(size / 2);
                for (size_t i = 0; i < clip.samples.size(); ++i) clip.samples[i] = int16_t(le16(&b[body + i * 2]));
            } else {
                clip.samples.resize(size);
                for (size_t i = 0; i < size; ++i) clip.samples[i] = int16_t((int(b[body + i]) - 128) << 8);
            }
            return clip;
        }
        pos = body + size + (size & 1);
    }
    return std::nullopt;
}

std::optional<PcmClip> decodeOgg(const std::vector<uint8_t>& b) {
    if (b.size() < 4 || std::memcmp(b.data(), "OggS", 4) != 0 || b.size() > size_t(INT32_MAX)) return std::nullopt;
    int channels = 0, rate = 0;
    short* out = nullptr;
    const int frames = stb_vorbis_decode_memory(b.data(), int(b.size()), &channels, &rate, &out);
    if (frames < 0 || !out || channels < 1) {
        free(out);
        return std::nullopt;
    }
    PcmClip clip;
    clip.channels = std::min(channels, 2);
    clip.sampleRate = rate;
    clip.samples.reserve(size_t(frames) * size_t(clip.channels));
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < clip.channels; ++c) clip.samples.push_back(out[size_t(f) * size_t(channels) + size_t(c)]);
    free(out);
    return clip;
}

}  // namespace

std::optional<PcmClip> decodeAudio(const std::vector<uint8_t>& bytes) {
    if (auto w = decodeWav(bytes)) return w;
    return decodeOgg(bytes);
}

}  // namespace platform
