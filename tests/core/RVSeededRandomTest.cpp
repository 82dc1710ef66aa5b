#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "core/RVSeededRandom.h"

namespace {
std::vector<int32_t> draws(int32_t seed, int n) {
    RVSeededRandom r(seed);
    std::vector<int32_t> out;
    for (int i = 0; i < n; ++i) out.push_back(r.Next());
    return out;
}
}  // namespace

// Expected values worked out from the generator's definition, independently of this code.
TEST(RVSeededRandom, FirstDrawsForKnownSeeds) {
    struct Case {
        int32_t seed;
        std::vector<int32_t> first;
    };
    const Case cases[] = {
        {0, {1559595546, 1755192844, 1649316166, 1198642031, 442452829}},
        {1, {534011718, 237820880, 1002897798, 1657007234, 1412011072}},
        {42, {1434747710, 302596119, 269548474, 1122627734, 361709742}},
        // The sign of the seed does not matter.
        {-42, {1434747710, 302596119, 269548474, 1122627734, 361709742}},
        // Large seeds make the set-up wrap in 32 bits; the wrapped sequence is the defined one.
        {1000000000, {1965755388, 874852998, 527432995, 308392674, 2086242696}},
        {INT32_MAX, {1559595546, 1755192844, 1649316172, 1198642031, 442452829}},
        // The most negative seed counts as INT32_MAX.
        {INT32_MIN, {1559595546, 1755192844, 1649316172, 1198642031, 442452829}},
    };
    for (const auto& c : cases) EXPECT_EQ(draws(c.seed, 5), c.first) << "seed " << c.seed;
}

TEST(RVSeededRandom, IndicesWrapAfterFiftyFiveDraws) {
    const auto v = draws(7, 100);
    EXPECT_EQ(v[54], 1281019260);
    EXPECT_EQ(v[55], 1756237474);
    EXPECT_EQ(v[56], 1495332452);
    EXPECT_EQ(v[98], 2108842069);
    EXPECT_EQ(v[99], 957573165);
}

TEST(RVSeededRandom, FractionAndRangeDraws) {
    RVSeededRandom a(12345);
    EXPECT_DOUBLE_EQ(a.NextDouble(), 0.06674693481379511);
    EXPECT_DOUBLE_EQ(a.NextDouble(), 0.07015950887937075);

    RVSeededRandom b(99);
    EXPECT_EQ(b.Next(10, 20), 13);
    EXPECT_EQ(b.Next(10, 20), 18);
    EXPECT_EQ(b.Next(10, 20), 14);

    // An empty range gives its low end and still uses up one draw.
    RVSeededRandom c(42), d(42);
    EXPECT_EQ(c.Next(5, 5), 5);
    d.Next();
    EXPECT_EQ(c.Next(), d.Next());
}
