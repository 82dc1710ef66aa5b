/*
 * Checks how a job takes its car's name, picture, type and value from the car table, how cars are
 * dealt at random, and how a job is saved. The block holds the numbers only; reading it looks the
 * car up again to fill in the name and the value modifier. A modifier that differs from the car's
 * own is carried in the optional vm key, so that the fare stays the same after a reload.
 */
#include "TripWorld.h"
#include "core/model/RVJobInfo.h"

namespace {
class RVJobInfoTest : public TripWorld {};
}  // namespace

TEST_F(RVJobInfoTest, CarDataComesFromTheLastMatchingRow) {
    RVJobInfo boxcar(2, 1, 2, 3, RVJobType::Standard, 5);
    EXPECT_EQ(boxcar.name, "Boxcar Mk2");
    EXPECT_EQ(boxcar.imgName, "car_boxcar2");
    EXPECT_EQ(boxcar.type, "f");
    EXPECT_FLOAT_EQ(boxcar.valueModifier, 1.1f);

    // A crate job starts from row 1 like any other, then replaces the name and type and sets the
    // modifier to 0.
    RVJobInfo crate(1, 1, 2, 1, RVJobType::Crate, 0);
    EXPECT_EQ(crate.name, "Train Crate");
    EXPECT_EQ(crate.type, "c");
    EXPECT_EQ(crate.imgName, "car_coach");  // the picture stays the row's
    EXPECT_EQ(crate.valueModifier, 0.0f);
    RVJobInfo special(1, 1, 2, 1, RVJobType::SpecialCrate, 0);
    EXPECT_EQ(special.name, "Special Crate");

    // A car without a row keeps what the job had.
    RVJobInfo unknown;
    unknown.carID = 77;
    unknown.LoadFile();
    EXPECT_EQ(unknown.name, "");
    EXPECT_EQ(unknown.valueModifier, 0.0f);
}

TEST_F(RVJobInfoTest, OnlyRowsMarkedActiveAreDealt) {
    // Tanker ("n") and Hopper (five columns) are never active; " y " counts after trimming.
    EXPECT_EQ(RVJobInfo::activeCars(), (std::vector<int>{1, 2, 5, 2}));
    // The oracle shares the seed and predicts each deal as draw % 4, so one deal must use exactly
    // one draw. Car 2 fills two of the four slots and is therefore dealt twice as often as 1 or 5.
    RVSeededRandom rand(99);
    RVSeededRandom oracle(99);
    for (int i = 0; i < 200; ++i) {
        const int car = RVJobInfo::RandomCar(rand);
        EXPECT_EQ(car, RVJobInfo::activeCars()[static_cast<size_t>(oracle.Next()) % 4]);
        EXPECT_TRUE(car == 1 || car == 2 || car == 5) << car;
    }
}

TEST_F(RVJobInfoTest, BlockRoundTripAndRequiredKeys) {
    RVJobInfo job(5, 3, 1, 4, RVJobType::VIP, -12);
    const std::string block = job.ToBlock();
    // The block does not follow the constructor's order: the last argument, -12, is written as p
    // before c and t. No vm appears, as the modifier is the car's own.
    EXPECT_EQ(block, "[id]5[id][s]3[s][e]1[e][p]-12[p][c]4[c][t]3[t]");
    auto read = RVJobInfo::FromBlock(block);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->ToBlock(), block);
    EXPECT_EQ(read->name, "Mail");
    EXPECT_FLOAT_EQ(read->valueModifier, 0.8f);

    auto untyped = RVJobInfo::FromBlock("[id]1[id][s]1[s][e]2[e][p]0[p][c]1[c]");
    ASSERT_TRUE(untyped);
    EXPECT_EQ(untyped->jobType, RVJobType::Standard);

    // The first five blocks each drop one required key; the last two hold text where c or t needs
    // a number.
    const char* const bad[] = {
        "[s]1[s][e]2[e][p]0[p][c]1[c]",
        "[id]1[id][e]2[e][p]0[p][c]1[c]",
        "[id]1[id][s]1[s][p]0[p][c]1[c]",
        "[id]1[id][s]1[s][e]2[e][c]1[c]",
        "[id]1[id][s]1[s][e]2[e][p]0[p]",
        "[id]1[id][s]1[s][e]2[e][p]0[p][c]one[c]",
        "[id]1[id][s]1[s][e]2[e][p]0[p][c]1[c][t]x[t]",
    };
    for (const char* text : bad) EXPECT_FALSE(RVJobInfo::FromBlock(text)) << text;
}

TEST_F(RVJobInfoTest, ABoostedValueSurvivesTheSave) {
    struct Case {
        const char* block;
        float modifier;  // after reading
    };
    const Case cases[] = {
        {"[id]2[id][s]1[s][e]2[e][p]0[p][c]1[c][t]0[t][vm]4[vm]", 4.0f},  // dealt under a job boost
        {"[id]2[id][s]1[s][e]2[e][p]0[p][c]1[c][t]0[t]", 1.1f},           // older saves: the car's own
        {"[id]2[id][s]1[s][e]2[e][p]0[p][c]1[c][t]3[t][vm]2.5[vm]", 2.5f},
    };
    for (const Case& c : cases) {
        auto read = RVJobInfo::FromBlock(c.block);
        ASSERT_TRUE(read) << c.block;
        EXPECT_FLOAT_EQ(read->valueModifier, c.modifier) << c.block;
        EXPECT_EQ(read->ToBlock(),
                  c.block);  // written back the same, so the fare is the same after a restart
    }
    // A missing vm is fine, but one that is not a number fails the whole block.
    EXPECT_FALSE(RVJobInfo::FromBlock("[id]2[id][s]1[s][e]2[e][p]0[p][c]1[c][t]0[t][vm]four[vm]"));

    RVJobInfo boosted(2, 1, 2, 3, RVJobType::Standard, 5);
    const int plainFare = RVUtils::jobReward(boosted);
    boosted.valueModifier = 4;
    const int fare = RVUtils::jobReward(boosted);
    // Without a real gap between the two fares, the last check could not tell a kept boost from a
    // lost one.
    ASSERT_GT(fare, plainFare);
    auto again = RVJobInfo::FromBlock(boosted.ToBlock());
    ASSERT_TRUE(again);
    EXPECT_EQ(RVUtils::jobReward(*again), fare);
}
