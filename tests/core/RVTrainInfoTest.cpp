/*
 * Follows a train through its save block, job deals, fuel, breakdowns, repairs, colours and
 * arrivals, and through its creation from an argument map. Trains come from addTrain in a small
 * test world, and time moves only through advance, so fuel and arrivals have exact values.
 * Arrivals and breakdowns also change shared state: the player's money, the statistics, the crates
 * and the general random source. Payment checks therefore compare with balances taken beforehand,
 * and draw checks with a second generator of the same seed.
 */
#include <string>
#include <vector>

#include "TripWorld.h"
#include "core/RVUtils.h"
#include "core/model/RVJobInfo.h"

using platform::DateTime;

namespace {
class RVTrainInfoTest : public TripWorld {
protected:
    // What the root does for every train each frame: pay each leg that is due, then mark it.
    static void payDueLegs(RVTrainInfo& train) { train.settleArrivals(); }
    // Fixes the passenger seed at 99, so that jobs differ only in the arguments and the written
    // block has a known "p" value.
    static std::shared_ptr<RVJobInfo> job(int car, int from, int to, int cars, RVJobType type) {
        return std::make_shared<RVJobInfo>(car, from, to, cars, type, 99);
    }
};
}  // namespace

TEST_F(RVTrainInfoTest, BlockIsWrittenInKeyOrderAndReadsBack) {
    auto train = addTrain(3, 1, 1, {2});
    // The loadout affects capacity: with "EF" this engine holds 200, against 100 with its default
    // "E". The check after the read shows that capacity follows the loadout in the block.
    train->engineInfo.loadout = "EF";
    train->numTrips = 4;
    train->fuel = 50;
    train->lastRepair = 640;
    train->brokenPart = 1;
    train->brakeTrips = 2;
    train->name = "Night Owl";
    train->jobs.push_back(job(1, 1, 2, 3, RVJobType::VIP));
    const int64_t last = KWUtils::ToUnixTimespan(train->lastArrive);
    const std::string block = train->ToBlock();
    // The whole text is compared, so a new, renamed or moved key fails here. The job count comes
    // before the jobs, and the trip is last because this train has no deal to write.
    EXPECT_EQ(block,
              "[id]3[id][eId]1[eId][eL]EF[eL][nT]4[nT][l]" + std::to_string(last) +
                  "[l][f]50[f][name]Night Owl[name][lR]640[lR][b]1[b][bt]2[bt][clr]3[clr][jcount]1[jcount]"
                  "[j0][id]1[id][s]1[s][e]2[e][p]99[p][c]3[c][t]3[t][j0][trip]" +
                  train->trip->ToBlock() + "[trip]");

    auto read = RVTrainInfo::FromBlock(block);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->ToBlock(), block);
    EXPECT_EQ(read->engineInfo.engineID, 1);
    EXPECT_EQ(read->engineInfo.loadout, "EF");
    EXPECT_EQ(read->engineInfo.fuelCapacity(), 200);
    EXPECT_EQ(read->trip->trainID, 3);
    // Compared in whole seconds, because the block keeps the arrival as Unix time and drops the
    // finer ticks.
    EXPECT_EQ(read->lastArrive.ticks / DateTime::TicksPerSecond,
              train->lastArrive.ticks / DateTime::TicksPerSecond);
    ASSERT_EQ(read->jobs.size(), 1u);
    EXPECT_EQ(read->jobs[0]->jobType, RVJobType::VIP);
    EXPECT_EQ(read->jobs[0]->name, "Coach");
    EXPECT_TRUE(read->isBroken());
}

// A station deals a train its jobs once for the stay: a change of the world (here the level, which deals
// VIP jobs) deals no others, the deal goes into the train's block after its own fields and reads back, and a
// new trip count deals anew.
TEST_F(RVTrainInfoTest, TheStaysDealIsKeptInTheBlockUntilTheTripCountChanges) {
    // Describes each job by end city, car, type and seed. offeredJobs hands out new objects on
    // each call, so comparing pointers would fail even for an unchanged deal.
    auto seen = [](const RVJobList& jobs) {
        std::vector<std::string> out;
        for (const auto& j : jobs)
            out.push_back(std::to_string(j->endCityID) + ":" + std::to_string(j->carID) + "/" +
                          std::to_string(int(j->jobType)) + "#" + std::to_string(j->passSeed));
        return out;
    };
    auto train = addTrain(3, 1, 1, {2}, true);
    train->numTrips = 4;
    RVPlayer::setLevel(1);
    const auto dealt = seen(train->offeredJobs());
    ASSERT_FALSE(dealt.empty());
    RVPlayer::setLevel(9);
    // A precondition for the next check: if a new deal at level 9 happened to equal the old one,
    // the test could not tell a kept deal from a repeated one.
    ASSERT_NE(seen(RVUtils::trainJobs(*train)), dealt) << "the level should deal other jobs";
    EXPECT_EQ(seen(train->offeredJobs()), dealt);
    // Copies: a screen that changes its rows does not change the deal.
    EXPECT_NE(train->offeredJobs().front(), train->offeredJobs().front());
    // At the boost's value while it runs.
    RVPlayer::jobBoostEnd = platform::DateTime::UtcNow().ticks + DateTime::TicksPerSecond * 60;
    EXPECT_FLOAT_EQ(train->offeredJobs().front()->valueModifier, 4);
    // Ends the boost before the block is written, so the rest of the test runs without it.
    RVPlayer::jobBoostEnd = 0;

    const std::string block = train->ToBlock();
    const auto at = block.find("[dealt]" + std::to_string(dealt.size()) + "[dealt][dj0][id]");
    ASSERT_NE(at, std::string::npos) << block;
    EXPECT_GT(at, block.find("[trip]" + train->trip->ToBlock() + "[trip]"));
    auto read = RVTrainInfo::FromBlock(block);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->ToBlock(), block);
    EXPECT_EQ(seen(read->offeredJobs()), dealt);

    // The deal belongs to the trip count it was made at. Once the count differs, the old deal is
    // no longer written, and offeredJobs gives what trainJobs deals for the new count.
    read->numTrips = 5;  // departed
    EXPECT_EQ(read->ToBlock().find("[dealt]"), std::string::npos);
    EXPECT_EQ(seen(read->offeredJobs()), seen(RVUtils::trainJobs(*read)));
    EXPECT_NE(seen(read->offeredJobs()), dealt);
    // A deal that does not read is a block that does not read.
    std::string broken = block;
    // Puts an x in front of the first dealt job's id, which makes that one number unreadable and
    // leaves the rest of the block intact.
    broken.replace(broken.find("[dj0][id]"), 9, "[dj0][id]x");
    EXPECT_FALSE(RVTrainInfo::FromBlock(broken));
}

TEST_F(RVTrainInfoTest, DefaultsOfAShortBlock) {
    // One finished leg on track 1 from city 2, which leaves the train standing at the track's
    // other end, city 1.
    const std::string trip =
        "[trip][sTime]0[sTime][com]1[com][lCount]1[lCount][l0][tID]1[tID][sID]2[sID][l0][trip]";
    auto train = RVTrainInfo::FromBlock("[id]13[id][nT]0[nT][eId]1[eId][l]0[l][f]0[f]" + trip);
    ASSERT_TRUE(train);
    // Without a colour in the block, the index comes from the train's id and the palette of 12.
    EXPECT_EQ(train->colorIndex, 1);  // 13 mod 12
    EXPECT_FLOAT_EQ(train->trainColor.r, 163 / 255.0f);
    // The engine's name and default loadout fill in for missing keys. Leaving the borrowed name
    // out of the block keeps it apart from a name that was chosen.
    EXPECT_EQ(train->name, "Test Steamer");
    EXPECT_EQ(train->engineInfo.loadout, "E");
    EXPECT_TRUE(train->jobs.empty());
    EXPECT_EQ(train->trainInCity(), 1);
    // The engine's own name is not written back.
    EXPECT_EQ(train->ToBlock().find("[name]"), std::string::npos);

    auto named =
        RVTrainInfo::FromBlock("[id]2[id][nT]0[nT][eId]1[eId][l]0[l][f]0[f][name]  Pat  [name][clr]x[clr]");
    ASSERT_TRUE(named);
    // Spaces around a stored name are trimmed.
    EXPECT_EQ(named->name, "Pat");
    EXPECT_EQ(named->colorIndex, 0);  // unreadable colour reads leniently
    EXPECT_FALSE(named->trip);

    // A colour index from a save that lies outside the palette still picks a palette entry.
    auto odd = RVTrainInfo::FromBlock("[id]2[id][nT]0[nT][eId]1[eId][l]0[l][f]0[f][clr]-13[clr]");
    ASSERT_TRUE(odd);
    EXPECT_FLOAT_EQ(odd->trainColor.r, 212 / 255.0f);
}

TEST_F(RVTrainInfoTest, MalformedBlocksDoNotRead) {
    // Holds every required key except the id. With an id in front it reads, so in the later cases
    // the appended part alone causes the failure.
    const std::string base = "[nT]0[nT][eId]1[eId][l]0[l][f]0[f]";
    const std::string bad[] = {
        base,                                                       // no id
        "[id]1[id][eId]1[eId][l]0[l][f]0[f]",                       // no trip count
        "[id]1[id][nT]0[nT][eId]1[eId][f]0[f]",                     // no last arrival
        "[id]x[id]" + base,                                         // id not a number
        "[id]1[id]" + base + "[lR]1.5[lR]",                         // strict when present
        "[id]1[id]" + base + "[jcount]1[jcount]",                   // counted job missing
        "[id]1[id]" + base + "[jcount]1[jcount][j0][id]1[id][j0]",  // job without cities
        "[id]1[id]" + base + "[trip][lCount]0[lCount][trip]",       // trip without start time
    };
    for (const auto& text : bad) EXPECT_FALSE(RVTrainInfo::FromBlock(text)) << text;
}

TEST_F(RVTrainInfoTest, FuelFallsOnTheWayAndRefillsWhileStanding) {
    auto train = addTrain(1, 1, 1, {2});  // 100 units, capacity 100
    // During a trip the reading is not the stored fuel: with 0 stored it shows 100 at departure
    // and 50 halfway along the 100 units.
    train->fuel = 0;
    EXPECT_EQ(train->currentFuel(), 100);
    advance(250);
    EXPECT_EQ(train->currentFuel(), 50);

    // From here the train stands in a city, where the reading is the stored fuel plus what was
    // gained since lastArrive, up to the capacity.
    train->trip->complete = true;
    train->fuel = 45;
    train->lastArrive = now();
    EXPECT_EQ(train->fuelCost(), 1);
    // One unit takes 10 of advance's steps and only whole units count. The missing 55 need 550:
    // after 549 there are 54 more, which gives 99.
    advance(549);
    EXPECT_EQ(train->currentFuel(), 99);
    advance(1);
    EXPECT_EQ(train->currentFuel(), 100);
    EXPECT_EQ(train->fuelCost(), 0);

    // A VIP gains a unit every 7 steps, so the same 55 units take 385. The stored fuel is still
    // 45, since reading it does not write it back; resetting lastArrive is enough to start over.
    RVPlayer::isVip = true;
    train->lastArrive = now();
    advance(384);
    EXPECT_EQ(train->currentFuel(), 99);
    advance(1);
    EXPECT_EQ(train->currentFuel(), 100);

    // A new railroad: no fuel, last arrival in 1970, first trip complete.
    auto fresh = RVTrainInfo::FromBlock(
        "[id]5[id][nT]0[nT][eId]2[eId][l]0[l][f]0[f]"
        "[trip][sTime]0[sTime][com]1[com][lCount]1[lCount][l0][tID]1[tID][sID]1[sID][l0][trip]");
    ASSERT_TRUE(fresh);
    // The arrival lies decades back, so the gain far exceeds the tank and the capacity limits it
    // to 200.
    EXPECT_EQ(fresh->currentFuel(), 200);
}

TEST_F(RVTrainInfoTest, FuelCostRoundsUpPerHundredUnits) {
    auto train = addTrain(1, 2, 1, {2}, true);  // capacity 200
    // Each started hundred of missing fuel costs 1: at 100 exactly one hundred is missing and
    // costs 1, at 99 the missing 101 cost 2.
    const struct { int fuel, cost; } cases[] = {{200, 0}, {199, 1}, {100, 1}, {99, 2}, {0, 2}};
    for (const auto& c : cases) {
        train->fuel = c.fuel;
        // Keeps the standing time at zero, so that no refill changes the fuel set just above.
        train->lastArrive = now();
        EXPECT_EQ(train->fuelCost(), c.cost) << c.fuel;
    }
}

TEST_F(RVTrainInfoTest, BreakdownRollByDistanceSinceRepair) {
    auto train = addTrain(1, 1, 1, {2});  // base fuel capacity 100
    // Below 2F past the free 500 never breaks, 4F or more always; no draw is made for either.
    for (int lastRepair : {0, 699}) {
        train->lastRepair = lastRepair;
        for (int i = 0; i < 200; ++i) EXPECT_FALSE(train->shouldBreak());
    }
    train->lastRepair = 900;
    EXPECT_TRUE(train->shouldBreak());
    // The general source still gives the first number of seed 7, which proves that none of the
    // calls above took a draw.
    EXPECT_EQ(RVSeededRandom::general().Next(), RVSeededRandom(7).Next());

    // In between: one draw, breaking when it is below 10 modulo |400 - lastRepair - 500|.
    for (int lastRepair : {700, 800, 899}) {
        train->lastRepair = lastRepair;
        // The divisor grows with the distance: 700 gives 800 and 899 gives 999.
        const int x = std::abs(400 - lastRepair - 500);
        for (int seed : {1, 2, 3, 4, 5, 77, 1234}) {
            RVSeededRandom::general() = RVSeededRandom(seed);
            RVSeededRandom oracle(seed);
            EXPECT_EQ(train->shouldBreak(), oracle.Next() % x < 10) << lastRepair << " " << seed;
            // Both generators agree on the next number only if shouldBreak took exactly one draw.
            // An extra draw would shift everything that later uses the general source.
            EXPECT_EQ(RVSeededRandom::general().Next(), oracle.Next());
        }
    }

    train->numTrips = 6;
    train->breakTrain();
    // Breaking stores the current trip count, which brakeStr later uses to choose its message.
    EXPECT_EQ(train->brakeTrips, 6);
    EXPECT_FLOAT_EQ(train->trainSpeed(), 0.05f);
    train->lastRepair = 850;
    // Only the distance past the free 500 is charged: 850 - 500 = 350.
    EXPECT_EQ(train->repairCost(), 350);
    EXPECT_EQ(train->repairCostParts(), 1);
    train->repairTrain();
    EXPECT_FALSE(train->isBroken());
    // A repair clears the broken part and also restarts the distance, so the free 500 begins
    // again.
    EXPECT_EQ(train->lastRepair, 0);
    EXPECT_EQ(train->trainSpeedMPH(), "50 MPH");

    auto fast = addTrain(2, 2, 1, {2});  // level 6: twice the cost
    fast->lastRepair = 850;
    EXPECT_EQ(fast->repairCost(), 700);
}

TEST_F(RVTrainInfoTest, BreakdownMessageCyclesThroughTheLines) {
    auto train = addTrain(1, 1, 1, {2});
    train->name = "Old Bess";
    const char* const expected[] = {"Old Bess threw a wheel near the river.", "Old Bess blew a gasket.",
                                    "Old Bess threw a wheel near the river."};
    for (int i = 0; i < 3; ++i) {
        // brakeTrips picks the line by remainder. With the two lines in use here, 2 leads back to
        // the first, and the text stays the same for as long as brakeTrips does.
        train->brakeTrips = i;
        EXPECT_EQ(train->brakeStr(), expected[i]);
    }
}

TEST_F(RVTrainInfoTest, ColourCyclesBothWays) {
    auto train = addTrain(12, 1, 1, {2});
    // Id 12 folds to index 0, so the step of -1 below has to wrap to 11 instead of going negative.
    EXPECT_EQ(train->colorIndex, 0);
    train->cycleTrainColor(-1);
    EXPECT_EQ(train->colorIndex, 11);
    EXPECT_FLOAT_EQ(train->trainColor.g, 212 / 255.0f);
    train->cycleTrainColor(1);
    EXPECT_EQ(train->colorIndex, 0);
    EXPECT_FLOAT_EQ(train->trainColor.r, 38 / 255.0f);
    EXPECT_FLOAT_EQ(train->trainColor.b, 1.0f);
    EXPECT_FLOAT_EQ(train->trainColor.a, 1.0f);
}

TEST_F(RVTrainInfoTest, ArrivalPaysEachKindOfJobAndKeepsTheOthers) {
    load(2);
    auto train = addTrain(1, 2, 1, {2});
    auto standard = job(2, 1, 2, 3, RVJobType::Standard);  // modifier 1.1, fare 24: ceil(79.2) = 80 coins
    auto vip = job(1, 1, 2, 2, RVJobType::VIP);            // fare 1: 2 bux
    auto crate = job(6, 1, 2, 1, RVJobType::Crate);
    auto special = job(6, 1, 2, 1, RVJobType::SpecialCrate);
    auto later = job(1, 1, 3, 2, RVJobType::Standard);
    auto parts = job(1, 1, 2, 4, RVJobType::Parts);
    // The job for city 3 stands between jobs for city 2, so the checks below also show that
    // removing jobs skips none and keeps the order of both lists.
    train->jobs = {standard, later, vip, crate, parts, special};
    const int coins = RVPlayer::coins(), bux = RVPlayer::bux();
    const int64_t xp = RVPlayer::xp();
    const int crates = RVCrates::crateCount(), specials = RVCrates::specialCrateCount();

    const RVJobList removed = train->trainArrive(2);

    EXPECT_EQ(removed, (RVJobList{standard, vip, crate, parts, special}));
    EXPECT_EQ(train->jobs, (RVJobList{later}));
    EXPECT_EQ(RVPlayer::coins(), coins + 80);
    EXPECT_EQ(RVPlayer::bux(), bux + 2);
    // Experience is 100 for each car of the standard and VIP jobs, 300 + 200. The crates and the
    // parts job add none.
    EXPECT_EQ(RVPlayer::xp(), xp + 100 * 3 + 100 * 2);
    EXPECT_EQ(RVCrates::crateCount(), crates + 1);
    EXPECT_EQ(RVCrates::specialCrateCount(), specials + 1);
    // Both kinds of crate share one total in the statistics, while RVCrates counts them apart.
    EXPECT_EQ(RVStats::crates(), 2);
    EXPECT_EQ(RVStats::cars(), 7);  // 3 + 2 + one per crate; the parts job counts nothing
    EXPECT_EQ(RVStats::bux(), 2);
    ASSERT_EQ(RVStats::daily().size(), 1u);
    EXPECT_EQ(RVStats::daily()[0].cars, 7);
    EXPECT_EQ(RVStats::daily()[0].revenue, 80);  // bux are not revenue
    EXPECT_EQ(RVPlayer::lfBux, 1);
}

TEST_F(RVTrainInfoTest, EachLegPaysOnceHoweverOftenTheStationOpens) {
    auto train = addTrain(1, 1, 1, {2, 3});
    train->jobs = {job(1, 1, 2, 1, RVJobType::Standard), job(1, 1, 3, 1, RVJobType::Standard)};
    const int coins = RVPlayer::coins();
    // Long enough for both legs to be over, so a single settling has to pay two arrivals.
    advance(3000);
    payDueLegs(*train);
    const int paid = RVPlayer::coins() - coins;
    EXPECT_EQ(paid, RVUtils::tripFare(1, 2) + RVUtils::tripFare(1, 3));
    EXPECT_EQ(RVPlayer::lfBux, 2);  // one per leg
    EXPECT_TRUE(train->jobs.empty());
    // The second call finds both legs marked as paid. Without that mark each frame would feed the
    // lost and found again, even with no jobs left to pay.
    payDueLegs(*train);
    EXPECT_EQ(RVPlayer::coins() - coins, paid);
    EXPECT_EQ(RVPlayer::lfBux, 2);
    EXPECT_TRUE(train->trip->offloadComplete);
}

TEST_F(RVTrainInfoTest, ArrivalWithNothingDueStillFeedsTheLostAndFound) {
    auto train = addTrain(1, 1, 1, {2});
    const int coins = RVPlayer::coins();
    train->trainArrive(3);
    EXPECT_EQ(RVPlayer::coins(), coins);
    EXPECT_EQ(RVPlayer::lfBux, 1);
    // The lost-and-found roll drew from the general source.
    EXPECT_NE(RVSeededRandom::general().Next(), RVSeededRandom(7).Next());
    // At 2000 the lost and found is full, and another arrival leaves it unchanged.
    RVPlayer::lfBux = 2000;
    train->trainArrive(3);
    EXPECT_EQ(RVPlayer::lfBux, 2000);
}

TEST_F(RVTrainInfoTest, ArgumentMapForm) {
    // What the main menu passes for a new railroad.
    auto fresh =
        RVTrainInfo::FromArgs({{"id", 2}, {"engineId", 1}, {"numTrips", 0}, {"fuel", 0}, {"last", 0}});
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->trainID, 2);
    EXPECT_EQ(fresh->name, "Test Steamer");
    EXPECT_EQ(fresh->colorIndex, 2);
    EXPECT_EQ(fresh->engineInfo.loadout, "E");
    EXPECT_FALSE(fresh->trip);
    EXPECT_EQ(fresh->currentFuel(), 100);
    // A train without a trip writes no trip, so the save still reads back.
    EXPECT_TRUE(RVTrainInfo::FromBlock(fresh->ToBlock()));

    const RVArgs job = {{"id", 5},     {"start", 1}, {"end", 3}, {"startTime", 0.0},
                        {"pSeed", 17}, {"cars", 2},  {"t", 3}};
    // Two legs: track 1 from city 2 to city 1, then track 2 from city 1 to city 3. Each leg names
    // only its start, so the trip's end city has to be worked out from the last track.
    const RVArgs trip = {{"startTime", std::string("1000")},
                         {"complete", true},
                         {"legs", std::vector<RVArgs>{{{"trackID", 1}, {"startID", 2}, {"offload", true}},
                                                      {{"trackID", 2}, {"startID", 1}}}}};
    // Numbers may arrive as integers, fractions or text, as with the id "7" and the last arrival
    // 1.5.
    auto full = RVTrainInfo::FromArgs({{"id", std::string("7")},
                                       {"engineId", 2},
                                       {"numTrips", 3},
                                       {"fuel", 40},
                                       {"last", 1.5},
                                       {"engineLayout", std::string("EEF")},
                                       {"name", std::string("Kit")},
                                       {"lastRepair", 600},
                                       {"brokenPart", 1},
                                       {"cIndex", std::string("bad")},
                                       {"jobs", std::vector<RVArgs>{job}},
                                       {"trip", trip}});
    ASSERT_TRUE(full);
    EXPECT_EQ(full->engineInfo.numEngines(), 2);
    EXPECT_EQ(full->name, "Kit");
    // The colour is lenient here too: text that is no number gives 0, whereas unreadable fuel
    // further down rejects the train.
    EXPECT_EQ(full->colorIndex, 0);
    EXPECT_TRUE(full->isBroken());
    ASSERT_EQ(full->jobs.size(), 1u);
    EXPECT_EQ(full->jobs[0]->name, "Mail");
    EXPECT_EQ(full->jobs[0]->jobType, RVJobType::VIP);
    ASSERT_TRUE(full->trip);
    // The trip's own map holds no train id, so it takes the id of the train that contains it.
    EXPECT_EQ(full->trip->trainID, 7);
    EXPECT_TRUE(full->trip->complete);
    EXPECT_EQ(full->trip->startCityID, 2);
    EXPECT_EQ(full->trip->endCityID, 3);
    EXPECT_FLOAT_EQ(full->trip->distance, 400.0f);
    EXPECT_TRUE(full->trip->legs[0]->legOffload);
    // An absent "offload" entry means false.
    EXPECT_FALSE(full->trip->legs[1]->legOffload);

    EXPECT_FALSE(RVTrainInfo::FromArgs({{"id", 2}, {"engineId", 1}, {"numTrips", 0}, {"fuel", 0}}));
    EXPECT_FALSE(RVTrainInfo::FromArgs(
        {{"id", 2}, {"engineId", 1}, {"numTrips", 0}, {"fuel", std::string("lots")}, {"last", 0}}));
    RVArgs badJob = job;
    // One incomplete job rejects the whole train; it is not left out while the rest loads.
    badJob.erase("pSeed");
    EXPECT_FALSE(RVTrainInfo::FromArgs({{"id", 2},
                                        {"engineId", 1},
                                        {"numTrips", 0},
                                        {"fuel", 0},
                                        {"last", 0},
                                        {"jobs", std::vector<RVArgs>{badJob}}}));
}
