#pragma once
#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

// Decoded PCM, 16-bit interleaved.
struct PcmClip {
    int channels = 0;
    int sampleRate = 0;
    std::vector<int16_t> samples;
    double seconds() const {
        return channels > 0 && sampleRate > 0 ? double(samples.size()) / channels / sampleRate : 0.0;
    }
};

// WAV (PCM 8/16-bit) or OGG Vorbis bytes to PCM; nothing when the bytes are neither.
std::optional<PcmClip> decodeAudio(const std::vector<uint8_t>& bytes);

}  // namespace platform
