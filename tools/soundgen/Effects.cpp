// One-shot effects: short, clean sounds in the spirit of the pixel art.
#include "Catalog.h"
#include "Pcm.h"
#include "Voices.h"

namespace snd {
namespace {

// Lays `part` into `b` at `at` seconds, growing `b` to hold all of it: every part rings out in full.
void mix(Buffer& b, const Buffer& part, double at, double gain = 1.0) {
    const size_t from = static_cast<size_t>(secs(at));
    if (b.size() < from + part.size()) b.resize(from + part.size(), 0.0);
    for (size_t i = 0; i < part.size(); ++i) b[from + i] += gain * part[i];
}

// Metal that rings a little: coins, rails, couplers.
Buffer metal(double hz, double tau) {
    return strike(
        hz, {{1.0, 1.0, tau}, {2.76, 0.45, tau * 0.6}, {5.40, 0.25, tau * 0.4}, {8.93, 0.12, tau * 0.25}});
}

// Bell with a bright strike and a long hum.
Buffer bell(double hz, double tau) {
    return strike(hz, {{0.5, 0.25, tau * 1.4},
                       {1.0, 1.0, tau},
                       {2.0, 0.45, tau * 0.7},
                       {2.4, 0.30, tau * 0.5},
                       {3.0, 0.20, tau * 0.4},
                       {4.2, 0.12, tau * 0.25}});
}

// Short square-wave blip, the chip voice of the interface.
Buffer blip(double hz, double duty = 0.25, double tau = 0.05) {
    ToneSpec s;
    s.wave = Wave::Pulse;
    s.f0 = s.f1 = hz;
    s.attack = 0.002;
    s.tau = tau;
    s.duty = duty;
    return tone(s);
}

Buffer menuClick() {
    Rng rng(101);
    Buffer b;
    ToneSpec s;
    s.f0 = 1500;
    s.f1 = 800;
    s.glide = 0.05;
    s.attack = 0.0008;
    s.tau = 0.009;
    mix(b, tone(s), 0);
    mix(b, noiseBurst(rng, 0, 0.0005, 0.003, 3000), 0, 0.5);
    return b;
}

Buffer coins() {
    Buffer b;
    mix(b, metal(1760, 0.1), 0, 0.8);
    mix(b, metal(2349, 0.13), 0.075);
    mix(b, blip(2349, 0.5, 0.04), 0.075, 0.25);
    return b;
}

Buffer bux() {
    Buffer b;
    const double notes[] = {84, 88, 91, 95, 96};  // C6 E6 G6 B6 C7: a bright major seventh
    for (int i = 0; i < 5; ++i) {
        double hz = noteHz(notes[i]);
        double at = 0.055 * i;
        mix(b, bell(hz, i == 4 ? 0.28 : 0.16), at, i == 4 ? 0.9 : 0.6);
        mix(b, blip(hz, 0.125, 0.03), at, 0.12);
    }
    // A soft shimmer an octave above the last note.
    ToneSpec sh;
    sh.f0 = sh.f1 = noteHz(108);
    sh.attack = 0.05;
    sh.tau = 0.2;
    sh.vibHz = 9;
    sh.vibDepth = 0.15;
    mix(b, tone(sh), 0.25, 0.12);
    return b;
}

Buffer confetti() {
    Rng rng(404);
    Buffer b;
    // The pop.
    mix(b, noiseBurst(rng, 0, 0.001, 0.012, 2200, 1.2), 0, 1.6);
    ToneSpec th;
    th.f0 = 180;
    th.f1 = 60;
    th.glide = 0.08;
    th.attack = 0.001;
    th.tau = 0.02;
    mix(b, tone(th), 0, 0.7);
    // A quick rising flourish.
    const double run[] = {79, 84, 88, 91, 96};
    for (int i = 0; i < 5; ++i) mix(b, blip(noteHz(run[i]), 0.25, 0.03), 0.04 + 0.035 * i, 0.22);
    // Sparkles falling like paper.
    for (int i = 0; i < 22; ++i) {
        double at = 0.06 + 0.9 * rng.uniform() * rng.uniform();
        double hz = rng.range(3000, 7000);
        double amp = 0.35 * (1.0 - at);
        mix(b, strike(hz, {{1.0, 1.0, 0.03}, {1.5, 0.3, 0.015}}), at, amp);
    }
    return b;
}

// A wooden knock: a crack of noise exciting a few hollow modes.
Buffer woodKnock(Rng& rng, double scale) {
    Buffer b = noiseBurst(rng, 0, 0.0005, 0.008, 1800, 0.9);
    mix(b, strike(210 * scale, {{1.0, 0.6, 0.04}, {1.9, 0.5, 0.03}, {3.3, 0.35, 0.02}}), 0, 0.5);
    return b;
}

Buffer cratebreak() {
    Rng rng(505);
    Buffer b;
    const double hits[] = {0.0, 0.025, 0.07, 0.13};
    for (int i = 0; i < 4; ++i) mix(b, woodKnock(rng, 1.0 + 0.15 * i), hits[i], 1.0 - 0.18 * i);
    ToneSpec th;
    th.f0 = 120;
    th.f1 = 55;
    th.glide = 0.12;
    th.attack = 0.001;
    th.tau = 0.035;
    mix(b, tone(th), 0, 0.8);
    // Splinters settling.
    for (int i = 0; i < 14; ++i) {
        double at = rng.range(0.15, 0.45);
        mix(b, noiseBurst(rng, 0, 0.0003, 0.003, rng.range(2500, 6000), 2.0), at, 0.35 * (0.6 - at));
    }
    return b;
}

Buffer broken() {
    Rng rng(606);
    Buffer b;
    mix(b, strike(118, {{1.0, 1.0, 0.22}, {2.43, 0.7, 0.15}, {3.67, 0.5, 0.10}, {5.85, 0.3, 0.06}}), 0);
    mix(b, noiseBurst(rng, 0, 0.0005, 0.015, 900), 0, 1.2);
    // The sad falling "bwow" of a machine giving up.
    ToneSpec fall;
    fall.wave = Wave::Pulse;
    fall.duty = 0.5;
    fall.f0 = 330;
    fall.f1 = 82;
    fall.glide = 0.55;
    fall.attack = 0.01;
    fall.hold = 0.3;
    fall.tau = 0.08;
    Buffer f = tone(fall);
    OnePole lp(1400);
    for (double& v : f) v = lp.lp(v);
    mix(b, f, 0.12, 0.35);
    // A loose part rattling.
    for (int i = 0; i < 6; ++i) mix(b, metal(rng.range(900, 1500), 0.012), 0.2 + 0.06 * i, 0.25 - 0.03 * i);
    return b;
}

// Hammer on a rail spike: a bright tink over a dull thud.
Buffer spikeHit(Rng& rng, double hz) {
    Buffer b = metal(hz, 0.07);
    mix(b, noiseBurst(rng, 0, 0.0005, 0.01, 500), 0, 1.5);
    mix(b, strike(170, {{1.0, 1.0, 0.03}}), 0, 0.6);
    return b;
}

Buffer buildTrack() {
    Rng rng(707);
    Buffer b;
    mix(b, spikeHit(rng, 1250), 0, 0.8);
    mix(b, spikeHit(rng, 1330), 0.17, 1.0);
    return b;
}

Buffer scrap() {
    Rng rng(808);
    Buffer b;
    for (int i = 0; i < 9; ++i) {
        double at = 0.045 * i + rng.range(0, 0.015);
        double hz = 3200 - 280 * i;
        mix(b, noiseBurst(rng, 0, 0.001, 0.012, hz, 1.5), at, 0.9 - 0.06 * i);
        mix(b, metal(rng.range(500, 900) - 30 * i, 0.02), at, 0.25);
    }
    ToneSpec fall;
    fall.wave = Wave::Saw;
    fall.f0 = 420;
    fall.f1 = 70;
    fall.glide = 0.45;
    fall.attack = 0.005;
    fall.tau = 0.15;
    Buffer f = tone(fall);
    OnePole lp(1200);
    for (double& v : f) v = lp.lp(v);
    mix(b, f, 0.05, 0.3);
    return b;
}

Buffer crafting() {
    Rng rng(909);
    Buffer b;
    // Anvil.
    mix(b, strike(1568, {{1.0, 1.0, 0.12}, {2.52, 0.5, 0.08}, {4.1, 0.3, 0.05}}), 0, 0.7);
    mix(b, noiseBurst(rng, 0, 0.0005, 0.006, 2500), 0, 0.8);
    // Rising fanfare: G5 B5 D6 G6.
    const double run[] = {79, 83, 86, 91};
    for (int i = 0; i < 4; ++i) {
        double at = 0.12 + 0.07 * i;
        mix(b, blip(noteHz(run[i]), 0.25, i == 3 ? 0.12 : 0.05), at, 0.3);
        mix(b, bell(noteHz(run[i] + 12), 0.08), at, 0.12);
    }
    return b;
}

Buffer opencrate() {
    Rng rng(1001);
    Buffer b;
    // The lid creaks up...
    ToneSpec creak;
    creak.wave = Wave::Saw;
    creak.f0 = 170;
    creak.f1 = 290;
    creak.glide = 0.2;
    creak.attack = 0.03;
    creak.hold = 0.17;
    creak.tau = 0.02;
    creak.vibHz = 31;
    creak.vibDepth = 0.8;
    Buffer c = tone(creak);
    Svf bp(1200, 2.0);
    for (double& v : c) v = bp.band(v);
    mix(b, c, 0, 0.45);
    // ...and pops open.
    mix(b, woodKnock(rng, 1.3), 0.2, 0.9);
    const double run[] = {88, 95};
    for (int i = 0; i < 2; ++i) mix(b, bell(noteHz(run[i]), 0.09), 0.24 + 0.05 * i, 0.35);
    return b;
}

Buffer addLeg() {
    Buffer b;
    mix(b, blip(noteHz(88), 0.25, 0.04), 0);
    mix(b, blip(noteHz(95), 0.25, 0.05), 0.055);
    return b;
}

// A station chime: two bells, each left to ring out.
Buffer arrival() {
    Buffer b;
    mix(b, bell(noteHz(79), 0.3), 0);
    mix(b, bell(noteHz(76), 0.32), 0.42, 0.9);
    return b;
}

// A coupler knuckle: a heavy clank and the click of the latch.
Buffer clank(Rng& rng, double hz) {
    Buffer b = strike(hz, {{1.0, 1.0, 0.05}, {2.31, 0.6, 0.035}, {3.9, 0.35, 0.02}});
    mix(b, noiseBurst(rng, 0, 0.0005, 0.006, 1500), 0, 1.0);
    return b;
}

Buffer carAdd() {
    Rng rng(1101);
    Buffer b;
    mix(b, clank(rng, 340), 0);
    mix(b, metal(2100, 0.01), 0.09, 0.35);
    return b;
}

Buffer carRemove() {
    Rng rng(1102);
    Buffer b;
    mix(b, metal(2100, 0.01), 0, 0.35);
    mix(b, clank(rng, 270), 0.07);
    // The air line letting go.
    mix(b, noiseBurst(rng, 0, 0.01, 0.05, 5000, 1.0), 0.1, 0.25);
    return b;
}

Buffer trainSwitch() {
    Rng rng(1201);
    Buffer b;
    Buffer whoosh(secs(0.16), 0.0);
    Svf bp(800, 1.5);
    for (size_t i = 0; i < whoosh.size(); ++i) {
        double u = static_cast<double>(i) / whoosh.size();
        bp.set(800 * exp2r(2.0 * u), 1.5);
        double env = u < 0.3 ? u / 0.3 : (1.0 - u) / 0.7;
        whoosh[i] = bp.band(rng.bipolar()) * env;
    }
    mix(b, whoosh, 0, 0.9);
    mix(b, blip(noteHz(86), 0.125, 0.03), 0.11, 0.35);
    return b;
}

// A chug plays with every smoke puff, up to about eight a second. Each one rings out well within its
// puff and keeps its weight above 150 Hz, where a phone speaker still plays, so each engine is heard as
// its own beat over the rolling train and the music.

// Rounds off the few peaks that stand far over a sound's level (noise, buzz): a chug comes with every puff
// and must not take the headroom a payout needs. Quiet parts pass almost unchanged.
void roundPeaks(Buffer& b) {
    double top = 0;
    for (double v : b) top = absd(v) > top ? absd(v) : top;
    if (top <= 0) return;
    for (double& v : b) v = 3.0 * v / (top + 2.0 * absd(v));
}

// Steam: a chuff of exhaust, breathy noise over a soft thump of the cylinder.
Buffer chugSteam() {
    Rng rng(1301);
    Buffer b = noiseBurst(rng, 0, 0.006, 0.03, 1100, 0.8);
    mix(b, noiseBurst(rng, 0, 0.004, 0.018, 3200, 1.0), 0, 0.35);
    mix(b, strike(160, {{1.0, 1.0, 0.025}, {2.1, 0.4, 0.015}}), 0, 0.2);
    roundPeaks(b);
    return b;
}

// Diesel: the bark of the exhaust, a buzzy low note whose harmonics carry it on a small speaker.
Buffer chugDiesel() {
    Rng rng(1302);
    ToneSpec s;
    s.wave = Wave::Saw;
    s.f0 = 92;
    s.f1 = 78;
    s.glide = 0.06;
    s.attack = 0.004;
    s.tau = 0.03;
    Buffer b = tone(s);
    Svf throat(420, 1.2);
    for (double& v : b) v = throat.band(v);
    mix(b, noiseBurst(rng, 0, 0.002, 0.015, 650, 1.0), 0, 0.5);
    roundPeaks(b);
    return b;
}

// Electric: no exhaust, but the motors sing up with each pulse and the pantograph ticks.
Buffer chugElectric() {
    ToneSpec s;
    s.wave = Wave::Triangle;
    s.f0 = 620;
    s.f1 = 930;
    s.glide = 0.05;
    s.attack = 0.006;
    s.tau = 0.022;
    Buffer b = tone(s);
    mix(b, strike(2650, {{1.0, 1.0, 0.006}, {1.53, 0.5, 0.004}}), 0, 0.5);
    return b;
}

// Hybrid: the hum of the generator under a puff of air.
Buffer chugHybrid() {
    Rng rng(1304);
    ToneSpec s;
    s.wave = Wave::Pulse;
    s.duty = 0.3;
    s.f0 = s.f1 = 196;
    s.attack = 0.005;
    s.tau = 0.028;
    Buffer b = tone(s);
    OnePole lp(1600);
    for (double& v : b) v = lp.lp(v);
    mix(b, noiseBurst(rng, 0, 0.003, 0.02, 2400, 1.4), 0, 0.6);
    return b;
}

// A held sound's level: a linear rise over `attack`, full, then a cubic fall over the last `release`
// seconds of `dur`, which fades like a natural decay instead of stopping.
double heldEnv(double t, double attack, double dur, double release) {
    if (t < attack) return t / attack;
    if (t <= dur - release) return 1.0;
    double u = (dur - t) / release;
    return u * u * u;
}

// Steam whistle: three open pipes with breath.
Buffer hornSteam() {
    Rng rng(1401);
    const double dur = 1.15;
    Buffer b(secs(dur), 0.0);
    const double pipes[] = {740, 880, 1109};
    for (int p = 0; p < 3; ++p) {
        Svf breath(pipes[p], 25.0);
        double phase = 0;
        for (size_t i = 0; i < b.size(); ++i) {
            double t = static_cast<double>(i) / kRate;
            double bend = t < 0.12 ? 0.96 + 0.04 * (t / 0.12) : 1.0;
            double f = pipes[p] * bend * (1.0 + 0.003 * sinr(kTwoPi * 5.5 * t));
            double v = sinr(kTwoPi * phase) + 0.15 * sinr(2.0 * kTwoPi * phase);
            v += 0.7 * breath.band(rng.bipolar());
            b[i] += v * heldEnv(t, 0.06, dur, 0.3) / 3.0;
            phase = wrap01(phase + f / kRate);
        }
    }
    return b;
}

// Air horn: a buzzy three-note chord through a throat-like low-pass.
Buffer hornDiesel() {
    const double dur = 1.15;
    Buffer b(secs(dur), 0.0);
    const double notes[] = {277.2, 349.2, 415.3};
    for (int n = 0; n < 3; ++n) {
        double phase = 0;
        OnePole lp1(2200), lp2(2200);
        for (size_t i = 0; i < b.size(); ++i) {
            double t = static_cast<double>(i) / kRate;
            double bend = t < 0.08 ? 0.93 + 0.07 * (t / 0.08) : 1.0;
            double f = notes[n] * bend;
            double dt = f / kRate;
            double v = 2.0 * phase - 1.0 - polyBlep(phase, dt);
            b[i] += lp2.lp(lp1.lp(v)) * heldEnv(t, 0.04, dur, 0.25) / 3.0;
            phase = wrap01(phase + dt);
        }
    }
    for (double& v : b) v = v * 1.6 / (1.0 + absd(v * 1.6));  // a little growl
    return b;
}

// Two-tone horn of a modern electric.
Buffer hornElectric() {
    const double dur = 0.85, change = 0.36;
    Buffer b(secs(dur), 0.0);
    double phase = 0;
    OnePole lp(3000);
    for (size_t i = 0; i < b.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double f = t < change ? 659.3 : 554.4;
        double dt = f / kRate;
        double v = pulseAt(phase, dt, 0.5) * 0.6 + sinr(kTwoPi * phase) * 0.4;
        double env = heldEnv(t, 0.02, dur, 0.2);
        if (t > change - 0.02 && t < change + 0.02) env *= 0.6 + 0.4 * absd(t - change) / 0.02;
        b[i] = lp.lp(v) * env;
        phase = wrap01(phase + dt);
    }
    return b;
}

// Hybrid: two bright chord toots.
Buffer hornHybrid() {
    Buffer b;
    const double chord[] = {74, 78, 81};  // D5 F#5 A5
    for (int toot = 0; toot < 2; ++toot) {
        for (double n : chord) {
            ToneSpec s;
            s.wave = Wave::Pulse;
            s.duty = 0.25;
            s.f0 = s.f1 = noteHz(n);
            s.attack = 0.01;
            s.hold = toot == 0 ? 0.16 : 0.3;
            s.tau = 0.04;
            s.vibHz = 6;
            s.vibDepth = toot == 0 ? 0.0 : 0.08;
            mix(b, tone(s), toot == 0 ? 0.0 : 0.28, 0.33);
        }
    }
    OnePole lp(5000);
    for (double& v : b) v = lp.lp(v);
    return b;
}

}  // namespace

std::vector<SoundDef> effectDefs() {
    return {
        {"menuClick", Kind::Effect, -20, menuClick},
        {"coins", Kind::Effect, -19, coins},
        {"bux", Kind::Effect, -19, bux},
        {"confetti", Kind::Effect, -16, confetti},
        {"cratebreak", Kind::Effect, -15, cratebreak},
        {"broken", Kind::Effect, -15, broken},
        {"buildTrack", Kind::Effect, -16, buildTrack},
        {"scrap", Kind::Effect, -16, scrap},
        {"crafting", Kind::Effect, -16, crafting},
        {"opencrate", Kind::Effect, -16, opencrate},
        {"addLeg", Kind::Effect, -18, addLeg},
        {"arrival", Kind::Effect, -18, arrival},
        {"carAdd", Kind::Effect, -17, carAdd},
        {"carRemove", Kind::Effect, -17, carRemove},
        {"trainSwitch", Kind::Effect, -18, trainSwitch},
        {"chug_steam", Kind::Effect, -21, chugSteam},
        {"chug_diesel", Kind::Effect, -21, chugDiesel},
        {"chug_electric", Kind::Effect, -21, chugElectric},
        {"chug_hybrid", Kind::Effect, -21, chugHybrid},
        {"horn_chug_steam", Kind::Effect, -15, hornSteam},
        {"horn_chug_diesel", Kind::Effect, -15, hornDiesel},
        {"horn_chug_electric", Kind::Effect, -15, hornElectric},
        {"horn_chug_hybrid", Kind::Effect, -15, hornHybrid},
    };
}

}  // namespace snd
