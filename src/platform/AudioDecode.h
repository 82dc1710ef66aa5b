#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Resources.h"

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

// A WAV (PCM 8/16-bit) or OGG Vorbis stream decoded a piece at a time: what a playing track holds is the
// decoder and the piece asked for, never the whole track.
class PcmStream {
public:
    // Nothing when the bytes are neither, or the header does not read.
    static std::unique_ptr<PcmStream> open(std::unique_ptr<ResourceStream> in);
    virtual ~PcmStream() = default;

    int channels() const { return _channels; }  // 1 or 2
    int sampleRate() const { return _sampleRate; }
    double seconds() const { return _seconds; }  // the whole track's length, 0 when unknown

    // Up to maxFrames frames into `out` (channels() samples a frame): how many frames, 0 at the end, or
    // none when the rest of the stream is damaged.
    virtual std::optional<size_t> read(int16_t* out, size_t maxFrames) = 0;

protected:
    int _channels = 0;
    int _sampleRate = 0;
    double _seconds = 0;
};

// The whole of WAV or OGG Vorbis bytes as PCM; nothing when the bytes are neither or are damaged.
std::optional<PcmClip> decodeAudio(const std::vector<uint8_t>& bytes);

}  // namespace platform
