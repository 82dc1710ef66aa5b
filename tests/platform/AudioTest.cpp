#include <gtest/gtest.h>
#include <vorbis/vorbisenc.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's own count (its header is not always installed).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

#include "platform/sdl/MusicStreamer.h"
#include "platform/sdl/OpenAlAudio.h"
#include "platform/sdl/OpenAlLibrary.h"
#include "platform/testing/TestServices.h"

namespace fs = std::filesystem;
using platform::OpenAlAudio;

namespace {

std::string wav(double seconds, int rate = 22050) {
    const uint32_t n = uint32_t(seconds * rate);
    std::string d;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) d.push_back(char(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        d.push_back(char(v));
        d.push_back(char(v >> 8));
    };
    d += "RIFF";
    u32(36 + n * 2);
    d += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(uint32_t(rate));
    u32(uint32_t(rate) * 2);
    u16(2);
    u16(16);
    d += "data";
    u32(n * 2);
    for (uint32_t i = 0; i < n; ++i) u16(uint16_t(int16_t(8000 * std::sin(i * 0.1))));
    return d;
}

// A PCM WAV whose data chunk holds exactly dataBytes bytes, whole frames or not.
std::string rawWav(int channels, int bits, int rate, uint32_t dataBytes) {
    std::string d;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) d.push_back(char(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        d.push_back(char(v));
        d.push_back(char(v >> 8));
    };
    const uint16_t block = uint16_t(channels * bits / 8);
    d += "RIFF";
    u32(36 + dataBytes + (dataBytes & 1));
    d += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(uint16_t(channels));
    u32(uint32_t(rate));
    u32(uint32_t(rate) * block);
    u16(block);
    u16(uint16_t(bits));
    d += "data";
    u32(dataBytes);
    for (uint32_t i = 0; i < dataBytes; ++i) d.push_back(char(i * 37));
    if (dataBytes & 1) d.push_back(0);
    return d;
}

// An OGG Vorbis clip of a sine tone, encoded here so the test needs no sample file.
std::vector<uint8_t> ogg(double seconds, int rate = 22050, int channels = 1) {
    std::vector<uint8_t> out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, 0.1f) != 0) return out;
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1);
    ogg_packet h0, h1, h2;
    vorbis_analysis_headerout(&vd, &vc, &h0, &h1, &h2);
    ogg_stream_packetin(&os, &h0);
    ogg_stream_packetin(&os, &h1);
    ogg_stream_packetin(&os, &h2);
    ogg_page og;
    auto emit = [&] {
        out.insert(out.end(), og.header, og.header + og.header_len);
        out.insert(out.end(), og.body, og.body + og.body_len);
    };
    while (ogg_stream_flush(&os, &og)) emit();
    const int total = int(seconds * rate);
    for (int done = 0; done <= total;) {
        const int n = std::min(1024, total - done);
        if (n > 0) {
            float** buf = vorbis_analysis_buffer(&vd, n);
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < n; ++i)
                    buf[c][i] = 0.3f * std::sin(float(done + i) * 0.05f * float(c + 1));
        }
        vorbis_analysis_wrote(&vd, n);
        done += n > 0 ? n : 1;
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og)) emit();
            }
        }
    }
    while (ogg_stream_flush(&os, &og)) emit();
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

struct AudioFixture {
    // The process id keeps test programs running at the same time out of each other's files.
    fs::path dir = fs::path(RV_BINARY_DIR) / "tmp" / ("audio-" + std::to_string(::getpid()));
    AudioFixture() {
        fs::create_directories(dir / "Audio");
        std::ofstream(dir / "Audio/short.wav", std::ios::binary) << wav(0.2);
        std::ofstream(dir / "Audio/roll.wav", std::ios::binary) << wav(0.5);
        // Starts like a WAV file but has no usable chunks, so it is found and then fails to
        // decode.
        std::ofstream(dir / "Audio/bad.wav", std::ios::binary) << "RIFF....WAVEjunk";
        // Stereo 16-bit data ending three bytes into a frame.
        std::ofstream(dir / "Audio/partframe.wav", std::ios::binary) << rawWav(2, 16, 22050, 4 * 11025 + 3);
        const auto music = ogg(0.3);
        std::ofstream(dir / "Audio/music_1.ogg", std::ios::binary)
            .write(reinterpret_cast<const char*>(music.data()), std::streamsize(music.size()));
    }
    // Tests declare the fixture first, so the player and the services are gone before the folder
    // is removed.
    ~AudioFixture() { fs::remove_all(dir); }
};

// Bytes the process has allocated, whatever thread allocated them.
size_t allocatedBytes() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 m = ::mallinfo2();
    return m.uordblks + m.hblkhd;
#endif
}

// Checks about every 10 ms and once more at the end, so the result reflects the final state even
// when time runs out. A limit of 3000 means at most 300 sleeps.
bool waitUntil(const std::function<bool()>& cond, int ms) {
    for (int i = 0; i < ms / 10 && !cond(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return cond();
}

}  // namespace

// OpenAL Soft is loaded by name with every function the game calls: one name wrong, and every run would
// play silently as if there were no device (and the tests below would skip).
TEST(Audio, OpenAlSoftLoadsWithEveryFunction) {
    const platform::OpenAlLibrary& al = platform::openAlLibrary();
    ASSERT_TRUE(al.loaded);
    EXPECT_NE(al.alcOpenDevice, nullptr);
    EXPECT_NE(al.alSourceUnqueueBuffers, nullptr);
}

TEST(Audio, DecodesWavAndRefusesJunk) {
    const std::string w = wav(0.5, 8000);
    auto clip = platform::decodeAudio(std::vector<uint8_t>(w.begin(), w.end()));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->channels, 1);
    EXPECT_EQ(clip->sampleRate, 8000);
    EXPECT_NEAR(clip->seconds(), 0.5, 1e-9);
    // A cut-off WAV header, an Ogg marker with no page behind it and empty input must be refused
    // with an empty result, not an exception.
    EXPECT_FALSE(platform::decodeAudio({'R', 'I', 'F', 'F', 1, 2, 3}).has_value());
    EXPECT_FALSE(platform::decodeAudio({'O', 'g', 'g', 'S', 0, 0, 0, 0, 0}).has_value());
    EXPECT_FALSE(platform::decodeAudio({}).has_value());

    auto vorbis = platform::decodeAudio(ogg(0.5, 22050));
    ASSERT_TRUE(vorbis);
    EXPECT_EQ(vorbis->channels, 1);
    EXPECT_EQ(vorbis->sampleRate, 22050);
    EXPECT_NEAR(vorbis->seconds(), 0.5, 0.01);
}

TEST(Audio, WavDecodesWholeFramesOnly) {
    struct Case {
        int channels, bits;
        uint32_t dataBytes;
        size_t samples;
    };
    const Case cases[] = {
        {1, 16, 11, 5}, {2, 16, 4 * 10 + 2, 20}, {2, 16, 4 * 10 + 3, 20}, {2, 8, 9, 8},
        {1, 8, 9, 9},   {2, 16, 3, 0},
    };
    for (const auto& c : cases) {
        const std::string w = rawWav(c.channels, c.bits, 8000, c.dataBytes);
        auto clip = platform::decodeAudio(std::vector<uint8_t>(w.begin(), w.end()));
        ASSERT_TRUE(clip) << c.channels << "ch " << c.bits << "bit " << c.dataBytes;
        EXPECT_EQ(clip->samples.size(), c.samples) << c.channels << "ch " << c.bits << "bit " << c.dataBytes;
    }
}

TEST(Audio, PartFrameWavStillPlays) {
    AudioFixture f;
    platform::testing::TestServices fx(f.dir);
    OpenAlAudio audio;
    if (!audio.hasDevice()) GTEST_SKIP() << "no OpenAL device";
    // The file ends three bytes into a stereo frame. OpenAL rejects buffer sizes that are not
    // whole frames, so the tail must be cut before upload.
    audio.playMusic("Audio/partframe", 1.0f);
    EXPECT_TRUE(audio.isMusicPlaying());
}

// Damaged Ogg files that once crashed the decoder; they live with the fuzz corpus.
std::vector<uint8_t> damagedOgg(int n) {
    std::ifstream in(
        std::string(RAILVANE_SOURCE_DIR) + "/fuzz/corpus/audio/damaged-" + std::to_string(n) + ".ogg",
        std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(Audio, DamagedOggIsSkippedWithALineAndTheRestPlays) {
    for (int n = 1; n <= 4; ++n) {
        const auto bytes = damagedOgg(n);
        ASSERT_FALSE(bytes.empty()) << n;
        EXPECT_FALSE(platform::decodeAudio(bytes).has_value()) << n;
    }
    AudioFixture f;
    const auto bad = damagedOgg(1);
    std::ofstream(f.dir / "Audio/music_1.ogg", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bad.data()), std::streamsize(bad.size()));
    platform::testing::TestServices fx(f.dir);
    OpenAlAudio audio;
    ::testing::internal::CaptureStderr();
    audio.playMusic("Audio/music_1", 1.0f);
    // Found by the streaming thread, at the latest where the damage starts: the track ends there.
    const bool ended = waitUntil([&] { return !audio.isMusicPlaying(); }, 3000);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(ended);
    EXPECT_NE(err.find("Audio/music_1"), std::string::npos) << err;
    audio.playMusic("Audio/short", 1.0f);
    EXPECT_EQ(audio.isMusicPlaying(), audio.hasDevice());
}

TEST(Audio, SilentBackendLoopEffectAndEndOfMusic) {
    AudioFixture f;
    platform::testing::TestServices fx(f.dir);
    OpenAlAudio audio;
    // The test environment picks OpenAL Soft's null backend, which plays in real time into nothing;
    // without any device the same calls must still hold.
    if (const char* d = std::getenv("ALSOFT_DRIVERS"); d && std::string(d) == "null") {
        EXPECT_TRUE(audio.hasDevice());
    }

    audio.playLoop("Audio/roll", 0.8f, 1.0f);
    EXPECT_TRUE(audio.isLoopPlaying());
    EXPECT_EQ(audio.loopPath(), "Audio/roll");
    audio.setLoopPitch(1.5f);
    EXPECT_FLOAT_EQ(audio.loopPitch(), 1.5f);
    // A paused loop counts as not playing but is not forgotten: resuming needs no new path.
    audio.pauseLoop(true);
    EXPECT_FALSE(audio.isLoopPlaying());
    audio.pauseLoop(false);
    EXPECT_TRUE(audio.isLoopPlaying());

    for (int i = 0; i < 40; ++i) audio.playEffect("Audio/short", 1.0f);  // more than the pool holds
    // A missing file and an undecodable one must be passed over without disturbing the loop, which
    // is checked again further down.
    audio.playEffect("Audio/missing", 1.0f);
    audio.playEffect("Audio/bad", 1.0f);

    audio.playMusic("Audio/short", 1.0f);
    EXPECT_TRUE(audio.isMusicPlaying());
    // The clip lasts 0.2 seconds; the limit of three seconds leaves room for a slow machine.
    EXPECT_TRUE(waitUntil([&] { return !audio.isMusicPlaying(); }, 3000));
    EXPECT_TRUE(audio.isLoopPlaying());  // the loop goes on

    audio.playMusic("Audio/music_1", 1.0f);  // OGG
    EXPECT_TRUE(audio.isMusicPlaying());
    EXPECT_TRUE(waitUntil([&] { return !audio.isMusicPlaying(); }, 3000));

    // Asking for a missing track must leave no music playing.
    audio.playMusic("Audio/missing", 1.0f);
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.stopLoop();
    EXPECT_FALSE(audio.isLoopPlaying());
    audio.setMasterVolume(0.5f);
}

// A streamed track plays from its first buffer to its last: one that fits in the first buffers queued
// lasts its length, not a frame (buffers queued on a stopped source count as played).
TEST(Audio, AStreamedTrackPlaysItsWholeLength) {
    AudioFixture f;
    platform::testing::TestServices fx(f.dir);
    OpenAlAudio audio;
    if (!audio.hasDevice()) GTEST_SKIP() << "no sound device, not even OpenAL Soft's null one";
    for (const char* track : {"Audio/short", "Audio/music_1"}) {  // 0.2 s, 0.3 s
        const auto start = std::chrono::steady_clock::now();
        audio.playMusic(track, 1.0f);
        ASSERT_TRUE(waitUntil([&] { return !audio.isMusicPlaying(); }, 3000)) << track;
        const double played = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_GT(played, 0.15) << track << " ended before it could have played";
    }
}

TEST(Audio, GlobalPauseHoldsMusic) {
    AudioFixture f;
    platform::testing::TestServices fx(f.dir);
    OpenAlAudio audio;
    audio.playMusic("Audio/short", 1.0f);
    audio.pauseAll(true);
    // Twice the length of the 0.2 second clip, so music that kept running would have ended by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_TRUE(audio.isMusicPlaying());  // held, not ended
    audio.pauseAll(false);
    EXPECT_TRUE(waitUntil([&] { return !audio.isMusicPlaying(); }, 3000));
}

TEST(Audio, StoppedEffectsStaySilentThroughAGlobalPause) {
    AudioFixture f;
    platform::testing::TestServices fx(f.dir);
    OpenAlAudio audio;
    audio.stopEffects();  // nothing sounding: harmless, with or without a device
    if (!audio.hasDevice()) GTEST_SKIP() << "no OpenAL device, not even the null backend";
    audio.playEffect("Audio/roll", 1.0f);
    audio.playEffect("Audio/roll", 1.0f);
    // The same clip started twice counts as two sounds. It lasts half a second, long enough for
    // the checks that follow.
    EXPECT_EQ(audio.effectsSounding(), 2);
    audio.pauseAll(true);
    // Stopped while paused: the resume that follows must not start them again.
    audio.stopEffects();
    audio.pauseAll(false);
    EXPECT_EQ(audio.effectsSounding(), 0);

    // Stopping must leave the effects usable, so a new one sounds and is counted from one.
    audio.playEffect("Audio/roll", 1.0f);
    EXPECT_EQ(audio.effectsSounding(), 1);
    audio.stopEffects();
    EXPECT_EQ(audio.effectsSounding(), 0);
}

// A playing track is a few decoded pieces at a time: twelve seconds of stereo (2 MB decoded) never
// cost the process more than a small part of that, however long it plays, and a second play of it
// holds no more than the first.
TEST(Audio, AStreamedTrackHoldsAFewPiecesWhilePlaying) {
    AudioFixture f;
    const auto music = ogg(12, 44100, 2);
    std::ofstream(f.dir / "Audio/long.ogg", std::ios::binary)
        .write(reinterpret_cast<const char*>(music.data()), std::streamsize(music.size()));
    platform::testing::TestServices fx(f.dir);
    OpenAlAudio audio;
    const size_t before = allocatedBytes();
    size_t peak = 0;
    for (int play = 0; play < 2; ++play) {
        audio.playMusic("Audio/long", 1.0f);
        for (int i = 0; i < 60; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            peak = std::max(peak, allocatedBytes());
            ASSERT_TRUE(audio.isMusicPlaying()) << play << " " << i;
        }
        audio.stopMusic();
        EXPECT_FALSE(audio.isMusicPlaying());
    }
    EXPECT_LT(peak - std::min(peak, before), size_t(512 * 1024)) << "bytes held while playing";
}

// Without a device a track still "plays" for its length, holds through a pause and then ends, so the
// playlist moves on as it would with sound.
TEST(Audio, WithoutADeviceATrackLastsItsLengthAndHoldsThroughAPause) {
    const auto clip = ogg(0.3);
    platform::MusicStreamer music(false);
    const auto started = std::chrono::steady_clock::now();
    music.play(platform::memoryStream(clip), "Audio/music_1", 1.0f);
    EXPECT_TRUE(music.playing());
    music.pause(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(music.playing()) << "held, not ended";
    music.pause(false);
    EXPECT_TRUE(waitUntil([&] { return !music.playing(); }, 3000));
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(750));

    ::testing::internal::CaptureStderr();
    music.play(platform::memoryStream({'O', 'g', 'g', 'S', 1, 2, 3}), "Audio/junk", 1.0f);
    EXPECT_TRUE(waitUntil([&] { return !music.playing(); }, 3000));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Audio/junk"), std::string::npos);
}
