/*
 * Drives the static KWSoundManager against recording test services and checks music, effects, the
 * loop, muting and volume through the recorded calls and stored preferences. The manager's state
 * outlives a single test, so the fixture shuts it down before and after each one. Sound files come
 * from a temporary folder, read through a wrapper that counts loads. The last test swaps in the
 * OpenAL layer to see streamed tracks really end.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <thread>
#include <vector>

#include "platform/FileResources.h"
#include "platform/Services.h"
#include "platform/sdl/OpenAlAudio.h"
#include "platform/testing/TestServices.h"
#include "ui/KWSoundManager.h"

namespace fs = std::filesystem;
using platform::testing::TestServices;

namespace {

// Counts the loads so the clip cache can be seen working.
class CountingResources : public platform::Resources {
public:
    // Keeps a reference, so the wrapped resources must outlive this object.
    explicit CountingResources(const platform::Resources& inner) : _inner(inner) {}
    std::optional<std::string> text(const std::string& path) const override { return _inner.text(path); }
    std::optional<std::vector<uint8_t>> bytes(const std::string& path) const override {
        // Counted before the read is forwarded, so a failed lookup counts too. The map is mutable
        // because bytes is const.
        ++loads[path];
        return _inner.bytes(path);
    }
    mutable std::map<std::string, int> loads;

private:
    const platform::Resources& _inner;
};

// Own folder per process: ctest runs the tests of this file side by side.
fs::path audioFixture() {
    fs::path root = fs::path(RV_BINARY_DIR) / "ui-fixtures" / ("sound-" + std::to_string(::getpid()));
    fs::create_directories(root / "Audio");
    auto wav = [&](const std::string& name) {
        std::ofstream f(root / "Audio" / (name + ".wav"), std::ios::binary);
        // Only the RIFF and WAVE markers are filled in; the rest is zeros, 48 bytes in all. That
        // is enough for the manager to pass the clip on to the recording audio, but there is no
        // sound in it.
        f << "RIFF" << std::string(4, '\0') << "WAVEfmt " << std::string(32, '\0');
    };
    for (auto n :
         {"menuClick", "coins", "trainroll", "refueling", "music_1", "music_2", "music_3", "music_4"})
        wav(n);
    // A file that exists but lacks the RIFF header, to tell unusable data apart from a missing
    // file.
    std::ofstream(root / "Audio" / "notasound.wav", std::ios::binary) << "this is no sound at all";
    return root;
}

class SoundManager : public ::testing::Test {
protected:
    // The counting wrapper replaces the plain resources before any sound is loaded, and Shutdown
    // drops what an earlier test in the same process may have left in the manager.
    SoundManager() : services(audioFixture()), counting(services.resources) {
        platform::services().resources = &counting;
        KWSoundManager::Shutdown();
    }
    ~SoundManager() override {
        KWSoundManager::Shutdown();
        // With an error code, remove_all reports a failed delete without throwing, which matters
        // inside a destructor.
        std::error_code ec;
        fs::remove_all(services.resources.root(), ec);
    }

    // The start sequence the music tests share. The track count is set before playback because a
    // stored index is wrapped into it, and -1 asks for the current track rather than a particular
    // one.
    void startGame() {
        KWSoundManager::setResourcePrefix("Audio/");
        KWSoundManager::Init();
        KWSoundManager::setNumTracks(4);
        KWSoundManager::PlayMusicTrack(-1);
    }

    // Declared before counting, which refers to its resources: members are built in this order and
    // destroyed in reverse.
    TestServices services;
    CountingResources counting;
};

}  // namespace

TEST_F(SoundManager, FirstStartPlaysTrackOneAtHalfVolume) {
    startGame();
    EXPECT_FALSE(KWSoundManager::isSFXMuted());
    EXPECT_FALSE(KWSoundManager::isMusicMuted());
    EXPECT_EQ(services.audio.musicPath(), "Audio/music_1");
    EXPECT_FLOAT_EQ(services.audio.musicVolume(), 0.5f);
    // The stored index starts at 0 while file names start at 1, so index 0 is music_1. The
    // fallback -9 is no valid index, so a missing entry would fail the check.
    EXPECT_EQ(services.prefs.getInt("KWSoundManager_CurTrack", -9), 0);
}

TEST_F(SoundManager, PlaylistAdvancesWrapsAndResumesFromTheStoredTrack) {
    startGame();
    const char* expected[] = {"Audio/music_2", "Audio/music_3", "Audio/music_4", "Audio/music_1"};
    // With four tracks the index goes 0, 1, 2, 3 and then (3 + 1) % 4 = 0, so the last step lands
    // on music_1 again.
    for (int i = 0; i < 4; ++i) {
        KWSoundManager::CheckTrackComplete();  // still playing: nothing moves
        EXPECT_EQ(KWSoundManager::curTrack(), i);
        services.audio.finishMusic();
        KWSoundManager::CheckTrackComplete();
        EXPECT_EQ(services.audio.musicPath(), expected[i]);
        EXPECT_EQ(services.prefs.getInt("KWSoundManager_CurTrack", -9), (i + 1) % 4);
    }

    // The next run continues with the stored track.
    services.audio.finishMusic();
    KWSoundManager::CheckTrackComplete();  // now on track 2 (index 1)
    // Shutdown drops the manager's state but the preferences live on in the fixture, so this acts
    // as a restart of the game.
    KWSoundManager::Shutdown();
    startGame();
    EXPECT_EQ(services.audio.musicPath(), "Audio/music_2");
}

TEST_F(SoundManager, AStoredTrackOutsideThePlaylistStillNamesOneOfItsTracks) {
    // Negative values wrap upwards: -6 gives 2, because -6 + 8 = 2, whereas the plain C++
    // remainder -6 % 4 would be -2.
    const std::pair<int, int> cases[] = {{4, 0}, {5, 1}, {-1, 3}, {-6, 2}, {3, 3}};  // stored, track played
    for (const auto& [stored, track] : cases) {
        KWSoundManager::Shutdown();
        // Written between Shutdown and startGame, because the stored index is read when the
        // manager is initialised.
        services.prefs.setInt("KWSoundManager_CurTrack", stored);
        startGame();
        EXPECT_EQ(services.audio.musicPath(), "Audio/music_" + std::to_string(track + 1)) << stored;
        // The wrapped index replaces the stored one, so the next start finds a value inside the
        // playlist.
        EXPECT_EQ(services.prefs.getInt("KWSoundManager_CurTrack", -9), track) << stored;
        // And the playlist goes on from there.
        services.audio.finishMusic();
        KWSoundManager::CheckTrackComplete();
        EXPECT_EQ(KWSoundManager::curTrack(), (track + 1) % 4) << stored;
    }
}

TEST_F(SoundManager, EndedTrackWithoutPlaylistDoesNotDivideByZero) {
    KWSoundManager::Init();
    KWSoundManager::PlayMusicTrack(-1);
    services.audio.finishMusic();
    KWSoundManager::CheckTrackComplete();  // no track count set
    EXPECT_EQ(KWSoundManager::curTrack(), 0);
    EXPECT_TRUE(services.audio.musicPath().empty());
}

TEST_F(SoundManager, MutedMusicStopsStaysPutAndRestartsTheCurrentTrack) {
    startGame();
    services.audio.finishMusic();
    KWSoundManager::CheckTrackComplete();  // track 2
    KWSoundManager::setIsMusicMuted(true);
    EXPECT_TRUE(services.audio.musicPath().empty());
    EXPECT_EQ(services.prefs.getInt("KWSoundManager_IsMusicMuted", -1), 1);
    // Muted music is silent but has not finished. If silence counted as the end of a track, these
    // three calls would move the index on from 1.
    for (int i = 0; i < 3; ++i) KWSoundManager::CheckTrackComplete();
    KWSoundManager::PlayMusicTrack(-1);
    EXPECT_EQ(KWSoundManager::curTrack(), 1);
    EXPECT_TRUE(services.audio.musicPath().empty());

    services.audio.clear();
    KWSoundManager::setIsMusicMuted(false);
    // Playback resumes with index 1, which is music_2, and not from the start of the playlist.
    KWSoundManager::PlayMusicTrack(-1);
    EXPECT_EQ(services.audio.musicPath(), "Audio/music_2");
    EXPECT_EQ(services.prefs.getInt("KWSoundManager_IsMusicMuted", -1), 0);
}

TEST_F(SoundManager, MuteSettingsAreReadBackAtStart) {
    struct Case {
        std::map<std::string, int> stored;
        bool sfx, music;
        int track;
    };
    // An empty map stands for a first run: nothing muted, track 0. The last case shows that a
    // stored 2 does not count as muted, so the flag is not simply tested for being non-zero.
    const Case cases[] = {
        {{}, false, false, 0},
        {{{"KWSoundManager_IsSFXMuted", 1}, {"KWSoundManager_CurTrack", 2}}, true, false, 2},
        {{{"KWSoundManager_IsMusicMuted", 1}}, false, true, 0},
        {{{"KWSoundManager_IsSFXMuted", 0}, {"KWSoundManager_IsMusicMuted", 2}}, false, false, 0},
    };
    for (const auto& c : cases) {
        KWSoundManager::Shutdown();
        services.prefs.clear();
        for (const auto& [k, v] : c.stored) services.prefs.setInt(k, v);
        KWSoundManager::Init();
        EXPECT_EQ(KWSoundManager::isSFXMuted(), c.sfx);
        EXPECT_EQ(KWSoundManager::isMusicMuted(), c.music);
        // No track count is set here, so the stored index 2 comes back as it is.
        EXPECT_EQ(KWSoundManager::curTrack(), c.track);
    }
}

TEST_F(SoundManager, EffectsLoadOncePlayOverEachOtherAndMissesAreRemembered) {
    KWSoundManager::Init();
    KWSoundManager::PlaySound("coins");
    KWSoundManager::PlaySound("coins", 0.4f);
    KWSoundManager::PlaySound("nosuchsound");
    KWSoundManager::PlaySound("nosuchsound");
    // This file can be read but is not recognised as a sound, so no effect reaches the audio
    // layer.
    KWSoundManager::PlaySound("notasound");
    ASSERT_EQ(services.audio.effects(), (std::vector<std::string>{"Audio/coins", "Audio/coins"}));
    EXPECT_FLOAT_EQ(services.audio.calls()[1].value, 0.4f);
    // Two plays with one load show that the clip is cached. The missing sound is also looked up
    // just once, so repeated requests for it do not go back to the resources.
    EXPECT_EQ(counting.loads["Audio/coins"], 1);
    EXPECT_EQ(counting.loads["Audio/nosuchsound"], 1);
}

TEST_F(SoundManager, PlaySoundSetsUpThePlayersWhenNeeded) {
    // Init has deliberately not been called: PlaySound has to do the setup itself.
    KWSoundManager::PlaySound("menuClick");
    EXPECT_EQ(services.audio.effects(), std::vector<std::string>{"Audio/menuClick"});
}

TEST_F(SoundManager, MutedEffectsPlayNothingAndLeaveTheLoopAlone) {
    KWSoundManager::Init();
    // Started before muting, so the checks below can tell a loop that is left running from one
    // that was never started.
    KWSoundManager::PlayLoop("refueling");
    KWSoundManager::PlaySound("coins");
    services.audio.clear();
    KWSoundManager::setIsSFXMuted(true);
    EXPECT_EQ(services.prefs.getInt("KWSoundManager_IsSFXMuted", -1), 1);
    // The effects already sounding stop with the switch; the loop is left to its owner.
    ASSERT_EQ(services.audio.calls().size(), 1u);
    EXPECT_EQ(services.audio.calls()[0].op, "stopEffects");
    EXPECT_TRUE(KWSoundManager::IsPlayingLoop());
    services.audio.clear();
    KWSoundManager::setIsSFXMuted(false);
    EXPECT_TRUE(services.audio.calls().empty());  // unmuting stops nothing
    KWSoundManager::setIsSFXMuted(true);
    KWSoundManager::PlaySound("coins");
    // A muted PlayLoop is refused before it touches anything: the name and path checked below
    // still belong to refueling, not trainroll.
    KWSoundManager::PlayLoop("trainroll", 0.3f);
    KWSoundManager::PlayLoop("trainroll");
    EXPECT_TRUE(services.audio.effects().empty());
    EXPECT_EQ(KWSoundManager::currentLoopName(), "refueling");
    EXPECT_EQ(services.audio.loopPath(), "Audio/refueling");

    // Pausing still works while muted; only the resume is refused.
    KWSoundManager::PauseLoop();
    KWSoundManager::PlayLoop();  // muted: no resume
    EXPECT_FALSE(KWSoundManager::IsPlayingLoop());
}

TEST_F(SoundManager, LoopPausesResumesAndOnlyTakesPitchWhilePlaying) {
    KWSoundManager::Init();
    services.audio.clear();
    KWSoundManager::PauseLoop();  // nothing plays: no change
    EXPECT_TRUE(services.audio.calls().empty());

    KWSoundManager::PlayLoop("trainroll", 0.3f);
    EXPECT_TRUE(KWSoundManager::IsPlayingLoop());
    EXPECT_FLOAT_EQ(services.audio.loopVolume(), 0.3f);
    KWSoundManager::SetLoopSpeed(2.5f);
    EXPECT_FLOAT_EQ(services.audio.loopPitch(), 2.5f);

    KWSoundManager::PauseLoop();
    EXPECT_FALSE(KWSoundManager::IsPlayingLoop());
    // Ignored while paused, so the pitch stays at the 2.5 set during playback.
    KWSoundManager::SetLoopSpeed(4.0f);
    EXPECT_FLOAT_EQ(services.audio.loopPitch(), 2.5f);

    KWSoundManager::PlayLoop();
    EXPECT_TRUE(KWSoundManager::IsPlayingLoop());
    EXPECT_EQ(services.audio.loopPath(), "Audio/trainroll");

    // Replacing the loop stops the old one first, also for the same name. It takes the new volume but
    // keeps the pitch: only SetLoopSpeed sets that, so the train view's restart of the roll keeps the
    // train's speed.
    services.audio.clear();
    // No volume is given, so the default of 1.0 replaces the earlier 0.3.
    KWSoundManager::PlayLoop("trainroll");
    ASSERT_GE(services.audio.calls().size(), 2u);
    EXPECT_EQ(services.audio.calls()[0].op, "stopLoop");
    EXPECT_EQ(services.audio.calls()[1].op, "loop");
    EXPECT_FLOAT_EQ(services.audio.loopVolume(), 1.0f);
    EXPECT_FLOAT_EQ(services.audio.loopPitch(), 2.5f);
    KWSoundManager::PlayLoop("refueling", 0.6f);
    EXPECT_EQ(services.audio.loopPath(), "Audio/refueling");
    EXPECT_FLOAT_EQ(services.audio.loopVolume(), 0.6f);
    EXPECT_FLOAT_EQ(services.audio.loopPitch(), 2.5f);
    // Makes trainroll the last loop again, at full volume, which is what the resume after StopLoop
    // has to bring back.
    KWSoundManager::PlayLoop("trainroll");

    KWSoundManager::SetLoopSpeed(1.75f);
    KWSoundManager::StopLoop();
    EXPECT_FALSE(KWSoundManager::IsPlayingLoop());
    // StopLoop forgets neither the clip, its volume nor its pitch, so a call without a name can
    // start it again.
    KWSoundManager::PlayLoop();  // starts the same clip again, at the pitch it had
    EXPECT_EQ(services.audio.loopPath(), "Audio/trainroll");
    EXPECT_FLOAT_EQ(services.audio.loopPitch(), 1.75f);
    EXPECT_FLOAT_EQ(services.audio.loopVolume(), 1.0f);
}

TEST_F(SoundManager, VolumeGoesToTheMasterWithoutAPreference) {
    KWSoundManager::Init();
    KWSoundManager::setVolume(0);
    EXPECT_FLOAT_EQ(services.audio.masterVolume(), 0);
    KWSoundManager::setVolume(1);
    EXPECT_FLOAT_EQ(services.audio.masterVolume(), 1);
    EXPECT_FLOAT_EQ(KWSoundManager::volume(), 1);
    // Neither Init nor setVolume writes a preference, so the volume is not kept for the next run.
    EXPECT_TRUE(services.prefs.values().empty());
}

// The real audio layer (OpenAL Soft's null backend here, or no device at all): a streamed track's end
// is seen, and the playlist moves on to the next track and wraps.
TEST_F(SoundManager, StreamedTracksEndAndThePlaylistMovesOn) {
    // The fixture's own music files hold no sound to stream, so both tracks are overwritten with a
    // real clip, and a short one keeps the wait low.
    const fs::path audioDir = services.resources.root() / "Audio";
    for (const char* track : {"music_1.wav", "music_2.wav"})
        fs::copy_file(platform::FileResources::defaultRoot() / "Audio" / "menuClick.wav", audioDir / track,
                      fs::copy_options::overwrite_existing);
    platform::OpenAlAudio audio;
    platform::services().audio = &audio;
    KWSoundManager::setResourcePrefix("Audio/");
    KWSoundManager::Init();
    KWSoundManager::setNumTracks(2);
    KWSoundManager::PlayMusicTrack(-1);
    EXPECT_TRUE(audio.isMusicPlaying());
    std::vector<int> moves;
    // Polls every 10 ms until three track changes are seen. The limit of 500 rounds, about 5
    // seconds of sleep, makes a stuck track fail the check below instead of hanging the test.
    for (int i = 0; i < 500 && moves.size() < 3; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const int before = KWSoundManager::curTrack();
        KWSoundManager::CheckTrackComplete();
        if (KWSoundManager::curTrack() != before) moves.push_back(KWSoundManager::curTrack());
    }
    // Two tracks starting at index 0 give 1, then (1 + 1) % 2 = 0, then 1 again.
    EXPECT_EQ(moves, (std::vector<int>{1, 0, 1}));
    // Shutdown comes first, while the manager's audio layer still exists. The pointer must then go
    // back to the fixture's audio, because the local one is destroyed at the end of this test and
    // the fixture's destructor calls Shutdown once more.
    KWSoundManager::Shutdown();
    platform::services().audio = &services.audio;
}
