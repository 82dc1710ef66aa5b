/*
 * Produces repeatable pseudo-random numbers from a seed with a subtractive generator over 55
 * entries. The constructor fills and mixes the table, and every other draw goes through Next(),
 * which advances the state by one step. Two shared instances, seeded from the clock on first use,
 * keep their sequences apart.
 */
#include "core/RVSeededRandom.h"

#include <chrono>
#include <climits>

#include "platform/Clock.h"
#include "platform/Services.h"

namespace {
// The entries are signed 32-bit values and the arithmetic wraps, as the sequence was defined with it.
int32_t sub32(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }
int32_t add32(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
}  // namespace

RVSeededRandom::RVSeededRandom(int32_t seed) {
    // INT32_MIN has no positive counterpart in 32 bits, so M takes its place.
    const int32_t subtraction = (seed == INT32_MIN) ? M : (seed < 0 ? -seed : seed);
    int32_t mj = 161803398 - subtraction;
    _seedArray[0] = 0;
    _seedArray[55] = mj;
    int32_t mk = 1;
    for (int i = 1; i < 55; ++i) {
        // 21 and 55 share no factor, so the slots 1 to 54 are each filled once: 21, 42, 8 and so
        // on. Slot 0 stays unused.
        const int ii = (21 * i) % 55;
        _seedArray[ii] = mk;
        mk = sub32(mj, mk);
        if (mk < 0) mk = add32(mk, M);
        mj = _seedArray[ii];
    }
    for (int k = 1; k < 5; ++k) {
        for (int i = 1; i < 56; ++i) {
            _seedArray[i] = sub32(_seedArray[i], _seedArray[1 + (i + 30) % 55]);
            if (_seedArray[i] < 0) _seedArray[i] = add32(_seedArray[i], M);
        }
    }
    _inext = 0;
    _inextp = 21;
}

int32_t RVSeededRandom::Next() {
    if (++_inext >= 56) _inext = 1;
    if (++_inextp >= 56) _inextp = 1;
    int32_t r = sub32(_seedArray[_inext], _seedArray[_inextp]);
    // Keeps the result below M, so NextDouble stays below 1.
    if (r == M) r = M - 1;
    if (r < 0) r = add32(r, M);
    _seedArray[_inext] = r;
    return r;
}

int32_t RVSeededRandom::Next(int32_t low, int32_t high) {
    // Drawn even when the range is empty, so each call moves the sequence by one step.
    const int32_t r = Next();
    if (high == low) return low;
    const int64_t range = int64_t(high) - int64_t(low);
    return int32_t(int64_t(low) + int64_t(r) % range);
}

double RVSeededRandom::NextDouble() { return double(Next()) / double(M); }

float RVSeededRandom::NextFloat(float low, float high) { return low + (high - low) * float(NextDouble()); }

namespace {
int32_t clockSeed(int salt) {
    int64_t ticks;
    if (auto* clock = platform::services().clock)
        ticks = clock->utcNowTicks();
    else
        ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    // Folds the high half of the ticks into the low one; the salt gives the two instances
    // different seeds even at the same tick.
    return int32_t((ticks ^ (ticks >> 32)) & 0x7fffffff) ^ salt;
}
}  // namespace

RVSeededRandom& RVSeededRandom::general() {
    static RVSeededRandom instance(clockSeed(0));
    return instance;
}

RVSeededRandom& RVSeededRandom::engine() {
    static RVSeededRandom instance(clockSeed(0x5a5a5a5));
    return instance;
}
