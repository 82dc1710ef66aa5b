/*
 * Turns sound names into resource paths and hands those that hold a playable clip to the
 * platform's audio service. Calls that start a named sound check their mute flag first, then pass
 * playersReady(), which runs Init() on first use to load the mute switches and the track index
 * from the preferences. Music and the loop each leave a clip flag and a name in static state,
 * which CheckTrackComplete() and the resuming PlayLoop() work from. PlayMusicTrack() only chooses
 * the index and its name; PlayMusic() does the starting.
 */
#include "ui/KWSoundManager.h"

#include <cstring>
#include <memory>

#include "platform/Audio.h"
#include "platform/Host.h"
#include "platform/Preferences.h"
#include "platform/Resources.h"
#include "platform/Services.h"

namespace {

constexpr const char* kSfxMutedKey = "KWSoundManager_IsSFXMuted";
constexpr const char* kMusicMutedKey = "KWSoundManager_IsMusicMuted";
constexpr const char* kCurTrackKey = "KWSoundManager_CurTrack";

platform::Audio* audio() { return platform::services().audio; }
platform::Preferences* prefs() { return platform::services().prefs; }

// A missing store, a missing key and any value other than 1 all read as false, so a first run
// starts unmuted.
bool prefIsOne(const char* key) {
    auto* p = prefs();
    return p && p->hasKey(key) && p->getInt(key) == 1;
}

}  // namespace

std::string KWSoundManager::_resourcePrefix = "Audio/";
int KWSoundManager::_numTracks = 0;
int KWSoundManager::_curTrack = 0;
platform::PersistentObject* KWSoundManager::_gameObject = nullptr;
bool KWSoundManager::_players = false;
std::map<std::string, bool> KWSoundManager::_soundClips;
bool KWSoundManager::_currentLoopClip = false;
bool KWSoundManager::_currentMusicClip = false;
float KWSoundManager::_loopVolume = 1.0f;
float KWSoundManager::_loopPitch = 1.0f;
std::string KWSoundManager::_currentLoopName;
std::string KWSoundManager::_currentMusicName;
float KWSoundManager::_volume = 1.0f;
bool KWSoundManager::_sfxMuted = false;
bool KWSoundManager::_musicMuted = false;

void KWSoundManager::Init() {
    if (auto* host = platform::services().host) {
        // Looked up before it is added, so an Init() after Shutdown() has dropped the pointer can
        // pick up an object already registered under this name.
        _gameObject = host->findPersistent("KWSoundManager");
        if (!_gameObject)
            _gameObject =
                host->addPersistent("KWSoundManager", std::make_unique<platform::PersistentObject>());
    }
    _players = true;
    _sfxMuted = prefIsOne(kSfxMutedKey);
    _musicMuted = prefIsOne(kMusicMutedKey);
    // Taken as stored, with no range check: the playlist's length may not be set yet, and
    // PlayMusicTrack() folds the index into range.
    if (auto* p = prefs(); p && p->hasKey(kCurTrackKey)) _curTrack = p->getInt(kCurTrackKey);
}

void KWSoundManager::Shutdown() {
    _resourcePrefix = "Audio/";
    _numTracks = 0;
    _curTrack = 0;
    _gameObject = nullptr;
    _players = false;
    _soundClips.clear();
    _currentLoopClip = false;
    _currentMusicClip = false;
    _loopVolume = 1.0f;
    _loopPitch = 1.0f;
    _currentLoopName.clear();
    _currentMusicName.clear();
    _volume = 1.0f;
    _sfxMuted = false;
    _musicMuted = false;
}

// Calls Init() at most once until Shutdown() clears _players. The audio service is looked up anew
// on each call and may be absent.
bool KWSoundManager::playersReady() {
    if (!_players) Init();
    return audio() != nullptr;
}

// A clip is usable when the resource exists and holds a WAV or an Ogg stream. Only its first bytes are
// read: a music track is streamed by the audio layer and is never held whole.
bool KWSoundManager::loadClip(const std::string& path) {
    auto* res = platform::services().resources;
    auto in = res ? res->stream(path) : nullptr;
    uint8_t b[12];
    // A resource shorter than 12 bytes fails here, so the compares below never see bytes that were
    // not filled.
    if (!in || in->read(b, sizeof b) != sizeof b) return false;
    auto at = [&](size_t off, const char* tag) { return std::memcmp(b + off, tag, std::strlen(tag)) == 0; };
    // Bytes 4 to 7 of a RIFF file hold its size, so they are not compared.
    return (at(0, "RIFF") && at(8, "WAVE")) || at(0, "OggS");
}

void KWSoundManager::PlaySound(const std::string& name, float volume) {
    if (_sfxMuted) return;
    if (!playersReady()) return;
    const std::string path = _resourcePrefix + name;
    auto it = _soundClips.find(path);
    // The key is the full path, so the same name under another prefix is probed afresh. A name
    // that failed once stays silent until Shutdown() clears the map.
    if (it == _soundClips.end()) it = _soundClips.emplace(path, loadClip(path)).first;
    if (it->second) audio()->playEffect(path, volume);
}

void KWSoundManager::PlayMusicTrack(int index) {
    // A muted call returns before the index is used, so neither the current track nor the stored
    // one changes.
    if (_musicMuted) return;
    if (index < 0) index = _curTrack;
    // A stored index from another playlist (or a damaged one) still names one of our tracks.
    if (_numTracks > 0) index = ((index % _numTracks) + _numTracks) % _numTracks;
    // With 3 tracks, 7 has become 1 and a stored -1 has become (-1 + 3) % 3 = 2; the addition is
    // needed because % keeps the sign. Without a playlist the index is used as given.
    _curTrack = index;
    if (auto* p = prefs()) p->setInt(kCurTrackKey, index);
    // Names count from 1: index 0 plays "music_1".
    PlayMusic("music_" + std::to_string(index + 1), 0.5f);
}

void KWSoundManager::PlayMusic(const std::string& name, float volume) {
    if (_musicMuted) return;
    if (!playersReady()) return;
    if (_currentMusicClip) {
        audio()->stopMusic();
        _currentMusicClip = false;
    }
    const std::string path = _resourcePrefix + name;
    // If no clip is found the name is still recorded, but the flag stays false and
    // CheckTrackComplete() does not move on.
    _currentMusicClip = loadClip(path);
    _currentMusicName = name;
    if (_currentMusicClip) audio()->playMusic(path, volume);
}

void KWSoundManager::StopMusic() {
    if (auto* a = audio(); a && _players) a->stopMusic();
}

void KWSoundManager::CheckTrackComplete() {
    if (_musicMuted || !_players || !audio() || !_currentMusicClip) return;
    if (audio()->isMusicPlaying()) return;
    // Without a playlist there is nothing to move on to.
    if (_numTracks <= 0) return;
    // After the last of 3 tracks, (2 + 1) % 3 gives 0. The -1 below then makes PlayMusicTrack()
    // take, store and start _curTrack.
    _curTrack = (_curTrack + 1) % _numTracks;
    PlayMusicTrack(-1);
}

void KWSoundManager::PlayLoop(const std::string& name, float volume) {
    if (_sfxMuted) return;
    if (!playersReady()) return;
    // The old loop stops before the new one is probed, so a missing clip leaves silence.
    if (_currentLoopClip) {
        audio()->stopLoop();
        _currentLoopClip = false;
    }
    const std::string path = _resourcePrefix + name;
    _currentLoopClip = loadClip(path);
    _currentLoopName = name;
    _loopVolume = volume;
    // The pitch stays the player's: only SetLoopSpeed changes it, so a restarted roll keeps its train's
    // speed.
    if (_currentLoopClip) audio()->playLoop(path, volume, _loopPitch);
}

void KWSoundManager::PlayLoop(const std::string& name) {
    if (_sfxMuted) return;
    PlayLoop(name, 1.0f);
}

void KWSoundManager::PlayLoop() {
    if (_sfxMuted || !_players || !audio() || !_currentLoopClip) return;
    auto* a = audio();
    if (a->isLoopPlaying()) return;
    // With no path held by the audio service there is nothing to unpause, so the loop starts again
    // from the recorded name, volume and pitch, which StopLoop() leaves in place.
    if (!a->loopPath().empty())
        a->pauseLoop(false);
    else
        a->playLoop(_resourcePrefix + _currentLoopName, _loopVolume, _loopPitch);
}

void KWSoundManager::PauseLoop() {
    if (auto* a = audio(); a && _players && a->isLoopPlaying()) a->pauseLoop(true);
}

void KWSoundManager::StopLoop() {
    if (auto* a = audio(); a && _players) a->stopLoop();
}

bool KWSoundManager::IsPlayingLoop() {
    auto* a = audio();
    return a && _players && a->isLoopPlaying();
}

void KWSoundManager::SetLoopSpeed(float speed) {
    // Without a playing loop the speed is dropped, not kept for the next start.
    if (!IsPlayingLoop()) return;
    _loopPitch = speed;
    audio()->setLoopPitch(speed);
}

void KWSoundManager::setVolume(float value) {
    _volume = value;
    // The audio device keeps its master at 0 while the global pause is on.
    if (auto* a = audio()) a->setMasterVolume(value);
}

void KWSoundManager::setIsSFXMuted(bool muted) {
    _sfxMuted = muted;
    // Effects still sounding stop with the switch; the loop is the caller's to stop.
    if (muted)
        if (auto* a = audio(); a && _players) a->stopEffects();
    if (auto* p = prefs()) p->setInt(kSfxMutedKey, muted ? 1 : 0);
}

void KWSoundManager::setIsMusicMuted(bool muted) {
    _musicMuted = muted;
    // Unmuting starts nothing by itself; the caller has to play a track again.
    if (muted) StopMusic();
    if (auto* p = prefs()) p->setInt(kMusicMutedKey, muted ? 1 : 0);
}
