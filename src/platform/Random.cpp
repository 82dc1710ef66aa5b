/*
 * Serves integer and float draws from one shared engine, randomly seeded on first use.
 */
#include "platform/Random.h"

#include <random>

namespace platform {

namespace {
std::mt19937_64& engine() {
    // Game thread only.
    static std::mt19937_64 e{std::random_device{}()};
    return e;
}
}  // namespace

int randomRange(int lo, int hi) {
    if (hi <= lo) return lo;
    // Both ends are included, hence hi - 1: 0 and 3 draw 0, 1 or 2.
    std::uniform_int_distribution<long long> d(lo, static_cast<long long>(hi) - 1);
    return int(d(engine()));
}

void reseedRandom(uint64_t seed) { engine().seed(seed); }

double randomFraction() { return std::uniform_real_distribution<double>(0.0, 1.0)(engine()); }

float randomRange(float lo, float hi) {
    // Negated so that a NaN bound also gives lo.
    if (!(hi > lo)) return lo;
    return lo + (hi - lo) * float(randomFraction());
}

}  // namespace platform
