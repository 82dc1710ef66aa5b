// The committed sounds: every name the game plays is there, decodes, and sits at a sane length and level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <numbers>
#include <set>

#include "AudioFiles.h"
#include "Mix.h"

using namespace soundtest;

namespace {

enum class Kind { Effect, Chug, Loop, Music };

struct Expect {
    const char* name;
    Kind kind;
};

// Every name the game asks "Audio/" for: effects, the engines' chugs and horns, the loops, the playlist.
const Expect kSounds[] = {
    {"menuClick", Kind::Effect},
    {"coins", Kind::Effect},
    {"bux", Kind::Effect},
    {"confetti", Kind::Effect},
    {"cratebreak", Kind::Effect},
    {"broken", Kind::Effect},
    {"buildTrack", Kind::Effect},
    {"scrap", Kind::Effect},
    {"crafting", Kind::Effect},
    {"opencrate", Kind::Effect},
    {"addLeg", Kind::Effect},
    {"arrival", Kind::Effect},
    {"carAdd", Kind::Effect},
    {"carRemove", Kind::Effect},
    {"trainSwitch", Kind::Effect},
    {"horn_chug_steam", Kind::Effect},
    {"horn_chug_diesel", Kind::Effect},
    {"horn_chug_electric", Kind::Effect},
    {"horn_chug_hybrid", Kind::Effect},
    {"chug_steam", Kind::Chug},
    {"chug_diesel", Kind::Chug},
    {"chug_electric", Kind::Chug},
    {"chug_hybrid", Kind::Chug},
    {"trainroll", Kind::Loop},
    {"refueling", Kind::Loop},
    {"music_1", Kind::Music},
    {"music_2", Kind::Music},
    {"music_3", Kind::Music},
    {"music_4", Kind::Music},
};

struct Limits {
    double minSec, maxSec;
    double minDb, maxDb;  // loudest 50 ms window for short sounds, whole-file RMS for loops and music
};

Limits limitsFor(Kind k) {
    switch (k) {
        case Kind::Effect:
            return {0.04, 3.0, -21.0, -13.0};
        case Kind::Chug:
            return {0.05, 0.25, -24.0, -18.0};
        case Kind::Loop:
            return {1.0, 6.0, -34.0, -24.0};
        case Kind::Music:
            return {60.0, 120.0, -23.5, -20.5};
    }
    return {};
}

std::string fileOf(const Expect& e) {
    return std::string(e.name) + (e.kind == Kind::Music ? ".ogg" : ".wav");
}

std::optional<Decoded> load(const Expect& e) {
    auto bytes = readBytes(kAudioDir + "/" + fileOf(e));
    if (!bytes) return std::nullopt;
    return e.kind == Kind::Music ? decodeOgg(*bytes) : decodeWav(*bytes);
}

// How far the join of a loop's end to its start stands out from the joins around it: the first and
// second differences across the seam, each against its RMS in the 10 ms on either side. A cut or a
// step shows as a spike; a seamless loop reads like any other sample.
double seamRatio(const std::vector<float>& y, int rate) {
    const long n = static_cast<long>(y.size());
    auto s = [&](long i) { return static_cast<double>(y[((i % n) + n) % n]); };
    auto d1 = [&](long i) { return s(i + 1) - s(i); };
    auto d2 = [&](long i) { return s(i + 1) - 2 * s(i) + s(i - 1); };
    const long w = rate / 100;
    double r1 = 0, r2 = 0;
    long cnt = 0;
    for (long i = -w; i <= w; ++i) {
        if (i >= -2 && i <= 1) continue;  // the seam itself
        r1 += d1(i) * d1(i);
        r2 += d2(i) * d2(i);
        ++cnt;
    }
    r1 = std::sqrt(r1 / cnt);
    r2 = std::sqrt(r2 / cnt);
    double seam1 = std::fabs(d1(-1));
    double seam2 = std::max(std::fabs(d2(-1)), std::fabs(d2(0)));
    return std::max(seam1 / r1, seam2 / r2);
}

}  // namespace

TEST(SoundAssets, EveryNamedSoundDecodesWithSaneLengthAndLevel) {
    for (const Expect& e : kSounds) {
        SCOPED_TRACE(e.name);
        auto d = load(e);
        ASSERT_TRUE(d.has_value()) << "missing or undecodable: " << fileOf(e);
        ASSERT_GT(d->rate, 0);
        Limits lim = limitsFor(e.kind);
        EXPECT_GE(d->seconds(), lim.minSec);
        EXPECT_LE(d->seconds(), lim.maxSec);
        EXPECT_LE(peakDb(d->samples), -1.0) << "clips above -1 dBFS";
        bool whole = e.kind == Kind::Loop || e.kind == Kind::Music;
        double level = whole ? rmsDb(d->samples) : loudestWindowDb(d->samples, d->rate);
        EXPECT_GE(level, lim.minDb);
        EXPECT_LE(level, lim.maxDb);
        if (e.kind != Kind::Loop) {
            // One-shots and tracks start and stop on silence, so they never click in or out.
            EXPECT_LT(std::fabs(d->samples.front()), 0.01f);
            EXPECT_LT(std::fabs(d->samples.back()), 0.01f);
        }
    }
}

TEST(SoundAssets, ChugsStayUnderTheirHorns) {
    // A chug repeats with every puff, so as played (the horn at full volume) it sits well below the horn
    // of its family.
    for (const char* fam : {"steam", "diesel", "electric", "hybrid"}) {
        SCOPED_TRACE(fam);
        std::string chug = std::string("chug_") + fam;
        auto c = decodeWav(*readBytes(kAudioDir + "/" + chug + ".wav"));
        auto h = decodeWav(*readBytes(kAudioDir + "/horn_" + chug + ".wav"));
        ASSERT_TRUE(c && h);
        EXPECT_LT(loudestWindowDb(c->samples, c->rate) + toDb(kChugVolume),
                  loudestWindowDb(h->samples, h->rate) - 9.0);
        EXPECT_LT(c->seconds(), h->seconds() / 4);
    }
}

// Runs `check` on every effect, chug and horn: everything played once and left to end.
void forEachOneShot(const std::function<void(const Decoded&)>& check) {
    for (const Expect& e : kSounds) {
        if (e.kind != Kind::Effect && e.kind != Kind::Chug) continue;
        SCOPED_TRACE(e.name);
        auto d = load(e);
        ASSERT_TRUE(d.has_value());
        check(*d);
    }
}

TEST(SoundAssets, OneShotsSitOnTheCentreLine) {
    // A sound off the centre line (a pulse wave's duty does that) thuds as it starts and stops, and the
    // mixer passes it on: the average stays at the last bits, and the 30 Hz and below nearly empty.
    forEachOneShot([](const Decoded& d) {
        double sum = 0;
        for (float v : d.samples) sum += v;
        EXPECT_LT(std::fabs(sum / double(d.samples.size())), 0.002);
        EXPECT_LT(subsonicShare(d.samples, d.rate), 0.02);
    });
}

TEST(SoundAssets, OneShotsRingOutBeforeTheyEnd) {
    // A bell or a chug decays into silence: its last 10 ms are 50 dB under its peak, not a ringing cut
    // off by the closing fade.
    forEachOneShot([](const Decoded& d) {
        const size_t tail = d.samples.size() - size_t(d.rate / 100);
        EXPECT_LT(peakDb(d.samples, tail), peakDb(d.samples) - 50.0);
    });
}

TEST(SoundAssets, MusicRingsOutAndTracksMatchInLoudness) {
    std::vector<double> levels;
    for (const Expect& e : kSounds) {
        if (e.kind != Kind::Music) continue;
        SCOPED_TRACE(e.name);
        auto d = load(e);
        ASSERT_TRUE(d.has_value());
        levels.push_back(rmsDb(d->samples));
        // The playlist moves on when a track ends: the end must be a decay into silence, not a cut.
        size_t tail = static_cast<size_t>(d->rate * 0.3);
        EXPECT_LT(rmsDb(d->samples, d->samples.size() - tail), -50.0);
        EXPECT_GT(rmsDb(d->samples, d->samples.size() - 8 * tail, d->samples.size() - 6 * tail), -45.0)
            << "the last notes should still sound two seconds before the end";
    }
    ASSERT_EQ(levels.size(), 4u);
    auto [lo, hi] = std::minmax_element(levels.begin(), levels.end());
    EXPECT_LT(*hi - *lo, 1.5);
}

TEST(SoundAssets, LoopsJoinWithoutAClick) {
    for (const char* name : {"trainroll", "refueling"}) {
        SCOPED_TRACE(name);
        auto d = decodeWav(*readBytes(kAudioDir + "/" + name + ".wav"));
        ASSERT_TRUE(d.has_value());
        EXPECT_LT(seamRatio(d->samples, d->rate), 4.0);
        // Nor does the level dip or jump at the seam: the last and first 50 ms sound alike.
        size_t w = d->rate / 20;
        double endDb = rmsDb(d->samples, d->samples.size() - w), startDb = rmsDb(d->samples, 0, w);
        EXPECT_NEAR(endDb, startDb, 4.0);
        EXPECT_GT(endDb, rmsDb(d->samples) - 8.0);
    }
}

TEST(SoundAssets, SeamCheckFlagsALoopThatDoesNotClose) {
    const int rate = 44100;
    auto hum = [&](double cycles) {
        std::vector<float> y(rate);
        for (int i = 0; i < rate; ++i)
            y[i] = static_cast<float>(0.3 * std::sin(2 * std::numbers::pi * cycles * i / rate));
        return y;
    };
    EXPECT_LT(seamRatio(hum(110.0), rate), 4.0);   // whole cycles: closes
    EXPECT_GT(seamRatio(hum(110.37), rate), 4.0);  // a fraction of a cycle left over: a step at the seam
    std::vector<float> cut = hum(110.0);
    cut.erase(cut.begin(), cut.begin() + 97);  // a loop trimmed at one end
    EXPECT_GT(seamRatio(cut, rate), 4.0);
}

TEST(SoundAssets, FolderHoldsOnlyKnownSounds) {
    // A stray or misspelt file would be a sound nobody plays, or a name shadowing another.
    std::set<std::string> expected;
    for (const Expect& e : kSounds) expected.insert(fileOf(e));
    std::set<std::string> stems;
    for (const auto& entry : std::filesystem::directory_iterator(kAudioDir)) {
        std::string f = entry.path().filename().string();
        EXPECT_TRUE(expected.count(f)) << "unexpected file " << f;
        EXPECT_TRUE(stems.insert(entry.path().stem().string()).second) << "two files for " << f;
    }
}
