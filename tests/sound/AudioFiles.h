/*
 * Turns a sound file's bytes into the samples of one channel and measures their level in decibels.
 * Bytes from readBytes go to decode, directly or through a wrapper that first checks the
 * container, and the samples then feed the level functions. A failed read or decode comes back as
 * an empty optional, silence or an empty range as -200 dB.
 */
#pragma once
// Reading the committed sound files back, for the checks in this folder.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/AudioDecode.h"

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

// The game's own decoder (WAV or Ogg Vorbis), first channel as floats at full scale 1.0.
inline std::optional<Decoded> decode(const std::vector<uint8_t>& b) {
    auto clip = platform::decodeAudio(b);
    // The channel count is the divisor and loop step below, so zero must be turned away here.
    if (!clip || clip->channels < 1 || clip->sampleRate <= 0 || clip->samples.empty()) return std::nullopt;
    Decoded d;
    d.rate = clip->sampleRate;
    d.channels = clip->channels;
    d.samples.reserve(clip->samples.size() / size_t(clip->channels));
    // Samples are interleaved: in stereo this takes 0, 2, 4 and so on.
    for (size_t i = 0; i < clip->samples.size(); i += size_t(clip->channels))
        d.samples.push_back(clip->samples[i] / 32768.0f);
    return d;
}

// Compares exactly four bytes, so magic needs at least four characters; shorter data is simply no
// match.
inline bool startsWith(const std::vector<uint8_t>& b, const char* magic) {
    return b.size() >= 4 && std::equal(magic, magic + 4, b.begin());
}
inline std::optional<Decoded> decodeWav(const std::vector<uint8_t>& b) {
    return startsWith(b, "RIFF") ? decode(b) : std::nullopt;
}
inline std::optional<Decoded> decodeOgg(const std::vector<uint8_t>& b) {
    return startsWith(b, "OggS") ? decode(b) : std::nullopt;
}

inline double toDb(double v) { return v > 0 ? 20.0 * std::log10(v) : -200.0; }

// The range is from up to but not including to, cut at the end of the data.
inline double peakDb(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
    double p = 0;
    for (size_t i = from; i < s.size() && i < to; ++i) p = std::max(p, static_cast<double>(std::fabs(s[i])));
    return toDb(p);
}

// A steady 0.5 has a mean square of 0.25, so about -6 dB.
inline double rmsDb(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
    double sum = 0;
    size_t n = 0;
    for (size_t i = from; i < s.size() && i < to; ++i, ++n) sum += double(s[i]) * s[i];
    return n ? toDb(std::sqrt(sum / n)) : -200.0;
}

// RMS of the loudest 50 ms window: how loud a short sound feels.
inline double loudestWindowDb(const std::vector<float>& s, int rate) {
    // At 44100 the window is 2205 samples and the hop 441, so neighbouring windows overlap by four
    // fifths.
    const size_t win = rate / 20, hop = rate / 100;
    if (s.size() <= win) return rmsDb(s);
    double best = -200;
    for (size_t at = 0; at + win <= s.size(); at += hop) best = std::max(best, rmsDb(s, at, at + win));
    return best;
}

}  // namespace soundtest
