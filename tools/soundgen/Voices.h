#pragma once
// Small sound-making pieces shared by the effects and loops.
#include <initializer_list>

#include "Dsp.h"

namespace snd {

// Percussive envelope: linear rise over `attack`, then exponential fall with time constant `tau`.
inline double percEnv(double t, double attack, double tau) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return expr(-(t - attack) / tau);
}

// Seconds an exponential fall with time constant `tau` takes to lose `db`: how long a part must last to
// ring out instead of being cut while it still sounds.
inline double ringOut(double tau, double db = 60.0) { return tau * db / 8.685889638065037; }

struct Partial {
    double ratio, amp, tau;
};

// A struck body: decaying sine partials over a fundamental (bells, metal, wood).
inline Buffer strike(double hz, std::initializer_list<Partial> parts, double dur, double attack = 0.001) {
    Buffer b(secs(dur), 0.0);
    for (const Partial& p : parts) {
        double f = hz * p.ratio;
        if (f >= kRate * 0.45) continue;
        double w = kTwoPi * f / kRate;
        // Rotate a phasor instead of calling sin per sample: exact and fast.
        double c = cosr(w), s = sinr(w), re = 1.0, im = 0.0;
        for (size_t i = 0; i < b.size(); ++i) {
            double t = static_cast<double>(i) / kRate;
            b[i] += p.amp * im * percEnv(t, attack, p.tau);
            double nre = re * c - im * s;
            im = re * s + im * c;
            re = nre;
        }
    }
    return b;
}

// The same body left to ring until every partial is 60 dB under the loudest.
inline Buffer strike(double hz, std::initializer_list<Partial> parts) {
    double loudest = 0, dur = 0;
    for (const Partial& p : parts) loudest = p.amp > loudest ? p.amp : loudest;
    for (const Partial& p : parts) {
        double drop = 60.0 + 6.020599913279624 * log2r(p.amp / loudest);  // dB the partial still has to fall
        double need = drop > 0 ? ringOut(p.tau, drop) : 0;
        dur = need > dur ? need : dur;
    }
    return strike(hz, parts, 0.001 + dur);
}

enum class Wave { Sine, Pulse, Triangle, Saw };

struct ToneSpec {
    Wave wave = Wave::Sine;
    double f0 = 440, f1 = 440;  // exponential glide from f0 to f1
    double glide = 0;           // seconds the glide takes; 0: the whole sound
    double dur = 0;             // 0: until the decay has rung out
    double attack = 0.005, tau = 0.1;
    double duty = 0.5;
    double vibHz = 0, vibDepth = 0;  // vibrato in semitones
    double hold = 0;                 // seconds at full level before the decay starts
};

inline double toneLength(const ToneSpec& s) {
    return s.dur > 0 ? s.dur : (s.hold > s.attack ? s.hold : s.attack) + ringOut(s.tau);
}

inline Buffer tone(const ToneSpec& s) {
    const double len = toneLength(s), glide = s.glide > 0 ? s.glide : len;
    Buffer b(secs(len), 0.0);
    double phase = 0;
    double ratio = s.f1 / s.f0;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double u = t < glide ? t / glide : 1.0;
        double f = s.f0 * (ratio == 1.0 ? 1.0 : exp2r(u * log2r(ratio)));
        if (s.vibDepth > 0) f *= exp2r(s.vibDepth / 12.0 * sinr(kTwoPi * s.vibHz * t));
        double dt = f / kRate;
        double v = 0;
        switch (s.wave) {
            case Wave::Sine:
                v = sinr(kTwoPi * phase);
                break;
            // A pulse of duty d sits at 2d - 1 on average: taken out, or every note would thud.
            case Wave::Pulse:
                v = pulseAt(phase, dt, s.duty) - (2.0 * s.duty - 1.0);
                break;
            case Wave::Triangle:
                v = phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
                break;
            case Wave::Saw:
                v = 2.0 * phase - 1.0 - polyBlep(phase, dt);
                break;
        }
        double e;
        if (s.hold <= 0)
            e = percEnv(t, s.attack, s.tau);
        else if (t < s.hold)
            e = t < s.attack ? t / s.attack : 1.0;
        else
            e = expr(-(t - s.hold) / s.tau);
        b[i] = v * e;
        phase = wrap01(phase + dt);
    }
    return b;
}

// Filtered noise burst with a percussive envelope. Band-pass when q > 0, else low-pass at hz. A `dur` of 0
// lets it ring out.
inline Buffer noiseBurst(Rng& rng, double dur, double attack, double tau, double hz, double q = 0) {
    Buffer b(secs(dur > 0 ? dur : attack + ringOut(tau)), 0.0);
    Svf f(hz, q > 0 ? q : 0.7);
    for (size_t i = 0; i < b.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double n = rng.bipolar();
        double v = q > 0 ? f.band(n) : f.low(n);
        b[i] = v * percEnv(t, attack, tau);
    }
    return b;
}

}  // namespace snd
