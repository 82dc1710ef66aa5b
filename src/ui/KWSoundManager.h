#pragma once
#include <map>
#include <string>

namespace platform {
class PersistentObject;
}

// The one place the game makes sound: named one-shot effects, one loop at a time and the music playlist,
// with the player's mute settings kept in the preferences. Static only.
class KWSoundManager {
public:
    KWSoundManager() = delete;

    static void Init();

    static void PlaySound(const std::string& name, float volume);
    static void PlaySound(const std::string& name) { PlaySound(name, 1.0f); }

    // -1 plays the current track.
    static void PlayMusicTrack(int index);
    static void PlayMusic(const std::string& name, float volume);
    static void StopMusic();
    // Once per frame: moves the playlist on when the current track has ended.
    static void CheckTrackComplete();

    static void PlayLoop(const std::string& name, float volume);
    static void PlayLoop(const std::string& name);
    static void PlayLoop();  // resumes the current loop
    static void PauseLoop();
    static void StopLoop();
    static bool IsPlayingLoop();
    static void SetLoopSpeed(float speed);

    static float volume() { return _volume; }
    static void setVolume(float value);

    static bool isSFXMuted() { return _sfxMuted; }
    static void setIsSFXMuted(bool muted);
    static bool isMusicMuted() { return _musicMuted; }
    static void setIsMusicMuted(bool muted);

    static const std::string& resourcePrefix() { return _resourcePrefix; }
    static void setResourcePrefix(const std::string& prefix) { _resourcePrefix = prefix; }
    static int numTracks() { return _numTracks; }
    static void setNumTracks(int count) { _numTracks = count; }
    static int curTrack() { return _curTrack; }
    static const std::string& currentLoopName() { return _currentLoopName; }
    static const std::string& currentMusicName() { return _currentMusicName; }

    // Forgets the players, the clip cache and every setting, as at program start.
    static void Shutdown();

private:
    static bool playersReady();
    static bool loadClip(const std::string& path);

    static std::string _resourcePrefix;
    static int _numTracks;
    static int _curTrack;
    static platform::PersistentObject* _gameObject;
    static bool _players;  // the three players and the listener exist
    // Whether a playable clip was found, by full resource path; misses are kept too.
    static std::map<std::string, bool> _soundClips;
    static bool _currentLoopClip;
    static bool _currentMusicClip;
    static float _loopVolume;
    static float _loopPitch;  // the pitch last given to the playing loop; every start of a loop keeps it
    static std::string _currentLoopName;
    static std::string _currentMusicName;
    static float _volume;
    static bool _sfxMuted;
    static bool _musicMuted;
};
