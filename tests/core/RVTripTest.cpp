/*
 * Checks a train's trip as a function of the clock: distance, current leg, end time, completion,
 * offloading and the saved text block. Tests build a train with addTrain, move the shared test
 * clock with advance and then query the trip, so progress is worked out at the moment of asking.
 * Some queries also change state: checkComplete and legsNeedOffload can finish a trip, and the
 * latter settles offloadComplete. The end time is the exception to fresh values, since it is
 * cached until updateEndTime is called.
 */
#include "TripWorld.h"
#include "platform/testing/ScopedTimeZone.h"

using platform::DateTime;

namespace {
class RVTripTest : public TripWorld {};
}  // namespace

// Engine 1 runs at 0.1, so a train covers 0.2 map units per second; Alpha-Bravo is 100 units long.
TEST_F(RVTripTest, ProgressFollowsTheClockAcrossLegsOfTheSameTrack) {
    auto train = addTrain(1, 1, 1, {2, 1, 2});
    RVTrip& trip = *train->trip;
    ASSERT_FLOAT_EQ(trip.distance, 300.0f);
    struct Case {
        double at;
        float traveled;
        int leg;
        float onLeg;
    };
    // A leg's end belongs to the next leg: at 500 s the train has covered 500 x 0.2 = 100 units,
    // which is leg 1 with 0 on it, not leg 0 with 100. At 1499 s it is 299.8 units along, 200 of
    // them on the first two legs, so 99.8 on leg 2.
    const Case cases[] = {
        {0, 0, 0, 0}, {250, 50, 0, 50}, {500, 100, 1, 0}, {1250, 250, 2, 50}, {1499, 299.8f, 2, 99.8f},
    };
    double clock = 0;
    for (const Case& c : cases) {
        // advance takes a step, not an absolute time, so the previous case's time is subtracted.
        advance(c.at - clock);
        clock = c.at;
        SCOPED_TRACE(c.at);
        EXPECT_NEAR(trip.distanceTraveled(), c.traveled, 1e-3);
        EXPECT_EQ(trip.currentLegIdx(), c.leg);
        EXPECT_EQ(trip.currentLeg(), trip.legs[static_cast<size_t>(c.leg)]);
        EXPECT_NEAR(trip.distanceOnLeg(), c.onLeg, 1e-3);
        EXPECT_LE(trip.distanceOnLeg(), trip.legs[static_cast<size_t>(c.leg)]->distance);
    }
    EXPECT_FALSE(trip.complete);
    advance(100);  // far past the end: clamped to the distance
    EXPECT_FLOAT_EQ(trip.distanceTraveled(), 300.0f);
}

TEST_F(RVTripTest, CompleteTripReportsItsLastLeg) {
    auto train = addTrain(1, 1, 1, {2, 3});
    RVTrip& trip = *train->trip;
    // The clock has not moved, so a full distance here comes from the flag alone. The index and
    // the leg differ on purpose: currentLegIdx gives 0 for a complete trip while currentLeg gives
    // the last leg, so the index must not be used to look up the leg once a trip is complete.
    trip.complete = true;
    EXPECT_FLOAT_EQ(trip.distanceTraveled(), trip.distance);
    EXPECT_FLOAT_EQ(trip.percentTraveled(), 1.0f);
    EXPECT_EQ(trip.currentLegIdx(), 0);
    EXPECT_EQ(trip.currentLeg(), trip.legs.back());
    EXPECT_FLOAT_EQ(trip.distanceOnLeg(), trip.legs.back()->distance);
}

TEST_F(RVTripTest, AStartInTheFutureGivesANegativeDistance) {
    auto train = addTrain(1, 1, 1, {2});
    // Only the far end is clamped. 100 s before the start gives -100 x 0.2 = -20 units, so callers
    // can meet a negative distance.
    train->trip->startTime = now().AddTicks(100 * DateTime::TicksPerSecond);
    EXPECT_NEAR(train->trip->distanceTraveled(), -20.0f, 1e-4);
}

TEST_F(RVTripTest, EndTimeUsesTheSpeedAtTheCallRoundedToTheMillisecond) {
    auto train = addTrain(1, 1, 1, {2});
    RVTrip& trip = *train->trip;
    EXPECT_EQ(trip.endTime().ticks - trip.startTime.ticks, 500 * DateTime::TicksPerSecond);

    // Broken: 0.05, so 0.1 units per second; the cached end time stays until recomputed.
    train->breakTrain();
    EXPECT_EQ(train->trainSpeedMPH(), "25 MPH");
    EXPECT_EQ(trip.endTime().ticks - trip.startTime.ticks, 500 * DateTime::TicksPerSecond);
    // Distance follows the current speed while the cached end time does not: 100 s x 0.1 = 10
    // units. Recomputing then counts the whole trip at the new speed from the start, 100 / 0.1 =
    // 1000 s, which leaves 900 s.
    advance(100);
    EXPECT_NEAR(trip.distanceTraveled(), 10.0f, 1e-4);
    trip.updateEndTime();
    EXPECT_EQ(trip.endTime().ticks - trip.startTime.ticks, 1000 * DateTime::TicksPerSecond);
    EXPECT_NEAR(trip.secondsLeft(), 900.0, 1e-6);

    // Bravo-Charlie is sqrt(100^2 + 300^2) = 316.2278 units: 1581.1388 s at 0.2 units/s -> 1581.139 s.
    auto other = addTrain(2, 1, 2, {3});
    other->trip->updateEndTime();
    EXPECT_EQ(other->trip->endTime().ticks - other->trip->startTime.ticks, 1581139 * 10'000LL);
}

TEST_F(RVTripTest, CompletesOnceAndAddsItsMiles) {
    auto train = addTrain(1, 1, 1, {2, 3});  // 100 + 316.2 units
    RVTrip& trip = *train->trip;
    // 1000 s cover 200 of the 416.2 units, so nothing is booked yet. At 2100 s the train would
    // have covered 420 units and is past the end.
    advance(1000);
    trip.checkComplete();
    EXPECT_FALSE(trip.complete);
    EXPECT_EQ(RVStats::miles(), 0);
    advance(1100);
    trip.checkComplete();
    // The second call must find the trip already complete and add nothing, otherwise the total and
    // the day's entry would read 832.
    trip.checkComplete();
    EXPECT_TRUE(trip.complete);
    EXPECT_EQ(RVStats::miles(), 416);
    ASSERT_EQ(RVStats::daily().size(), 1u);
    EXPECT_EQ(RVStats::daily()[0].miles, 416);
}

TEST_F(RVTripTest, LegsPassedAreUnloadedOnTheWayAndTheRestAtTheEnd) {
    auto train = addTrain(1, 1, 1, {2, 1, 2});
    RVTrip& trip = *train->trip;
    EXPECT_TRUE(trip.legsNeedOffload().empty());
    // 750 s x 0.2 = 150 units, 50 into the second leg, so just the first leg has been passed.
    advance(750);  // on the second leg
    auto due = trip.legsNeedOffload();
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0], trip.legs[0]);
    // Listing a leg does not mark it. The caller sets legOffload, and until then the leg stays
    // due.
    due[0]->legOffload = true;
    EXPECT_TRUE(trip.legsNeedOffload().empty());

    advance(1000);  // past the end: the two legs left are due, in order
    // The clock now stands at 1750 s of a 1500 s trip. No checkComplete call is made here: asking
    // for the due legs is what the test relies on to complete the trip.
    due = trip.legsNeedOffload();
    EXPECT_TRUE(trip.complete);
    ASSERT_EQ(due.size(), 2u);
    EXPECT_EQ(due[0], trip.legs[1]);
    EXPECT_EQ(due[1], trip.legs[2]);
    EXPECT_FALSE(trip.offloadComplete);
    for (auto& leg : due) leg->legOffload = true;
    // This call has to come before the next check: marking the legs leaves the trip's own flag
    // alone, and offloadComplete turns true when legsNeedOffload finds nothing left.
    EXPECT_TRUE(trip.legsNeedOffload().empty());
    EXPECT_TRUE(trip.offloadComplete);
}

TEST_F(RVTripTest, PlanningAddsAndRemovesLegs) {
    RVTrip trip;
    trip.trainID = 1;
    // Start and end must be the same city before the first leg is added, because addLeg looks for
    // a track from endCityID and then moves endCityID on. That is why city 3 is reached from Bravo
    // below, over 316.2 units.
    trip.startCityID = trip.endCityID = 1;
    EXPECT_FALSE(trip.addLeg(5));  // no track Alpha-Echo
    EXPECT_TRUE(trip.legs.empty());
    EXPECT_FLOAT_EQ(trip.distanceToCity(2), 100.0f);
    EXPECT_FLOAT_EQ(trip.distanceToCity(5), 0.0f);
    ASSERT_TRUE(trip.addLeg(2));
    ASSERT_TRUE(trip.addLeg(3));
    EXPECT_EQ(trip.endCityID, 3);
    // distanceComplete is the running total at the end of the leg, 100 + 316.2278, not the length
    // of the leg.
    EXPECT_NEAR(trip.legs[1]->distanceComplete, 416.2278f, 1e-3);
    // The argument is a track ID, not a city ID: track 3 is Bravo-Charlie, while track 2,
    // Alpha-Charlie, is not used.
    EXPECT_TRUE(trip.trackOnTrip(3));
    EXPECT_FALSE(trip.trackOnTrip(2));
    trip.remLastLeg();
    EXPECT_EQ(trip.endCityID, 2);
    EXPECT_FLOAT_EQ(trip.distance, 100.0f);
    trip.remLastLeg();
    trip.remLastLeg();  // nothing left to remove
    EXPECT_EQ(trip.endCityID, 1);
    EXPECT_TRUE(trip.legs.empty());
}

TEST_F(RVTripTest, BlockRoundTripRebuildsTheDerivedFields) {
    auto train = addTrain(1, 1, 1, {2, 3});
    train->trip->complete = true;
    train->trip->legs[0]->legOffload = true;
    const std::string block = train->trip->ToBlock();
    const int64_t start = KWUtils::ToUnixTimespan(train->trip->startTime);
    // A leg is stored as its track and start city, and the offload flag is written just for the
    // leg that has it set. End cities and distances are not in the text, so reading has to derive
    // them from the tracks.
    EXPECT_EQ(block, "[sTime]" + std::to_string(start) +
                         "[sTime][com]1[com][lCount]2[lCount][l0][tID]1[tID][sID]1[sID][o]1[o][l0]"
                         "[l1][tID]3[tID][sID]2[sID][l1]");
    auto read = RVTrip::FromBlock(block);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->complete);
    EXPECT_FALSE(read->offloadComplete);
    EXPECT_EQ(read->startCityID, 1);
    EXPECT_EQ(read->endCityID, 3);
    EXPECT_FLOAT_EQ(read->distance, train->trip->distance);
    EXPECT_FLOAT_EQ(read->legs[1]->distanceComplete, train->trip->distance);
    EXPECT_EQ(read->legs[1]->endCityID, 3);
    EXPECT_TRUE(read->legs[0]->legOffload);
    EXPECT_EQ(read->startTime.ticks, train->trip->startTime.ticks);
    EXPECT_EQ(read->ToBlock(), block);

    // Complete but not offloaded: the unmarked leg is still due.
    read->trainID = 1;
    const auto due = read->legsNeedOffload();
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0], read->legs[1]);
}

TEST_F(RVTripTest, MalformedBlocksDoNotRead) {
    const std::string leg = "[l0][tID]1[tID][sID]1[sID][l0]";
    const char* const bad[] = {
        "[lCount]1[lCount]",                                                  // no start time
        "[sTime]abc[sTime][lCount]1[lCount]",                                 // start time not a number
        "[sTime]100[sTime][lCount]2[lCount]",                                 // counted leg missing
        "[sTime]100[sTime]",                                                  // no leg at all
        "[sTime]100[sTime][lCount]1[lCount][l0][tID]99[tID][sID]1[sID][l0]",  // no such track
        "[sTime]100[sTime][lCount]1[lCount][l0][sID]1[sID][l0]",              // leg without track id
    };
    for (const char* text : bad) EXPECT_FALSE(RVTrip::FromBlock(text)) << text;
    // The same kind of leg reads with a known track, and a fractional start second is accepted.
    EXPECT_TRUE(RVTrip::FromBlock("[sTime]100.75[sTime][lCount]1[lCount]" + leg));
}

// Engine 1 covers 0.2 units a second: Alpha-Bravo-Alpha-Bravo (300 units) takes 1500 s of real time,
// also when the clocks go back or forward on the way (Paris: 01:00 UTC on 27 October and 31 March).
TEST_F(RVTripTest, ADaylightSavingChangeOnTheWayMovesNoTrain) {
    platform::testing::ScopedTimeZone paris("Europe/Paris");
    // The trip runs from 00:40 to 01:05 UTC across the change at 01:00. In October that is 02:40
    // to 02:05 on the Paris clock, in March 01:40 to 03:05, so subtracting local readings would
    // give -35 or 85 minutes instead of 25.
    for (const DateTime start : {DateTime::FromParts(2024, 10, 27, 0, 40, 0, platform::DateTimeKind::Utc),
                                 DateTime::FromParts(2024, 3, 31, 0, 40, 0, platform::DateTimeKind::Utc)}) {
        SCOPED_TRACE(start.ToString());
        // Both rounds use train ID 1, so the first round's train has to go.
        RVPlayer::trains().clear();
        services.clock.setUtc(start);
        auto train = addTrain(1, 1, 1, {2, 1, 2});
        // As read back from the save, where the start is a Unix second.
        const int64_t unixStart = (start.ticks - DateTime::UnixEpochTicks) / DateTime::TicksPerSecond;
        std::string block = train->trip->ToBlock();
        // The search starts at 1 to skip the opening marker and find the closing one. Everything
        // before that is replaced, and the old closing marker stays in place.
        block.replace(0, block.find("[sTime]", 1), "[sTime]" + std::to_string(unixStart));
        train->trip = RVTrip::FromBlock(block);
        ASSERT_TRUE(train->trip);
        train->trip->trainID = 1;
        RVTrip& trip = *train->trip;
        EXPECT_NEAR(trip.secondsLeft(), 1500.0, 1e-6);
        EXPECT_EQ(trip.endTime().ToUniversal(), start.AddSeconds(1500));
        EXPECT_EQ(trip.endTimeUtc(), start.AddSeconds(1500));
        // 1300 s on, 100 s past the change.
        advance(1300);
        EXPECT_NEAR(trip.secondsLeft(), 200.0, 1e-3);
        EXPECT_NEAR(trip.distanceTraveled(), 260.0f, 1e-3);
        EXPECT_NEAR(trip.percentTraveled(), 260.0f / 300.0f, 1e-5);
        EXPECT_EQ(trip.currentLegIdx(), 2);
        EXPECT_NEAR(trip.distanceOnLeg(), 60.0f, 1e-3);
        trip.checkComplete();
        EXPECT_FALSE(trip.complete);
        advance(200);
        trip.checkComplete();
        EXPECT_TRUE(trip.complete);
        // The stored start is the same Unix second it was.
        EXPECT_EQ(KWUtils::ToUnixTimespan(trip.startTime), unixStart);
    }
}
