// Loops: every periodic part is written with wrap-around so it repeats exactly, and every noise bed is
// cross-faded into its own beginning, so the loop point cannot click.
#include "Catalog.h"
#include "Pcm.h"
#include "Voices.h"

namespace snd {
namespace {

// Noise beds rendered with a settled filter and folded into a loop of `period` samples.
template <class Shape>
Buffer noiseBed(Rng& rng, int period, Shape shape) {
    const int preroll = secs(0.25), overlap = secs(0.15);
    Buffer x(period + overlap, 0.0);
    for (int i = -preroll; i < period + overlap; ++i) {
        double v = shape(rng.bipolar());
        if (i >= 0) x[i] = v;
    }
    return loopCrossfade(x, period, overlap);
}

// A sine with a whole number of cycles in the loop, so its end meets its start.
double loopSine(int i, int period, int cycles) {
    return sinr(kTwoPi * static_cast<double>(cycles) * static_cast<double>(i % period) / period);
}

Buffer trainroll() {
    const int period = secs(3.2);
    Rng rng(2001);
    Svf rumbleLp(180, 0.8);
    OnePole rumbleLp2(260);
    Svf roar(450, 1.0);
    Svf hiss(5000, 0.7);
    Buffer b = noiseBed(rng, period, [&](double n) {
        return 1.0 * rumbleLp2.lp(rumbleLp.low(n)) + 0.12 * roar.band(n) + 0.025 * hiss.band(n);
    });
    // Wheel hum under the rumble, swelling four times per loop.
    for (int i = 0; i < period; ++i) {
        double am = 0.75 + 0.25 * loopSine(i, period, 4);
        b[i] += 0.06 * am * (loopSine(i, period, 304) + 0.3 * loopSine(i, period, 608));
    }
    // Clickety-clack: a pair of joints under each bogie, four bogies per loop.
    for (int k = 0; k < 4; ++k) {
        double base = 0.8 * k + 0.35;  // the loop point falls between joints, in plain rumble
        double accent = 1.0 - 0.12 * (k % 2);
        for (int j = 0; j < 2; ++j) {
            Buffer knock =
                strike(430 + 25 * j, {{1.0, 1.0, 0.018}, {2.6, 0.6, 0.012}, {5.3, 0.35, 0.007}}, 0.09);
            addAt(knock, noiseBurst(rng, 0.03, 0.0005, 0.004, 2400, 1.2), 0, 0.8);
            Buffer thud = strike(85, {{1.0, 1.0, 0.03}}, 0.12);
            addAt(knock, thud, 0, 0.8);
            for (double& v : knock) v *= 0.25 * accent * (j == 0 ? 1.0 : 0.8);
            addWrapped(b, knock, secs(base + 0.13 * j));
        }
    }
    return b;
}

Buffer refueling() {
    const int period = secs(2.0);
    Rng rng(2002);
    Svf flowBp(650, 0.9);
    OnePole flowLp(1800);
    Buffer b = noiseBed(rng, period, [&](double n) { return 0.5 * flowLp.lp(flowBp.band(n)); });
    // Pump motor at 100 Hz with a four-stroke throb.
    for (int i = 0; i < period; ++i) {
        double am = 0.8 + 0.2 * loopSine(i, period, 8);
        double v = 0;
        for (int h = 1; h <= 6; ++h) v += loopSine(i, period, 200 * h) / h;
        b[i] += 0.05 * am * v;
    }
    // Fuel gurgling in the tank.
    for (int k = 0; k < 14; ++k) {
        ToneSpec s;
        s.f0 = rng.range(260, 380);
        s.f1 = s.f0 * rng.range(1.8, 2.6);
        s.dur = rng.range(0.02, 0.04);
        s.attack = 0.004;
        s.tau = 0.01;
        Buffer bubble = tone(s);
        for (double& v : bubble) v *= rng.range(0.08, 0.2);
        addWrapped(b, bubble, secs(rng.range(0.0, 2.0)));
    }
    return b;
}

}  // namespace

std::vector<SoundDef> loopDefs() {
    return {
        {"trainroll", Kind::Loop, -32, trainroll},
        {"refueling", Kind::Loop, -26, refueling},
    };
}

}  // namespace snd
