#pragma once
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Audio.h"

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

// Sound on OpenAL Soft: a pool of effect sources, one looping source, one music source. Clips come from
// the installed Resources and are decoded once. Without a device everything is accepted and the music
// "plays" for the length of its track, so the end of a track is still seen.
class OpenAlAudio : public Audio {
public:
    OpenAlAudio();
    ~OpenAlAudio() override;
    OpenAlAudio(const OpenAlAudio&) = delete;
    OpenAlAudio& operator=(const OpenAlAudio&) = delete;

    bool hasDevice() const { return _context != nullptr; }

    void playEffect(const std::string& path, float volume) override;
    void playLoop(const std::string& path, float volume, float pitch) override;
    void setLoopPitch(float pitch) override;
    void setLoopVolume(float volume) override;
    void pauseLoop(bool paused) override;
    void stopLoop() override;
    bool isLoopPlaying() const override;
    std::string loopPath() const override { return _loopPath; }
    void playMusic(const std::string& path, float volume) override;
    void stopMusic() override;
    bool isMusicPlaying() const override;
    void setMasterVolume(float volume) override;
    void pauseAll(bool paused) override;

    float loopPitch() const;

private:
    struct Clip {
        unsigned buffer = 0;
        double seconds = 0;
    };
    const Clip* clip(const std::string& path);

    void* _device = nullptr;
    void* _context = nullptr;
    std::map<std::string, std::optional<Clip>> _clips;
    std::vector<unsigned> _effects;
    unsigned _loop = 0;
    unsigned _music = 0;
    std::string _loopPath;
    bool _loopPaused = false;
    float _loopPitch = 1;
    bool _allPaused = false;
    std::vector<unsigned> _pausedByUs;
    // Without a device: when the current track would end.
    std::optional<std::chrono::steady_clock::time_point> _silentMusicEnd;
    double _silentMusicLeft = 0;
};

}  // namespace platform
