// The sounds as the game plays them together: the roll under the train view, each engine's chugs with
// its puffs, the music, and a payout's three effects at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "AudioFiles.h"
#include "Mix.h"
#include "core/model/RVEngineInfo.h"
#include "platform/testing/TestServices.h"
#include "ui/KWSoundManager.h"
#include "views/RVEngine.h"

using namespace soundtest;

namespace {

const std::vector<float>& sound(const std::string& name) {
    static std::map<std::string, std::vector<float>> cache;
    auto it = cache.find(name);
    if (it == cache.end()) {
        auto bytes = readBytes(kAudioDir + "/" + name);
        auto d = bytes ? decode(*bytes) : std::nullopt;
        EXPECT_TRUE(d && d->rate == 44100) << name;
        it = cache.emplace(name, d ? d->samples : std::vector<float>(1)).first;
    }
    return it->second;
}
constexpr int kRate = 44100;
const char* const kTracks[] = {"music_1.ogg", "music_2.ogg", "music_3.ogg", "music_4.ogg"};

struct Engine {
    std::string name, chug;
    float speed;
};

std::vector<Engine> engineTable() {
    platform::testing::TestServices services;
    std::vector<Engine> out;
    for (int id = 1;; ++id) {
        RVEngineInfo e(id, "E");
        if (!e.name) break;
        out.push_back({*e.name, e.chugSound, e.speed()});
    }
    return out;
}

// Where the engine's chugs start over `seconds` of the train view, from the engine node's own puff timing
// at 60 frames a second.
std::vector<size_t> chugStarts(const Engine& engine, double seconds) {
    platform::testing::TestServices services;
    KWSoundManager::Shutdown();
    auto info = std::make_shared<RVEngineInfo>();
    info->chugSound = engine.chug;
    RVEngine node(info, false, -1);
    std::vector<size_t> starts;
    const double dt = 1.0 / 60;
    for (int f = 0; f * dt < seconds; ++f) {
        services.audio.clear();
        node.updateSmoke(engine.speed * 3, float(kChugVolume));
        for (const auto& c : services.audio.calls())
            if (c.op == "effect")
                starts.push_back(static_cast<size_t>(services.clock.secondsSinceLaunch() * kRate));
        services.clock.advance(dt);
    }
    KWSoundManager::Shutdown();
    return starts;
}

std::vector<float> chugStream(const Engine& engine, size_t n) {
    std::vector<float> s(n, 0.0f);
    for (size_t at : chugStarts(engine, double(n) / kRate))
        mixInto(s, sound(engine.chug + ".wav"), at, kChugVolume);
    return s;
}

std::vector<float> roll(const Engine& engine, size_t n) {
    return loopAtPitch(sound("trainroll.wav"), engine.speed + 1, n, kRollVolume);
}

double windowDb(const std::vector<float>& s, size_t at) { return rmsDb(s, at, at + kRate / 20); }

// The highest |a + b[at + i]| for every start `at` in steps of `step` samples. A stretch of `a` whose
// peak and the peak of the bed under it cannot top what was found is skipped, so only the few alignments
// near the worst are summed in full.
double worstPeakOfSum(const std::vector<float>& a, const std::vector<float>& b, size_t step) {
    auto blockPeaks = [&](const std::vector<float>& s) {
        std::vector<float> p((s.size() + step - 1) / step, 0.0f);
        for (size_t i = 0; i < s.size(); ++i) p[i / step] = std::max(p[i / step], std::fabs(s[i]));
        return p;
    };
    const auto pa = blockPeaks(a), pb = blockPeaks(b);
    double worst = 0;
    for (size_t at = 0; at + a.size() <= b.size(); at += step)
        for (size_t k = 0; k < pa.size(); ++k) {
            if (pa[k] + pb[at / step + k] <= worst) continue;
            for (size_t i = k * step; i < std::min((k + 1) * step, a.size()); ++i)
                worst = std::max(worst, double(std::fabs(a[i] + b[at + i])));
        }
    return worst;
}

// The music's typical short-term level in the phone band: the median 50 ms window while it plays.
double musicBandDb() {
    std::vector<double> levels;
    for (const char* t : kTracks) {
        std::vector<float> m = sound(t);
        for (float& v : m) v *= float(kMusicVolume);
        m = phoneBand(m, kRate);
        for (size_t at = 0; at + kRate / 20 <= m.size(); at += kRate / 20)
            if (double db = windowDb(m, at); db > -60) levels.push_back(db);
    }
    std::nth_element(levels.begin(), levels.begin() + levels.size() / 2, levels.end());
    return levels[levels.size() / 2];
}

}  // namespace

// A chug is heard as the engine's own beat when each puff stands clearly over the roll in the band a phone
// speaker plays (6 dB: twice the roll's amplitude, well past where a burst merges into a steady bed) and
// reaches at least the music's typical level there (1 dB over its median moment: only the music's loud
// moments cover it).
TEST(SoundMix, EveryEnginesChugIsHeardOverTheRollAndTheMusic) {
    const double music = musicBandDb();
    const size_t n = 4 * kRate;
    for (const Engine& e : engineTable()) {
        SCOPED_TRACE(e.name + " " + e.chug);
        const double rollDb = rmsDb(phoneBand(roll(e, n), kRate));
        const auto band = phoneBand(chugStream(e, n), kRate);
        double quietest = 0;
        for (size_t at : chugStarts(e, 3.5))
            if (at > size_t(kRate / 2)) quietest = std::min(quietest, windowDb(band, at));
        ASSERT_LT(quietest, 0) << "no puff";
        EXPECT_GE(quietest, rollDb + 6.0) << "roll " << rollDb;
        EXPECT_GE(quietest, music + 1.0) << "music " << music;
    }
}

// An arrival plays "arrival" and pays coins and bux in the same frame: the three start together over the
// roll, a chug stream and the music. At the worst moment of any track, with any engine family's chugs,
// the sum stays under the -1 dBFS every file keeps to.
TEST(SoundMix, APayoutOverTheTrainViewNeverReachesFullScale) {
    std::vector<float> pile(1, 0.0f);
    for (const char* fx : {"arrival.wav", "coins.wav", "bux.wav"}) {
        const auto& s = sound(fx);
        if (pile.size() < s.size()) pile.resize(s.size(), 0.0f);
        mixInto(pile, s, 0, 1.0);
    }
    // The fastest engine of each chug: it chugs most often and rolls highest.
    std::map<std::string, Engine> fastest;
    for (const Engine& e : engineTable())
        if (!fastest.count(e.chug) || fastest[e.chug].speed < e.speed) fastest[e.chug] = e;
    ASSERT_EQ(fastest.size(), 4u);

    for (const auto& [chug, e] : fastest) {
        double worst = 0;
        for (const char* t : kTracks) {
            const auto& m = sound(t);
            std::vector<float> bed = roll(e, m.size());
            mixInto(bed, chugStream(e, m.size()), 0, 1.0);
            mixInto(bed, m, 0, kMusicVolume);
            worst = std::max(worst, worstPeakOfSum(pile, bed, kRate / 100));
        }
        EXPECT_LE(toDb(worst), -1.0) << "with " << chug << " (" << e.name << ")";
    }
}

TEST(SoundMix, TheWorstAlignmentSearchMatchesSummingEveryOne) {
    std::vector<float> a(700), b(5000);
    for (size_t i = 0; i < a.size(); ++i) a[i] = float(std::sin(0.37 * i) * (i < 90 ? 0.8 : 0.2));
    for (size_t i = 0; i < b.size(); ++i)
        b[i] = float(std::sin(0.011 * i * i) * 0.3 * (i % 1300 < 40 ? 2 : 1));
    for (size_t step : {1u, 7u, 100u}) {
        double brute = 0;
        for (size_t at = 0; at + a.size() <= b.size(); at += step)
            for (size_t i = 0; i < a.size(); ++i)
                brute = std::max(brute, double(std::fabs(a[i] + b[at + i])));
        EXPECT_DOUBLE_EQ(worstPeakOfSum(a, b, step), brute) << step;
    }
}
