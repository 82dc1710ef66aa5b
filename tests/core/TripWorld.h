#pragma once
// A small world for the train, trip, job and event tests: eight cities, seven tracks, two engines,
// a car table with inactive and duplicate rows, two daily events and two breakdown lines.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/KWAchievement.h"
#include "core/KWUtils.h"
#include "core/RVPlayer.h"
#include "core/RVSeededRandom.h"
#include "core/RVUtils.h"
#include "core/model/RVCities.h"
#include "core/model/RVCity.h"
#include "core/model/RVCrates.h"
#include "core/model/RVEngineInfo.h"
#include "core/model/RVEvents.h"
#include "core/model/RVStats.h"
#include "core/model/RVTips.h"
#include "core/model/RVTrack.h"
#include "core/model/RVTracks.h"
#include "core/model/RVTrainInfo.h"
#include "core/model/RVTrip.h"
#include "game/RVGame.h"
#include "platform/DateTime.h"
#include "platform/testing/TestServices.h"

inline std::string tripWorldRoot() { return std::string(RV_TEST_DIR) + "/fixtures/trips"; }

// The player block: level as given, cities 1-3 unlocked, tracks 1 (Alpha-Bravo) and 2 (Alpha-Charlie)
// owned by train 1.
inline std::string tripWorldBlock(int level, const std::string& extra = "") {
    return "[x]2500[x][l]" + std::to_string(level) +
           "[l][curTrain]1[curTrain][c]1000[c][b]50[b]"
           "[cities][c0][id]1[id][mlo]5[mlo][c0][c1][id]2[id][mlo]5[mlo][c1][c2][id]3[id][mlo]5[mlo][c2]"
           "[ccount]3[ccount][cities]"
           "[tracks][t0][id]1[id][oid]1[oid][t0][t1][id]2[id][oid]1[oid][t1][trackcount]2[trackcount][tracks]" +
           extra;
}

class TripWorld : public ::testing::Test {
protected:
    platform::testing::TestServices services{tripWorldRoot()};
    std::unique_ptr<RVGame> game;

    void SetUp() override { load(1); }

    // Starts a fresh game at that level; the class-level records start empty.
    void load(int level, const std::string& extra = "") {
        RVUtils::instance().cityDist.clear();
        RVEngineInfo::ClearCache();
        RVStats::Adopt({});
        RVStats::setMiles(0);
        RVStats::setCars(0);
        RVStats::setCrates(0);
        RVStats::setBux(0);
        RVStats::setEvents(0);
        RVTips::Adopt({});
        KWAchievement::Adopt({});
        RVPlayer::isVip = false;
        RVPlayer::lfBux = 0;
        RVPlayer::lfParts.clear();
        RVPlayer::jobBoostEnd = 0;
        RVSeededRandom::general() = RVSeededRandom(7);
        RVSeededRandom::engine() = RVSeededRandom(8);
        game.reset();
        game = std::make_unique<RVGame>();
        ASSERT_TRUE(game->LoadModel(tripWorldBlock(level, extra)));
        RVEvents::eseed = 0;
        RVEvents::eventCityId = 0;
        RVEvents::completed = 0;
        RVEvents::FromBlock("");
    }

    platform::DateTime now() const { return platform::DateTime::Now(); }

    // A train of that engine whose trip leaves startCity now through the given stops.
    std::shared_ptr<RVTrainInfo> addTrain(int id, int engineID, int startCity, const std::vector<int>& stops,
                                          bool complete = false) {
        auto train = std::make_shared<RVTrainInfo>();
        train->trainID = id;
        train->engineInfo = RVEngineInfo(engineID, "E");
        train->name = train->engineInfo.name.value_or("");
        train->colorIndex = id % 12;
        train->applyColor();
        train->lastArrive = now();
        auto trip = std::make_shared<RVTrip>();
        trip->trainID = id;
        trip->startCityID = startCity;
        trip->endCityID = startCity;
        for (int stop : stops) EXPECT_TRUE(trip->addLeg(stop)) << "no track to " << stop;
        trip->startTime = now();
        trip->complete = complete;
        train->trip = trip;
        RVPlayer::trains().push_back(train);
        return train;
    }

    void advance(double seconds) { services.clock.advance(seconds); }
};
