// The player's actions on the model alone, without a screen: loading a train, sending it off, settling its
// arrivals, and the grants the screens only show (the free gift, the lost-and-found).
#include <gtest/gtest.h>

#include <memory>

#include "core/RVPlayer.h"
#include "core/RVUtils.h"
#include "core/model/RVCities.h"
#include "core/model/RVEngineInfo.h"
#include "core/model/RVParts.h"
#include "core/model/RVStats.h"
#include "core/model/RVTracks.h"
#include "core/model/RVTrainInfo.h"
#include "core/model/RVTrip.h"
#include "core/model/RVTripLeg.h"
#include "platform/DateTime.h"
#include "platform/testing/TestServices.h"

namespace {

// The small world of the core tests: train 1 (engine 1: 10 cars, speed 1.5) stands in Birch (2); Birch,
// Cedar (3) and Dunmore (4) lie on a line of tracks 100 and 200 long.
class PlayerActions : public ::testing::Test {
protected:
    // Declared first, so the fakes are in place before the constructor body reads
    // services.resources. Members are destroyed in reverse order, so they also outlast the player,
    // tracks and cities.
    platform::testing::TestServices services{RV_TEST_DIR "/../core/fixtures/world"};
    std::unique_ptr<RVCities> cities;
    std::unique_ptr<RVTracks> tracks;
    std::unique_ptr<RVPlayer> player;
    std::shared_ptr<RVTrainInfo> train;

    // Much of the model's state sits in statics that outlive a test, so they are set to known
    // values before anything is built. The player must become currentPlayer before the train is
    // looked up, as TrainInfoWithId takes no player argument.
    PlayerActions() {
        RVUtils::instance().cityDist.clear();
        RVEngineInfo::ClearCache();
        RVStats::Adopt({});
        RVStats::setCars(0);
        RVParts::Adopt({});
        RVPlayer::lfBux = 0;
        RVPlayer::lfParts.clear();
        RVPlayer::isVip = false;
        RVPlayer::nextFreeBuxTime = 0;
        RVPlayer::tutorial = {};
        cities = std::make_unique<RVCities>();
        tracks = std::make_unique<RVTracks>();
        player = RVPlayer::Create(services.resources.text("Text/defblock"));
        RVPlayer::currentPlayer = player.get();
        train = RVPlayer::TrainInfoWithId(1);
    }
    // This body runs before the members are destroyed, so currentPlayer is cleared before the
    // unique_ptr frees the player it points at.
    ~PlayerActions() override {
        RVPlayer::currentPlayer = nullptr;
        RVPlayer::lfBux = 0;
        RVPlayer::lfParts.clear();
        RVParts::Adopt({});
    }

    // Adds one leg per stop, in the order given. A stop that addLeg refuses fails the test with
    // its city number, yet the trip is still returned. With no stops the trip has no legs and ends
    // where it starts.
    std::shared_ptr<RVTrip> plan(int from, std::initializer_list<int> stops) const {
        auto trip = std::make_shared<RVTrip>();
        trip->trainID = train->trainID;
        trip->startCityID = trip->endCityID = from;
        for (int city : stops) EXPECT_TRUE(trip->addLeg(city)) << city;
        return trip;
    }
    // A train covers twice its speed each second: at speed 1.5, a distance of 100 takes 100 / 3,
    // about 33.3 seconds.
    double secondsTo(float distance) const { return distance / (2 * train->trainSpeed()); }
};

}  // namespace

TEST_F(PlayerActions, LoadingTakesWhatFitsAndUnloadingOnlyWhatRides) {
    // The third argument is the destination and the fourth the number of cars, so four and seven
    // together need 11 cars, while four and six need exactly 10.
    auto four = std::make_shared<RVJobInfo>(2, 2, 3, 4, RVJobType::Standard, 1);
    auto seven = std::make_shared<RVJobInfo>(2, 2, 4, 7, RVJobType::Standard, 2);
    auto six = std::make_shared<RVJobInfo>(2, 2, 4, 6, RVJobType::Standard, 3);
    ASSERT_EQ(train->maxCars(), 10);
    EXPECT_TRUE(train->loadJob(four));
    EXPECT_FALSE(train->loadJob(seven)) << "11 cars on a 10-car engine";
    // The refused job must not have taken up any room, or these six cars would no longer fit
    // beside the first four.
    EXPECT_TRUE(train->loadJob(six)) << "exactly full";
    EXPECT_TRUE(train->full());
    EXPECT_FALSE(train->loadJob(std::make_shared<RVJobInfo>(2, 2, 4, 1, RVJobType::Standard, 4)));
    EXPECT_EQ(train->jobs, (RVJobList{four, six}));

    EXPECT_FALSE(train->unloadJob(seven));
    EXPECT_TRUE(train->unloadJob(four));
    EXPECT_FALSE(train->unloadJob(four)) << "off already";
    EXPECT_EQ(train->jobs, (RVJobList{six}));
}

// Loaded in Birch, sent through Cedar to Dunmore: each job is paid in its own city as the train gets
// there, each leg once, however often the arrivals are settled.
TEST_F(PlayerActions, AWholeTripFromLoadingToItsPay) {
    train->engineInfo = RVEngineInfo(1, "EFF");
    auto toCedar = std::make_shared<RVJobInfo>(2, 2, 3, 4, RVJobType::Standard, 1);
    auto toDunmore = std::make_shared<RVJobInfo>(1, 2, 4, 3, RVJobType::VIP, 2);
    ASSERT_TRUE(train->loadJob(toCedar));
    ASSERT_TRUE(train->loadJob(toDunmore));
    // Rewards are read while both jobs are still aboard. A Standard job pays coins and a VIP job
    // pays bux, so each payment can be checked apart from the other. The two asserts below keep a
    // zero reward from making those checks pass with nothing paid.
    const int coinsFor = RVUtils::jobReward(*toCedar), buxFor = RVUtils::jobReward(*toDunmore);
    ASSERT_GT(coinsFor, 0);
    ASSERT_GT(buxFor, 0);

    EXPECT_FALSE(train->depart(plan(2, {}))) << "nowhere to go";
    EXPECT_EQ(train->numTrips, 0);

    // Broken on purpose, so that the repair on departure shows up below.
    train->breakTrain();
    const int fuelBefore = train->currentFuel();
    const auto trip = plan(2, {3, 4});
    ASSERT_EQ(trip->legs.size(), 2u);
    ASSERT_TRUE(train->depart(trip));
    EXPECT_EQ(train->trip, trip);
    EXPECT_FALSE(trip->complete);
    EXPECT_EQ(train->numTrips, 1);
    // Fuel for the whole trip is taken at departure, one unit per unit of distance with the
    // fraction dropped: a trip of 300 costs 300.
    EXPECT_EQ(train->fuel, fuelBefore - int(trip->distance));
    EXPECT_EQ(train->lastArrive, trip->endTime());
    EXPECT_FALSE(train->isBroken()) << "repaired on leaving at level 1";
    EXPECT_EQ(train->lastRepair, 0);
    EXPECT_EQ(train->settleArrivals(), 0) << "nothing due yet";

    const int32_t coins = RVPlayer::coins(), bux = RVPlayer::bux();
    // The extra second carries the clock past the arrival whatever the rounding, yet leaves it far
    // short of the next stop.
    services.clock.advanceWallClock(secondsTo(trip->legs[0]->distance) + 1);
    EXPECT_EQ(train->settleArrivals(), 1) << "Cedar, on the way";
    EXPECT_EQ(train->settleArrivals(), 0);
    EXPECT_TRUE(trip->legs[0]->legOffload);
    EXPECT_FALSE(trip->legs[1]->legOffload);
    EXPECT_EQ(train->jobs, (RVJobList{toDunmore}));
    EXPECT_EQ(RVPlayer::coins(), coins + coinsFor);
    EXPECT_EQ(RVPlayer::bux(), bux);
    // One bux per settled leg goes to the lost-and-found, not to the account, which is why bux()
    // has not moved.
    EXPECT_EQ(RVPlayer::lfBux, 1);

    // The clock adds up: with legs of 100 and 200 it now stands about 102 seconds after departure,
    // for a trip of 100 seconds.
    services.clock.advanceWallClock(secondsTo(trip->legs[1]->distance) + 1);
    EXPECT_EQ(train->settleArrivals(), 1) << "Dunmore, the end";
    EXPECT_EQ(train->settleArrivals(), 0);
    EXPECT_TRUE(trip->complete);
    EXPECT_TRUE(trip->offloadComplete);
    EXPECT_TRUE(train->jobs.empty());
    EXPECT_EQ(RVPlayer::coins(), coins + coinsFor);
    EXPECT_EQ(RVPlayer::bux(), bux + buxFor);
    // Holds as an exact total because the fixture set the count to 0. Cars are counted for both
    // kinds of job.
    EXPECT_EQ(RVStats::cars(), 4 + 3);
    EXPECT_EQ(RVPlayer::lfBux, 2);
    EXPECT_EQ(train->trainInCity(), 4);

    // From level 4 on a broken train leaves broken, and the distance counts towards its repair.
    player->_level = 4;
    train->breakTrain();
    const auto back = plan(4, {3});
    ASSERT_TRUE(train->depart(back));
    EXPECT_TRUE(train->isBroken());
    // The first trip left lastRepair at 0, so the sum so far is this one trip's distance.
    EXPECT_EQ(train->lastRepair, int(back->distance));
    EXPECT_EQ(train->numTrips, 2);
}

TEST_F(PlayerActions, TheFreeGiftPaysWhenDueAndTheLostAndFoundEmptiesIntoTheAccount) {
    const int64_t now = platform::DateTime::UtcNow().ticks;
    // Due one tick from now: the call at now is refused, and the one at now + 1 pays, so the due
    // tick itself counts. The refusal must not move the due time.
    RVPlayer::nextFreeBuxTime = now + 1;
    const int32_t bux = RVPlayer::bux();
    EXPECT_FALSE(RVPlayer::collectFreeBux(now));
    EXPECT_EQ(RVPlayer::bux(), bux);
    // Set before collecting, because the next due time is worked out from the wait in force at
    // that moment.
    RVPlayer::isVip = true;
    EXPECT_TRUE(RVPlayer::collectFreeBux(now + 1));
    EXPECT_EQ(RVPlayer::bux(), bux + RVPlayer::freeBuxAmt);
    EXPECT_EQ(RVPlayer::nextFreeBuxTime, now + 1 + RVPlayer::ticksBetweenFreeBux());
    EXPECT_EQ(RVPlayer::ticksBetweenFreeBux(), 5 * 60 * platform::DateTime::TicksPerSecond) << "a VIP's wait";
    EXPECT_FALSE(RVPlayer::collectFreeBux(now + 2)) << "once per wait";

    RVPlayer::lfBux = 7;
    // One entry per part, each naming its engine, so a repeated id counts again: two parts for
    // engine 1 and one for engine 2.
    RVPlayer::lfParts = {1, 1, 2};
    RVPlayer::unlockLF();
    EXPECT_EQ(RVPlayer::bux(), bux + RVPlayer::freeBuxAmt + 7);
    EXPECT_EQ(RVParts::partsForEngineID(1).count, 2);
    EXPECT_EQ(RVParts::partsForEngineID(2).count, 1);
    EXPECT_TRUE(RVPlayer::LostFoundEmpty());
}
