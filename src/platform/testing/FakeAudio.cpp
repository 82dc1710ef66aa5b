/*
 * Effects leave only a log entry, while loop, music, master volume and pause calls also overwrite
 * the fields the getters report. An empty path stands for nothing playing, so stopping means
 * clearing it.
 */
#include "platform/testing/FakeAudio.h"

namespace platform::testing {

void FakeAudio::playEffect(const std::string& path, float volume) {
    _calls.push_back({"effect", path, volume});
}

void FakeAudio::stopEffects() { _calls.push_back({"stopEffects", ""}); }

// A new loop starts unpaused even if the one before it was paused.
void FakeAudio::playLoop(const std::string& path, float volume, float pitch) {
    _calls.push_back({"loop", path, volume, pitch});
    _loopPath = path;
    _loopVolume = volume;
    _loopPitch = pitch;
    _loopPaused = false;
}

void FakeAudio::setLoopPitch(float pitch) {
    // The pitch goes into the entry's value here; only playLoop fills its pitch field.
    _calls.push_back({"loopPitch", _loopPath, pitch});
    _loopPitch = pitch;
}

void FakeAudio::setLoopVolume(float volume) {
    _calls.push_back({"loopVolume", _loopPath, volume});
    _loopVolume = volume;
}

void FakeAudio::pauseLoop(bool paused) {
    _calls.push_back({"pauseLoop", _loopPath, paused ? 1.0f : 0.0f});
    _loopPaused = paused;
}

void FakeAudio::stopLoop() {
    // Logged before the path is cleared, so the entry names the loop that was stopped.
    _calls.push_back({"stopLoop", _loopPath});
    _loopPath.clear();
    _loopPaused = false;
}

void FakeAudio::playMusic(const std::string& path, float volume) {
    _calls.push_back({"music", path, volume});
    _musicPath = path;
    _musicVolume = volume;
}

void FakeAudio::stopMusic() {
    _calls.push_back({"stopMusic", _musicPath});
    _musicPath.clear();
}

void FakeAudio::setMasterVolume(float volume) {
    _calls.push_back({"master", "", volume});
    _master = volume;
}

void FakeAudio::pauseAll(bool paused) {
    _calls.push_back({"pauseAll", "", paused ? 1.0f : 0.0f});
    // Kept apart from _loopPaused: isLoopPlaying can stay true while everything is paused.
    _allPaused = paused;
}

std::vector<std::string> FakeAudio::effects() const {
    std::vector<std::string> out;
    for (const auto& c : _calls)
        if (c.op == "effect") out.push_back(c.path);
    return out;
}

}  // namespace platform::testing
