#pragma once
// Hearing the sounds together as the game plays them: its volumes, a loop at a pitch, the band a phone
// speaker plays, short-term levels.
#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

#include "AudioFiles.h"

namespace soundtest {

// The volumes the game plays at: the train view's roll (its pitch is the train's speed + 1) and chugs, the
// playlist's music; effects play at 1. tests/trainview and tests/ui hold the code to these.
constexpr double kRollVolume = 1.0, kChugVolume = 0.5, kMusicVolume = 0.5;

// A second-order Butterworth section; two in a row make the fourth-order band limits of the checks.
class Biquad {
public:
    static Biquad highPass(double hz, int rate) { return make(hz, rate, true); }
    static Biquad lowPass(double hz, int rate) { return make(hz, rate, false); }
    double operator()(double x) {
        double y = _b0 * x + _z1;
        _z1 = _b1 * x - _a1 * y + _z2;
        _z2 = _b2 * x - _a2 * y;
        return y;
    }

private:
    static Biquad make(double hz, int rate, bool high) {
        const double w = 2 * std::numbers::pi * hz / rate, c = std::cos(w),
                     alpha = std::sin(w) / std::sqrt(2.0);
        const double a0 = 1 + alpha;
        Biquad f;
        f._b0 = f._b2 = (high ? (1 + c) : (1 - c)) / 2 / a0;
        f._b1 = (high ? -(1 + c) : (1 - c)) / a0;
        f._a1 = -2 * c / a0;
        f._a2 = (1 - alpha) / a0;
        return f;
    }
    double _b0 = 1, _b1 = 0, _b2 = 0, _a1 = 0, _a2 = 0, _z1 = 0, _z2 = 0;
};

inline std::vector<float> filtered(const std::vector<float>& x, Biquad a, Biquad b) {
    std::vector<float> y(x.size());
    for (size_t i = 0; i < x.size(); ++i) y[i] = static_cast<float>(b(a(x[i])));
    return y;
}

// What a phone's speaker gives out: next to nothing below about 150 Hz.
inline std::vector<float> phoneBand(const std::vector<float>& x, int rate) {
    return filtered(x, Biquad::highPass(150, rate), Biquad::highPass(150, rate));
}

// Share of a sound's energy below 30 Hz: a DC offset and the thud it makes show here.
inline double subsonicShare(const std::vector<float>& x, int rate) {
    auto low = filtered(x, Biquad::lowPass(30, rate), Biquad::lowPass(30, rate));
    double all = 0, sub = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        all += double(x[i]) * x[i];
        sub += double(low[i]) * low[i];
    }
    return all > 0 ? sub / all : 0;
}

// `n` samples of a loop played at `pitch`: read that much faster, with linear interpolation, as a mixer
// does.
inline std::vector<float> loopAtPitch(const std::vector<float>& loop, double pitch, size_t n, double gain) {
    std::vector<float> y(n);
    const size_t len = loop.size();
    double pos = 0;
    for (size_t i = 0; i < n; ++i) {
        const auto k = static_cast<size_t>(pos);
        const double f = pos - k;
        y[i] = static_cast<float>(gain * (loop[k] * (1 - f) + loop[(k + 1) % len] * f));
        pos += pitch;
        if (pos >= len) pos -= len;
    }
    return y;
}

// Mixes `src` at `gain` into `dst` from sample `at` on; what falls past the end is dropped.
inline void mixInto(std::vector<float>& dst, const std::vector<float>& src, size_t at, double gain) {
    for (size_t i = 0; i < src.size() && at + i < dst.size(); ++i)
        dst[at + i] += static_cast<float>(gain * src[i]);
}

}  // namespace soundtest
