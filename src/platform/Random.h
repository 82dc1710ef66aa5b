#pragma once

namespace platform {

// The unseeded random source (crowds, crate draws, request salts); no sequence is ever reproduced.
// An integer from lo up to but not including hi; lo when hi <= lo.
int randomRange(int lo, int hi);
// A fraction in [0, 1).
double randomFraction();
// A float in [lo, hi].
float randomRange(float lo, float hi);

}  // namespace platform
