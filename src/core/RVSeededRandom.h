#pragma once
#include <cstdint>

// Subtractive generator whose draws are part of every seeded behaviour (job lists, crate offers,
// the daily event, the bank rate, Dotling looks): the sequence for a seed must never change.
class RVSeededRandom {
public:
    static constexpr int32_t M = 2147483647;

    explicit RVSeededRandom(int32_t seed);

    // Raw draw, 0 .. M - 1.
    int32_t Next();
    // low + raw mod (high - low); low when the range is empty.
    int32_t Next(int32_t low, int32_t high);
    // Raw draw as a fraction of M.
    double NextDouble();
    // low + (high - low) x fraction.
    float NextFloat(float low, float high);

    // The clock-seeded source for draws that have no seed of their own (breakdowns, lost-and-found roll,
    // blinks, smoke). Created on first use and kept for the run; tests may assign a seeded one.
    static RVSeededRandom& general();
    // A second unseeded source standing for the engine's own generator (crate pick, lost-and-found engine
    // pick, random costumes); kept apart so that its draws do not shift the general source.
    static RVSeededRandom& engine();

private:
    int32_t _seedArray[56];
    int _inext = 0;
    int _inextp = 21;
};
