#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/KWAchievement.h"
#include "core/RVPlayer.h"
#include "core/RVSeededRandom.h"
#include "core/RVUtils.h"
#include "core/model/RVBonus.h"
#include "core/model/RVCities.h"
#include "core/model/RVCity.h"
#include "core/model/RVCrates.h"
#include "core/model/RVEngineInfo.h"
#include "core/model/RVParts.h"
#include "core/model/RVSceneries.h"
#include "core/model/RVStats.h"
#include "core/model/RVTips.h"
#include "core/model/RVTrack.h"
#include "core/model/RVTracks.h"
#include "core/model/RVTrainInfo.h"
#include "core/model/RVTrip.h"
#include "core/model/RVYard.h"
#include "game/RVGame.h"
#include "platform/testing/TestServices.h"
#include "support/GameState.h"
#include "ui/KWSoundManager.h"
#include "ui/RVTutorial.h"
#include "views/RVHudPage.h"

// The small hand-written world of tests/core/fixtures/world on fake services, with every
// class-level record put back to its start-of-run state.
class CoreWorld : public ::testing::Test {
protected:
    static std::filesystem::path fixtureRoot() {
        return std::filesystem::path(RV_TEST_DIR) / "fixtures" / "world";
    }

    platform::testing::TestServices services{fixtureRoot()};
    RVGame game;

    CoreWorld() { resetGameState(); }

    // A train of that engine whose complete one-leg trip went from startCity to endCity.
    std::shared_ptr<RVTrainInfo> addTrain(int id, int engineID, int startCity, int endCity,
                                          const std::string& loadout = "E") {
        auto train = std::make_shared<RVTrainInfo>();
        train->trainID = id;
        train->engineInfo = RVEngineInfo(engineID, loadout);
        train->name = "Train " + std::to_string(id);
        train->lastArrive = platform::DateTime::Now();
        auto trip = std::make_shared<RVTrip>();
        trip->trainID = id;
        trip->startCityID = startCity;
        trip->endCityID = startCity;
        EXPECT_TRUE(trip->addLeg(endCity));
        trip->startTime = platform::DateTime::Now();
        trip->complete = true;
        train->trip = trip;
        RVPlayer::trains().push_back(train);
        return train;
    }

    // A minimal readable player block with the given top-level extras appended.
    static std::string playerBlock(const std::string& extra = "", int64_t xp = 2500, int level = 1) {
        return "[x]" + std::to_string(xp) + "[x][l]" + std::to_string(level) +
               "[l][curTrain]1[curTrain][c]100[c][b]50[b]"
               "[cities][c0][id]1[id][mlo]5[mlo][c0][ccount]1[ccount][cities]"
               "[tracks][t0][id]10[id][oid]1[oid][t0][trackcount]1[trackcount][tracks]" +
               extra;
    }

    void load(const std::string& block) { ASSERT_TRUE(game.LoadModel(block)) << block; }

    // Gives the game a HUD so that setters have something to refresh.
    RVHudPage& hud() {
        if (!game.gameHud) game.gameHud = std::make_shared<RVHudPage>();
        return *game.gameHud;
    }

    std::vector<std::string> effects() const { return services.audio.effects(); }
};
