#pragma once
#include <string>

namespace platform {

// Sound output. Clips are named by resource path ("Audio/coins"); a missing clip plays nothing.
// Without a sound device everything is accepted and nothing is heard.
class Audio {
public:
    virtual ~Audio() = default;
    virtual void playEffect(const std::string& path, float volume) = 0;
    // Silences every effect still sounding.
    virtual void stopEffects() = 0;

    // One looping source.
    virtual void playLoop(const std::string& path, float volume, float pitch) = 0;
    virtual void setLoopPitch(float pitch) = 0;
    virtual void setLoopVolume(float volume) = 0;
    virtual void pauseLoop(bool paused) = 0;
    virtual void stopLoop() = 0;
    virtual bool isLoopPlaying() const = 0;
    virtual std::string loopPath() const = 0;

    // One music source; isMusicPlaying turns false when a track has played to its end.
    virtual void playMusic(const std::string& path, float volume) = 0;
    virtual void stopMusic() = 0;
    virtual bool isMusicPlaying() const = 0;

    virtual void setMasterVolume(float volume) = 0;
    virtual void pauseAll(bool paused) = 0;
};

}  // namespace platform
