#pragma once
#include <cstdint>

namespace platform {

// The unseeded random source (crowds, crate draws, request salts); no sequence is ever reproduced.
// An integer from lo up to but not including hi; lo when hi <= lo.
int randomRange(int lo, int hi);
// A fraction in [0, 1).
double randomFraction();
// A float in [lo, hi].
float randomRange(float lo, float hi);
// Starts the sequence again from a seed: only for pictures that must come out the same on every run.
void reseedRandom(uint64_t seed);

}  // namespace platform
