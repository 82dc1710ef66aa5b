#pragma once
#include <string>
#include <vector>

#include "platform/Audio.h"

namespace platform::testing {

// Records every call and keeps the state a real mixer would report.
class FakeAudio : public Audio {
public:
    struct Call {
        std::string op;  // "effect", "stopEffects", "loop", "loopPitch", "loopVolume", "pauseLoop",
                         // "stopLoop", "music", "stopMusic", "master", "pauseAll"
        std::string path;
        float value = 0;  // volume, pitch or pause flag (1/0)
        float pitch = 0;
    };

    void playEffect(const std::string& path, float volume) override;
    void stopEffects() override;
    void playLoop(const std::string& path, float volume, float pitch) override;
    void setLoopPitch(float pitch) override;
    void setLoopVolume(float volume) override;
    void pauseLoop(bool paused) override;
    void stopLoop() override;
    bool isLoopPlaying() const override { return !_loopPath.empty() && !_loopPaused; }
    std::string loopPath() const override { return _loopPath; }
    void playMusic(const std::string& path, float volume) override;
    void stopMusic() override;
    bool isMusicPlaying() const override { return !_musicPath.empty(); }
    void setMasterVolume(float volume) override;
    void pauseAll(bool paused) override;

    // The current track plays to its end.
    void finishMusic() { _musicPath.clear(); }

    const std::vector<Call>& calls() const { return _calls; }
    std::vector<std::string> effects() const;  // paths of the effects played, in order
    void clear() { _calls.clear(); }

    float loopPitch() const { return _loopPitch; }
    float loopVolume() const { return _loopVolume; }
    bool loopPaused() const { return _loopPaused; }
    const std::string& musicPath() const { return _musicPath; }
    float musicVolume() const { return _musicVolume; }
    float masterVolume() const { return _master; }
    bool allPaused() const { return _allPaused; }

private:
    std::vector<Call> _calls;
    std::string _loopPath;
    float _loopPitch = 1, _loopVolume = 1;
    bool _loopPaused = false;
    std::string _musicPath;
    float _musicVolume = 1;
    float _master = 1;
    bool _allPaused = false;
};

}  // namespace platform::testing
