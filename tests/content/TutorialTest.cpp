#include <algorithm>
#include <cmath>

#include "ContentWorld.h"
#include "core/model/RVJobInfo.h"
#include "core/model/RVTrackPiece.h"
#include "core/model/RVTrip.h"
#include "core/model/RVTripLeg.h"
#include "views/RVCityDot.h"

using Tutorial = ContentWorld;

namespace {

// The new game's trains by engine: the blue Blue Belle and the Cherry Steamer.
std::shared_ptr<RVTrainInfo> trainWithEngine(int engineID) {
    for (const auto& t : RVPlayer::trains())
        if (t->engineInfo.engineID == engineID) return t;
    return nullptr;
}

// The job picker's fixed tutorial jobs: car 5, 4 cars each.
int tutorialFare(int from, int to, int cars) {
    RVJobInfo job(5, from, to, cars, RVJobType::Standard, 1);
    return RVUtils::jobReward(job);
}

}  // namespace

// Steps 3 and 8: the Jobs button of the first two stations must be live, so each list needs a job to
// an unlocked city. Step 3 comes before any map has opened; step 8 after the mini map of step 5.
TEST_F(Tutorial, FirstStationsOfferJobs) {
    ASSERT_NO_FATAL_FAILURE(loadNewGame());
    auto cherry = trainWithEngine(1);
    auto blue = trainWithEngine(2);
    ASSERT_TRUE(cherry && blue);
    EXPECT_GE(jobsToUnlockedCities(*cherry), 1) << "step 3: the cherry steamer in Munich";
    openMap();
    cherry->numTrips += 1;  // it departed at step 6
    EXPECT_GE(jobsToUnlockedCities(*blue), 1) << "step 8: the blue train in city 53";
}

// Step 38: the new Cherry Steamer placed in Paris after track 67 is built. At level 2 today's event
// draws into the list too, so an inbound and an outbound event are tried with every event city.
TEST_F(Tutorial, NewRailroadInParisOffersJobs) {
    ASSERT_NO_FATAL_FAILURE(loadNewGame());
    int nextId = 0;
    for (const auto& t : RVPlayer::trains()) nextId = std::max(nextId, t->trainID + 1);
    RVPlayer::setLevel(2);
    auto t67 = RVTracks::trackWithID(67);
    t67->unlockTrack();
    RVCities::cityWithID(48)->unlockCity();
    openMap();
    auto first = RVTracks::tracksWithCityID(48).front();
    std::string leg = "[tID]" + std::to_string(first->trackID) + "[tID][sID]" +
                      std::to_string(first->trackEnd(48)) + "[sID][o]1[o]";
    auto placed = RVTrainInfo::FromBlock(
        "[id]" + std::to_string(nextId) +
        "[id][eId]1[eId][eL]E[eL][nT]0[nT][l]0[l][f]0[f][trip][sTime]0[sTime][com]1[com]"
        "[off]1[off][lCount]1[lCount][l0]" +
        leg + "[l0][trip]");
    ASSERT_NE(placed, nullptr);
    ASSERT_EQ(placed->trainInCity(), 48);
    RVPlayer::trains().push_back(placed);

    const int64_t day = 864000000000LL;
    const int64_t start =
        platform::DateTime::FromParts(2025, 1, 1, 12, 0, 0, platform::DateTimeKind::Utc).ticks;
    bool sawIn = false, sawOut = false;
    for (int d = 0; d < 60; ++d) {
        services.clock.setUtcTicks(start + d * day);
        RVEvents::eseed = 0;
        const bool in = RVEvents::CurrentEvent().jobsIn;
        (in ? sawIn : sawOut) = true;
        std::vector<int> eventCities{0};
        for (const auto& c : RVCities::visableCities()) eventCities.push_back(c->cityID);
        for (int city : eventCities) {
            RVEvents::eventCityId = city;
            EXPECT_GE(jobsToUnlockedCities(*placed), 1)
                << "day " << d << (in ? " (in)" : " (out)") << ", event city " << city;
        }
    }
    EXPECT_TRUE(sawIn && sawOut);
}

// The scripted economy of steps 1 to 40: level 2 right after the first deliveries, a boost the bux
// pay for, and coins enough to build track 67 and then claim it for the new steamer.
TEST_F(Tutorial, BalancesCoverEveryPaidStep) {
    ASSERT_NO_FATAL_FAILURE(loadNewGame());
    auto blue = trainWithEngine(2);
    auto cherry = trainWithEngine(1);
    ASSERT_TRUE(blue && cherry);
    const int64_t firstXp = RVUtils::cityDistance(53, 52) * 8;  // two 4-car jobs of step 9
    EXPECT_GE(RVPlayer::xp() + firstXp + 1100, RVPlayer::xpToLevel(2)) << "step 15 must reach level 2";

    // Step 14: the boost costs the whole minutes left (at least 1) of the blue train's trip to Milan.
    auto rm = RVTracks::trackBetweenCities(53, 52);
    double seconds = rm->distance / (2.0 * blue->engineInfo.speed());
    EXPECT_GE(RVPlayer::bux(), std::max(1, int(seconds / 60))) << "step 14";

    // Steps 18 and 40; the cherry steamer's own delivery may still be on its way.
    auto t67 = RVTracks::trackWithID(67);
    RVEngineInfo steamer(1, "E");
    int fares = tutorialFare(53, 52, 4) * 2;
    int coins = RVPlayer::coins() + 1500 + fares;
    EXPECT_GE(coins, t67->Cost()) << "step 18";
    EXPECT_GE(coins - t67->Cost(), t67->BuyCost(steamer)) << "step 40";
    // Step 39 sends the new steamer over track 67 on its first tank.
    EXPECT_LT(t67->distance, float(steamer.fuelCapacity()));
    EXPECT_LT(RVTracks::trackBetweenCities(54, 52)->distance, float(cherry->engineInfo.fuelCapacity()));
}

namespace {

// A track piece takes a tap inside its bounding box; a level or upright piece inside a band 10 wide.
bool pieceTakes(const RVTrackPiece& p, Vector2 at) {
    float x = std::min(p.point1.x, p.point2.x), y = std::min(p.point1.y, p.point2.y);
    float w = std::fabs(p.point2.x - p.point1.x), h = std::fabs(p.point2.y - p.point1.y);
    if (w == 0) w = 10, x -= 4;
    if (h == 0) h = 10, y -= 5;
    return at.x >= x && at.x < x + w && at.y >= y && at.y < y + h;
}

}  // namespace

// Step 17: the map opens at zoom 1 and the player taps the strip east of Paris's dot (8 units, widened to
// 60) near the arrow. Dots are tried first (5 units of margin), then the shown tracks in row order: the
// tap must reach track 67 and nothing before it.
TEST_F(Tutorial, TapEastOfParisBuildsTrack67) {
    ASSERT_NO_FATAL_FAILURE(loadNewGame());
    openMap();
    const Vector2 paris = RVCities::cityWithID(48)->cityDot->position;
    for (float dx = 12; dx <= 40; dx += 2) {
        for (float dy = -3; dy <= 3; dy += 1.5f) {
            const Vector2 at{paris.x + dx, paris.y + dy};
            for (const auto& c : RVCities::cities()) {
                if (!c->unlocked && !c->shouldShow) continue;
                const Vector2 p = c->cityDot->position;
                EXPECT_FALSE(std::fabs(at.x - p.x) < 9 && std::fabs(at.y - p.y) < 9)
                    << c->name << " takes the tap at " << dx;
            }
            int first = 0;
            for (const auto& t : RVTracks::tracks()) {
                if (!t->shouldShow) continue;
                for (const auto& piece : t->pieces())
                    if (pieceTakes(*piece, at)) first = t->trackID;
                if (first) break;
            }
            EXPECT_EQ(first, 67) << "tap " << dx << "," << dy << " east of Paris";
        }
    }
    // Step 39 centres the mini map (136 units wide on a 4:3 screen) on Paris and points at Munich.
    EXPECT_LE(std::fabs(RVCities::cityWithID(54)->cityDot->position.x - paris.x) + 4, 68);
}
