#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/KWAchievement.h"
#include "core/RVPlayer.h"
#include "core/RVSeededRandom.h"
#include "core/RVUtils.h"
#include "core/model/RVBonus.h"
#include "core/model/RVCrates.h"
#include "core/model/RVEngineInfo.h"
#include "core/model/RVEvents.h"
#include "core/model/RVParts.h"
#include "core/model/RVSceneries.h"
#include "core/model/RVStats.h"
#include "core/model/RVTips.h"
#include "core/model/RVTrainInfo.h"
#include "core/model/RVTrip.h"
#include "core/model/RVYard.h"
#include "game/RVGame.h"
#include "platform/DateTime.h"
#include "platform/scene/Font.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Texture.h"
#include "platform/testing/SceneFixture.h"
#include "platform/testing/TestServices.h"
#include "support/GameState.h"
#include "ui/KWSoundManager.h"
#include "ui/RVDialogQueue.h"
#include "ui/RVMenuContainer.h"
#include "ui/RVTutorial.h"
#include "views/RVHudPage.h"

// The real tables and art on a 480 x 320 headless scene with the new-game world loaded, and the root's
// layers standing as start-up builds them: pages and menus on the main stage, the HUD above, the dialog
// queue and the tutorial on their own stages. Frames move the fake clock with them.
class TrainViewWorld : public ::testing::Test {
protected:
    TrainViewWorld() {
        resetGameState();
        auto& textures = platform::TextureCache::instance();
        EXPECT_TRUE(textures.loadAtlas("Atlases/game"));
        EXPECT_TRUE(textures.loadAtlas("Atlases/backgrounds"));
        EXPECT_TRUE(platform::Fonts::instance().load("silkscreen", "silkscreen", "Atlases/silkscreen", -1));
        const auto block = services.resources.text("Text/defblock");
        EXPECT_TRUE(block);
        EXPECT_TRUE(game.LoadModel(block.value_or("")));
        // As start-up leaves it: a world tick is due at once.
        game._nextTrainUpdateTime = platform::DateTime::Now();

        game._stage = &fx.stage();
        game.menuContainer = std::make_shared<RVMenuContainer>();
        game.gameHud = std::make_shared<RVHudPage>();
        fx.stage().addChild(game.menuContainer);
        fx.stage().addChild(game.gameHud);
        dialogStage = std::make_shared<platform::Stage>("dialog");
        fx.scene().insertStage(dialogStage, 2);
        dialogStage->addChild(std::make_shared<RVDialogQueue>());
        tutorialStage = std::make_shared<platform::Stage>("tutorial");
        fx.scene().insertStage(tutorialStage, 3);
        game.tutorialContainer = std::make_shared<RVTutorial>();
        tutorialStage->addChild(game.tutorialContainer);
    }
    ~TrainViewWorld() override {
        game._stage = nullptr;
        KWSoundManager::Shutdown();
    }

    // Frames as the host runs them: the root's frame (which settles arrivals), then the scene's.
    void frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) {
            services.clock.setFrameTime(dt);
            game.frame();
            fx.frame(dt);
            services.clock.advance(dt);
        }
    }

    static std::shared_ptr<RVTrainInfo> train(int id) { return RVPlayer::TrainInfoWithId(id); }

    // Sends the train off now from its city through the given cities.
    static void depart(const std::shared_ptr<RVTrainInfo>& t, int fromCity, const std::vector<int>& stops) {
        auto trip = std::make_shared<RVTrip>();
        trip->trainID = t->trainID;
        trip->startCityID = trip->endCityID = fromCity;
        for (int c : stops) EXPECT_TRUE(trip->addLeg(c));
        trip->startTime = platform::DateTime::Now();
        trip->complete = false;
        t->trip = trip;
        trip->updateEndTime();
    }

    // A copy of a player's train under a new id, standing where the original stands.
    std::shared_ptr<RVTrainInfo> addTrainLike(int id, int likeId) {
        auto block = train(likeId)->ToBlock();
        auto copy = RVTrainInfo::FromBlock(block);
        EXPECT_TRUE(copy);
        copy->trainID = id;
        if (copy->trip) copy->trip->trainID = id;
        RVPlayer::trains().push_back(copy);
        return copy;
    }

    std::vector<std::string> effects() const { return services.audio.effects(); }
    int countEffect(const std::string& name) const {
        int n = 0;
        for (const auto& e : effects()) n += e == name;
        return n;
    }

    platform::testing::TestServices services;
    platform::testing::SceneFixture fx{480, 320, 1};
    RVGame game;
    std::shared_ptr<platform::Stage> dialogStage;
    std::shared_ptr<platform::Stage> tutorialStage;
};
