#pragma once
// Building blocks of the synthesizer. Everything here uses only + - * / and sqrt, which are exactly
// rounded, so a debug, sanitizer or release build renders the same samples bit for bit (the committed
// audio is compared against a fresh render). The math library is avoided on purpose: its results may
// differ between compile-time folding and run time.
#include <cstdint>
#include <vector>

namespace snd {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

using Buffer = std::vector<double>;

// Largest integer not above x, for the ranges the synthesizer uses.
inline double flr(double x) {
    auto i = static_cast<long long>(x);
    double d = static_cast<double>(i);
    return d > x ? d - 1.0 : d;
}

inline double clampd(double x, double lo, double hi) { return x < lo ? lo : (x > hi ? hi : x); }
inline double absd(double x) { return x < 0 ? -x : x; }

// sin on any argument: reduce to [-pi/2, pi/2], then an odd Taylor series (error below 1e-15).
inline double sinr(double x) {
    x -= kTwoPi * flr(x / kTwoPi + 0.5);
    if (x > kPi / 2) x = kPi - x;
    if (x < -kPi / 2) x = -kPi - x;
    double x2 = x * x;
    double term = x, sum = x;
    for (int n = 1; n <= 10; ++n) {
        term *= -x2 / ((2.0 * n) * (2.0 * n + 1.0));
        sum += term;
    }
    return sum;
}
inline double cosr(double x) { return sinr(x + kPi / 2); }

// 2^x: integer part by repeated doubling, fraction by series.
inline double exp2r(double x) {
    if (x < -160.0) return 0.0;  // far below the quietest 16-bit step, and spares long halving loops
    double k = flr(x);
    double f = (x - k) * 0.69314718055994530942;
    double term = 1.0, sum = 1.0;
    for (int n = 1; n <= 18; ++n) {
        term *= f / n;
        sum += term;
    }
    long long ki = static_cast<long long>(k);
    double scale = 1.0;
    if (ki > 0) {
        for (long long i = 0; i < ki; ++i) scale *= 2.0;
    } else {
        for (long long i = 0; i < -ki; ++i) scale *= 0.5;
    }
    return sum * scale;
}
inline double expr(double x) { return exp2r(x * 1.44269504088896340736); }

// log2 of a positive number: scale into [1,2), then the atanh series.
inline double log2r(double x) {
    double e = 0;
    while (x >= 2.0) {
        x *= 0.5;
        e += 1;
    }
    while (x < 1.0) {
        x *= 2.0;
        e -= 1;
    }
    double z = (x - 1.0) / (x + 1.0), z2 = z * z, term = z, sum = 0;
    for (int n = 1; n < 40; n += 2) {
        sum += term / n;
        term *= z2;
    }
    return e + 2.0 * sum * 1.44269504088896340736;
}

// Linear gain from decibels.
inline double dbToGain(double db) { return exp2r(db * 0.16609640474436811739); }  // log2(10)/20

// Frequency of a MIDI note number (69 = A 440 Hz).
inline double noteHz(double midi) { return 440.0 * exp2r((midi - 69.0) / 12.0); }

// Seeded noise: SplitMix64, so each sound has its own reproducible stream.
class Rng {
public:
    explicit Rng(uint64_t seed) : _s(seed) {}
    uint64_t next() {
        uint64_t z = (_s += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    double bipolar() { return 2.0 * uniform() - 1.0; }

private:
    uint64_t _s;
};

// One-pole low-pass (smooths) and the matching high-pass.
class OnePole {
public:
    explicit OnePole(double cutoffHz = 1000.0) { setCutoff(cutoffHz); }
    void setCutoff(double hz) { _a = 1.0 - expr(-kTwoPi * hz / kRate); }
    double lp(double x) { return _z += _a * (x - _z); }
    double hp(double x) { return x - lp(x); }

private:
    double _a = 0, _z = 0;
};

// Two-pole state-variable filter; the band output rings at the cutoff for metallic and wooden bodies.
class Svf {
public:
    Svf(double hz, double q) { set(hz, q); }
    void set(double hz, double q) {
        double f = clampd(hz, 10.0, kRate * 0.24);
        _f = 2.0 * sinr(kPi * f / kRate);
        _q = 1.0 / q;
    }
    void run(double x) {
        _low += _f * _band;
        double high = x - _low - _q * _band;
        _band += _f * high;
        _high = high;
    }
    double low(double x) {
        run(x);
        return _low;
    }
    double band(double x) {
        run(x);
        return _band;
    }
    double high(double x) {
        run(x);
        return _high;
    }

private:
    double _f = 0, _q = 1, _low = 0, _band = 0, _high = 0;
};

// Band-limited step correction for pulse waves (keeps high notes from sounding gritty).
inline double polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Pulse wave with the given duty at phase p in [0,1) advancing by dt per sample.
inline double pulseAt(double p, double dt, double duty) {
    double v = p < duty ? 1.0 : -1.0;
    v += polyBlep(p, dt);
    double q = p - duty;
    if (q < 0) q += 1.0;
    v -= polyBlep(q, dt);
    return v;
}

// Triangle stepped to 16 levels, the classic console bass.
inline double steppedTriangle(double p) {
    double t = p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p;
    return static_cast<double>(static_cast<int>((t + 1.0) * 7.5 + 0.5)) / 7.5 - 1.0;
}

// Phase increments stay below one cycle per sample, so one subtraction wraps.
inline double wrap01(double p) { return p >= 1.0 ? p - 1.0 : p; }

inline int secs(double s) { return static_cast<int>(s * kRate + 0.5); }

}  // namespace snd
