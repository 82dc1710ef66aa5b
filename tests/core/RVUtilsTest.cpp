/*
 * Checks city distances, fares, rewards, the job list a station offers a train, and the order in
 * which jobs are sorted. Job lists come from a generator seeded with the train ID and trip count,
 * so oracleJobs can replay the same draws and expectSameJobs can compare the two lists job by job.
 * The order and number of draws are therefore part of the tested behaviour: one draw more or less
 * changes everything after it. Distances are cached across calls, which is why tests that move a
 * city clear the cache first.
 */
#include <algorithm>
#include <limits>

#include "TripWorld.h"
#include "core/RVJobDistCompare.h"
#include "views/RVCityDot.h"

namespace {
class RVUtilsTest : public TripWorld {
protected:
    // Moves Hotel to (x, y) map units from Alpha and forgets cached distances.
    void placeHotel(float x, float y) {
        const auto alpha = RVCities::cityWithID(1)->mapPosition;
        RVCities::cityWithID(8)->mapPosition = {alpha.x + x, alpha.y + y};
        // Without this a pair asked for earlier would keep its old distance, and tests that place
        // Hotel in a loop would see just the first position.
        RVUtils::instance().cityDist.clear();
    }
    std::shared_ptr<RVTrainInfo> trainAt(int id, int city, int trips) {
        // Standing at city after a one-leg trip that ended there.
        const std::vector<int> stops = {city};
        // The trip needs a start other than its destination: Bravo for a train in Alpha, otherwise
        // Alpha.
        int from = city == 1 ? 2 : 1;
        auto train = addTrain(id, 1, from, stops, true);
        train->numTrips = trips;
        return train;
    }
};

// One expected job, with the values in which two lists are compared.
struct Dealt {
    int car, from, to, cars, seed;
    RVJobType type;
};

// The station list drawn step by step in the documented order, independent of the implementation.
std::vector<Dealt> oracleJobs(const RVTrainInfo& train, int level) {
    std::vector<Dealt> out;
    // Seed and generator are shared with the tested code, so what this replay checks is the order
    // and use of the draws.
    RVSeededRandom rand(RVUtils::trainJobsSeed(train.trainID, train.numTrips));
    const auto station = RVCities::cityWithID(train.trainInCity());
    const auto& cities = RVCities::cities();
    int total = 0;
    for (const auto& c : cities) total += station->weightToCity(*c);
    const int v = static_cast<int>(RVCities::visableCities().size());
    const auto& active = RVJobInfo::activeCars();
    const RVEventInfo ev = RVEvents::CurrentEvent();
    int allowance = 6;
    for (int pass = 0; pass < v; ++pass) {
        // A draw is used up even when no city has weight; the 1 just avoids a division by zero.
        const int r = rand.Next() % (total == 0 ? 1 : total);
        int running = 0, dest = -1;
        // Weighted pick: the first city whose running sum exceeds r wins. With weights 0, 5 and 3,
        // r runs from 0 to 7: 0 to 4 pick the second city, 5 to 7 the third. A city of weight 0
        // cannot win, as it does not raise the sum.
        for (const auto& c : cities) {
            running += station->weightToCity(*c);
            if (running > r) {
                dest = c->cityID;
                break;
            }
        }
        if (dest < 0) continue;
        // Destinations off the train's own tracks share an allowance of six. Once it is used up
        // the pass ends here, after a single draw, so the car, count and seed draws must not be
        // made for it.
        if (!RVTracks::cityOnRRTrack(dest, train.trainID)) {
            if (allowance == 0) continue;
            --allowance;
        }
        Dealt d{};
        d.car = active[static_cast<size_t>(rand.Next()) % active.size()];
        d.cars = rand.Next() % 5 + 1;
        d.seed = rand.Next();
        d.from = station->cityID;
        d.to = dest;
        d.type = RVJobType::Standard;
        if (level >= 2) {
            // The factor is truncated: three visible cities give int(5.25) = 5, so one draw in
            // five is a VIP. The crate draw, one in six here, is made only after a VIP miss, so a
            // VIP job uses one number fewer.
            if (rand.Next() % static_cast<int>(v * 1.75f) == 0)
                d.type = RVJobType::VIP;
            else if (rand.Next() % (2 * v) == 0) {
                d.type = RVJobType::Crate;
                d.cars = 1;
            }
            if (d.type != RVJobType::Crate && RVEvents::GoalsHit() == 0) {
                // An inbound event whose city is the destination takes its car without a draw. In
                // all other cases the second condition draws first, before it looks at the
                // station, so a number is used even when no event applies. Swapping its operands
                // would shift every later job.
                if (dest == RVEvents::eventCityId && ev.jobsIn)
                    d.car = ev.jobcar;
                else if (rand.Next() % 2 == 0 && station->cityID == RVEvents::eventCityId && !ev.jobsIn)
                    d.car = ev.jobcar;
            }
        }
        out.push_back(d);
    }
    return out;
}

void expectSameJobs(const RVJobList& jobs, const std::vector<Dealt>& expected) {
    // Stops this helper on a length mismatch, before the loop could index past the end of the
    // shorter list.
    ASSERT_EQ(jobs.size(), expected.size());
    for (size_t i = 0; i < jobs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(jobs[i]->carID, expected[i].car);
        EXPECT_EQ(jobs[i]->startCityID, expected[i].from);
        EXPECT_EQ(jobs[i]->endCityID, expected[i].to);
        EXPECT_EQ(jobs[i]->numCars, expected[i].cars);
        EXPECT_EQ(jobs[i]->passSeed, expected[i].seed);
        EXPECT_EQ(jobs[i]->jobType, expected[i].type);
    }
}
}  // namespace

TEST_F(RVUtilsTest, CityDistanceIsSymmetricTruncatedAndCached) {
    EXPECT_EQ(RVUtils::cityDistance(1, 2), 100);
    EXPECT_EQ(RVUtils::cityDistance(2, 1), 100);
    EXPECT_EQ(RVUtils::cityDistance(1, 1), 0);
    // sqrt(100^2 + 300^2) = 316.23, cut to 316.
    EXPECT_EQ(RVUtils::cityDistance(2, 3), 316);
    placeHotel(3.9f, 4.2f);  // axes truncated to 3 and 4
    EXPECT_EQ(RVUtils::cityDistance(8, 1), 5);
    // Once asked, a pair keeps its distance for the run, under either order.
    RVCities::cityWithID(8)->mapPosition = {5000, 5000};
    // Hotel was moved directly, without placeHotel, so the cache still holds the old 5.
    EXPECT_EQ(RVUtils::cityDistance(1, 8), 5);
    EXPECT_EQ(RVUtils::instance().cityDist.count(RVUtils::distKey(8, 1)), 1u);
}

TEST_F(RVUtilsTest, FarApartCitiesKeepTheirDistance) {
    // 46341 is the first whole number whose square no longer fits in 32 bits, so the sum of
    // squares needs a wider type. Distances beyond INT32_MAX, infinity and NaN all end up as
    // INT32_MAX.
    const struct {
        float x, y;
        int dist;
    } cases[] = {
        {46341, 0, 46341},
        {60000, 80000, 100000},
        {3e9f, 0, INT32_MAX},
        {std::numeric_limits<float>::infinity(), 1, INT32_MAX},
        {std::numeric_limits<float>::quiet_NaN(), 0, INT32_MAX},
    };
    for (const auto& c : cases) {
        placeHotel(c.x, c.y);
        EXPECT_EQ(RVUtils::cityDistance(1, 8), c.dist) << c.x << "," << c.y;
    }
}

TEST_F(RVUtilsTest, FaresAtTheirBoundaries) {
    // The trip fares fit 4 + d / 5 in whole numbers, so 401 still gives 84. The VIP fares fit d /
    // 400 rounded up: 400 gives 1, 401 gives 2 and 0 gives nothing.
    const struct {
        float d;
        int trip, vip;
    } cases[] = {{0, 4, 0},    {1, 4, 1},    {100, 24, 1},   {300, 64, 1},
                 {400, 84, 1}, {401, 84, 2}, {1000, 204, 3}, {2000, 404, 5}};
    for (const auto& c : cases) {
        placeHotel(c.d, 0);
        EXPECT_EQ(RVUtils::tripFare(1, 8), c.trip) << c.d;
        EXPECT_EQ(RVUtils::vipFare(1, 8), c.vip) << c.d;
    }
}

TEST_F(RVUtilsTest, RewardsAndExperience) {
    RVJobInfo job(2, 1, 3, 3, RVJobType::Standard, 0);  // modifier 1.1, 300 units: fare 64
    EXPECT_EQ(RVUtils::jobReward(job), 212);            // ceil(1.1 x 64 x 3), not ceil(1.1 x 64) x 3
    // Experience is distance times cars, 300 x 3, without the modifier.
    EXPECT_EQ(RVUtils::jobXP(job), 900);
    job.jobType = RVJobType::VIP;
    EXPECT_EQ(RVUtils::jobReward(job), 4);  // ceil(1.1 x 1 x 3)
    // The reward is worked out at each call from the job's current fields: 4 x 1 x 3 = 12.
    job.valueModifier = 4;
    EXPECT_EQ(RVUtils::jobReward(job), 12);
    for (RVJobType other :
         {RVJobType::Crate, RVJobType::SpecialCrate, RVJobType::Parts, RVJobType::LocalEvent}) {
        job.jobType = other;
        EXPECT_EQ(RVUtils::jobReward(job), 0);
    }
}

TEST_F(RVUtilsTest, JobListSeed) {
    EXPECT_EQ(RVUtils::trainJobsSeed(1, 12), 1012);
    EXPECT_EQ(RVUtils::trainJobsSeed(12, 3), 12003);
    // The trip count is padded to three digits and put after the train ID, not added to a multiple
    // of 1000: 2 and 1234 give 21234, where 2 x 1000 + 1234 would be 3234.
    EXPECT_EQ(RVUtils::trainJobsSeed(2, 1234), 21234);
    EXPECT_EQ(RVUtils::trainJobsSeed(0, 0), 0);
}

TEST_F(RVUtilsTest, StationListFollowsTheDrawOrderAndRepeatsUntilTheTrainDeparts) {
    for (int level : {1, 2, 5}) {
        load(level);
        auto train = trainAt(1, 1, 12);
        SCOPED_TRACE(level);
        const auto jobs = RVUtils::trainJobs(*train);
        expectSameJobs(jobs, oracleJobs(*train, level));
        EXPECT_EQ(jobs.size(), 3u);  // three visible cities, every pass finds a destination
        // The same list until the trip count changes.
        const auto again = RVUtils::trainJobs(*train);
        ASSERT_EQ(again.size(), jobs.size());
        for (size_t i = 0; i < jobs.size(); ++i) EXPECT_EQ(again[i]->ToBlock(), jobs[i]->ToBlock());
        // Moves the seed from 1012 to 1013, as a departure would.
        train->numTrips++;
        const auto next = RVUtils::trainJobs(*train);
        expectSameJobs(next, oracleJobs(*train, level));
        bool differs = next.size() != jobs.size();
        for (size_t i = 0; !differs && i < jobs.size(); ++i)
            differs = next[i]->ToBlock() != jobs[i]->ToBlock();
        EXPECT_TRUE(differs);
        for (const auto& job : jobs) {
            if (level == 1) {
                EXPECT_EQ(job->jobType, RVJobType::Standard);
            }
            // The station never deals a job to itself.
            EXPECT_NE(job->endCityID, 1);
            EXPECT_GE(job->numCars, 1);
            EXPECT_LE(job->numCars, 5);
        }
    }
}

TEST_F(RVUtilsTest, OneVisibleCityMakesEveryJobVipFromLevelTwo) {
    // Only Alpha is unlocked: one pass per list, and a VIP draw modulo 1.
    load(2, "");
    game = std::make_unique<RVGame>();
    ASSERT_TRUE(game->LoadModel(
        "[x]2500[x][l]2[l][curTrain]1[curTrain][c]0[c][b]0[b][cities][c0][id]1[id][mlo]5[mlo][c0][ccount]1[ccount]"
        "[cities][tracks][trackcount]0[trackcount][tracks]"));
    auto train = trainAt(1, 1, 0);
    // With one visible city the VIP divisor is int(1.75) = 1, and any number modulo 1 is 0. Twenty
    // seeds show that this does not hang on a lucky draw.
    for (int trips = 0; trips < 20; ++trips) {
        train->numTrips = trips;
        const auto jobs = RVUtils::trainJobs(*train);
        ASSERT_EQ(jobs.size(), 1u);
        EXPECT_EQ(jobs[0]->jobType, RVJobType::VIP);
        expectSameJobs(jobs, oracleJobs(*train, 2));
    }
}

TEST_F(RVUtilsTest, AtMostSixJobsGoOffTheRailroad) {
    // Every city unlocked and a train that owns no track: eight passes, the last two find no job.
    for (auto& city : RVCities::cities()) city->unlocked = true;
    auto train = trainAt(9, 1, 3);
    const auto jobs = RVUtils::trainJobs(*train);
    EXPECT_EQ(jobs.size(), 6u);
    expectSameJobs(jobs, oracleJobs(*train, 1));
    // Train 1 owns the tracks to Bravo and Charlie: those destinations do not use the allowance.
    auto owner = trainAt(1, 1, 3);
    const auto ownerJobs = RVUtils::trainJobs(*owner);
    expectSameJobs(ownerJobs, oracleJobs(*owner, 1));
    // Jobs to its own cities come on top of the six. Eight passes with, say, one own destination
    // give seven jobs, and with two or more they give all eight.
    EXPECT_GE(ownerJobs.size(), 6u);
}

TEST_F(RVUtilsTest, ListsCarryTheBoostAndTheEventCar) {
    load(3);
    // One tick ahead is enough, because the clock is not advanced in this test.
    RVPlayer::jobBoostEnd = platform::DateTime::UtcNow().ticks + 1;
    auto train = trainAt(1, 1, 40);
    // The event city is Bravo; the car of an inbound event goes to jobs for it.
    RVEvents::CurrentEvent();
    RVEvents::eventCityId = 2;
    // A crate needs a missed VIP draw and then a hit in the crate draw, so a single list may well
    // have none. The flag makes sure the crate branch was really reached in forty lists.
    bool sawCrate = false;
    for (int trips = 0; trips < 40; ++trips) {
        train->numTrips = trips;
        const auto jobs = RVUtils::trainJobs(*train);
        expectSameJobs(jobs, oracleJobs(*train, 3));
        for (const auto& job : jobs) {
            if (job->jobType == RVJobType::Crate) {
                sawCrate = true;
                // Crates stay at 0 even under the boost, while other jobs get 4 in place of their
                // usual modifier.
                EXPECT_EQ(job->valueModifier, 0.0f);
                EXPECT_EQ(job->name, "Train Crate");
            } else {
                EXPECT_EQ(job->valueModifier, 4.0f);
            }
        }
    }
    EXPECT_TRUE(sawCrate);
}

TEST_F(RVUtilsTest, FallbackJobUsesTheTrainsOwnTrack) {
    // Nothing unlocked: no pass is made, one job over the train's own track.
    game = std::make_unique<RVGame>();
    ASSERT_TRUE(game->LoadModel(
        "[x]2500[x][l]4[l][curTrain]1[curTrain][c]0[c][b]0[b][cities][ccount]0[ccount][cities]"
        "[tracks][t0][id]2[id][oid]1[oid][t0][trackcount]1[trackcount][tracks]"));
    auto train = trainAt(1, 1, 5);
    auto jobs = RVUtils::trainJobs(*train);
    ASSERT_EQ(jobs.size(), 1u);
    // The fallback makes three draws in this order: car, count, seed. The car comes from the range
    // 1 to 100 rather than from the active cars, and no draw is spent on the destination.
    RVSeededRandom oracle(RVUtils::trainJobsSeed(1, 5));
    EXPECT_EQ(jobs[0]->carID, oracle.Next() % 100 + 1);
    EXPECT_EQ(jobs[0]->numCars, oracle.Next() % 5 + 1);
    EXPECT_EQ(jobs[0]->passSeed, oracle.Next());
    EXPECT_EQ(jobs[0]->endCityID, 3);  // track 2, Alpha-Charlie
    EXPECT_EQ(jobs[0]->jobType, RVJobType::Standard);

    // Another train: the city's first track, to Bravo.
    auto other = trainAt(4, 1, 5);
    jobs = RVUtils::trainJobs(*other);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0]->endCityID, 2);

    // A city without tracks offers nothing.
    auto lost = trainAt(5, 1, 5);
    // Changing the end of the completed trip moves the train, since that is where it stands.
    lost->trip->endCityID = 6;
    EXPECT_TRUE(RVUtils::trainJobs(*lost).empty());
}

TEST_F(RVUtilsTest, JobOrderByDistanceThenFareThenName) {
    RVJobDistCompare cmp(RVCities::cityWithID(1));
    auto far = std::make_shared<RVJobInfo>(1, 1, 4, 1, RVJobType::Standard, 0);       // 1000
    auto near = std::make_shared<RVJobInfo>(1, 1, 2, 1, RVJobType::Standard, 0);      // 100
    auto viaBravo = std::make_shared<RVJobInfo>(1, 3, 2, 1, RVJobType::Standard, 0);  // fare of 316
    // Negative means first in the list, so the farther destination leads.
    EXPECT_LT(cmp.Compare(*far, *near), 0);
    EXPECT_GT(cmp.Compare(*near, *far), 0);
    // Distance is measured from the station to the destination, not along the job: both end in
    // Bravo, 100 units away. The tie goes to the fare, 4 + 316 / 5 = 67 against 24.
    EXPECT_LT(cmp.Compare(*viaBravo, *near), 0);  // same destination: the higher fare first
    EXPECT_EQ(cmp.Compare(*near, *near), 0);
    // Different destinations at the same distance: by name.
    placeHotel(0, 100);
    auto toHotel = std::make_shared<RVJobInfo>(1, 1, 8, 1, RVJobType::Standard, 0);
    EXPECT_LT(cmp.Compare(*near, *toHotel), 0);  // Bravo before Hotel
    EXPECT_GT(cmp.Compare(*toHotel, *near), 0);
    RVJobList list = {near, toHotel, viaBravo, far};
    std::sort(list.begin(), list.end(), cmp);
    // Compares pointers, so it checks the very same jobs in their new places.
    EXPECT_EQ(list, (RVJobList{far, viaBravo, near, toHotel}));

    // Case is ignored at first, or "Banana" would lead because capitals have lower character
    // codes. When names differ in case alone, lower case goes first, and a name comes before a
    // longer one that begins with it.
    EXPECT_LT(RVJobDistCompare::CompareNames("apple", "Banana"), 0);
    EXPECT_LT(RVJobDistCompare::CompareNames("rome", "Rome"), 0);
    EXPECT_GT(RVJobDistCompare::CompareNames("Rome", "rome"), 0);
    EXPECT_LT(RVJobDistCompare::CompareNames("Rom", "Rome"), 0);
}
