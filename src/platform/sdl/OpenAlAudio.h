#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/AudioDecode.h"
#include "platform/sdl/MusicStreamer.h"

namespace platform {

// Sound on OpenAL Soft: a pool of effect sources, one looping source, one music source. Effect and loop
// clips come from the installed Resources and are decoded once; music is streamed (MusicStreamer).
// Without a device everything is accepted and the music "plays" for the length of its track, so the end
// of a track is still seen.
class OpenAlAudio : public Audio {
public:
    // Opens the sound device; it may be made on another thread, once quietenLogs() has run on the one
    // that owns the environment.
    OpenAlAudio();
    ~OpenAlAudio() override;
    // OpenAL Soft takes its log level from the environment: quiet unless the user set one.
    static void quietenLogs();
    OpenAlAudio(const OpenAlAudio&) = delete;
    OpenAlAudio& operator=(const OpenAlAudio&) = delete;

    bool hasDevice() const { return _context != nullptr; }

    void playEffect(const std::string& path, float volume) override;
    void stopEffects() override;
    int effectsSounding() const;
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
    std::unique_ptr<MusicStreamer> _music;
    std::string _loopPath;
    bool _loopPaused = false;
    float _loopPitch = 1;
    bool _allPaused = false;
    std::vector<unsigned> _pausedByUs;
};

}  // namespace platform
