#pragma once
#include <gtest/gtest.h>

#include <memory>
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
#include "core/model/RVEvents.h"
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
#include "platform/scene/Font.h"
#include "platform/scene/Texture.h"
#include "platform/testing/SceneFixture.h"
#include "platform/testing/TestServices.h"
#include "support/GameState.h"
#include "ui/KWSoundManager.h"
#include "ui/RVTutorial.h"

// The game's real tables and art on a 480 x 320 headless scene, with a new game loaded and every
// class-level record put back to its start-of-run state.
class MapWorld : public ::testing::Test {
protected:
    MapWorld() : fx(480, 320, 1) {
        resetGameState();
        EXPECT_TRUE(platform::TextureCache::instance().loadAtlas("Atlases/game"));
        EXPECT_TRUE(platform::TextureCache::instance().loadImage("Images/line1"));
        EXPECT_TRUE(platform::Fonts::instance().load("silkscreen", "silkscreen", "Atlases/silkscreen", -1));
        const auto block = services.resources.text("Text/defblock");
        EXPECT_TRUE(block);
        EXPECT_TRUE(game.LoadModel(block.value_or("")));
    }
    ~MapWorld() override { KWSoundManager::Shutdown(); }

    void frames(int n) {
        for (int i = 0; i < n; ++i) fx.frame();
    }

    static std::shared_ptr<RVCity> city(int id) { return RVCities::cityWithID(id); }
    static std::shared_ptr<RVTrack> track(int id) { return RVTracks::trackWithID(id); }

    platform::testing::TestServices services;
    platform::testing::SceneFixture fx;
    RVGame game;
};

#include "platform/scene/Stage.h"
#include "ui/RVDialog.h"
#include "ui/RVDialogQueue.h"
#include "ui/RVMenuContainer.h"
#include "views/RVHudPage.h"
#include "views/RVMapPage.h"

// MapWorld with the root's layers: the HUD and menu stack on the main stage, the dialog queue and the
// tutorial overlay on their own stages, as the game has them.
class MapGame : public MapWorld {
protected:
    MapGame() {
        dlgStage = std::make_shared<platform::Stage>("dialog");
        fx.scene().insertStage(dlgStage, 2);
        queue = std::make_shared<RVDialogQueue>();
        dlgStage->addChild(queue);
        tutStage = std::make_shared<platform::Stage>("tutorial");
        fx.scene().insertStage(tutStage, 3);
        tutorial = std::make_shared<RVTutorial>();
        tutStage->addChild(tutorial);
        game._stage = &fx.stage();
        game._dlgStage = dlgStage;
        game.menuContainer = std::make_shared<RVMenuContainer>();
        fx.stage().addChild(game.menuContainer);
        game.gameHud = std::make_shared<RVHudPage>();
        fx.stage().addChild(game.gameHud);
    }
    ~MapGame() override {
        if (game._mapPage) game._mapPage->removeFromParent();
        game._mapPage.reset();
        queue.reset();
    }

    // The overlay as the HUD's map button opens it.
    RVMapPage& openMap(const RVMapParams& params = {}) {
        game.showMap(params);
        frames(1);
        return *game._mapPage;
    }

    static RVDialog* shown() { return RVDialogQueue::currentDialog(); }
    static std::string shownText() { return shown() ? shown()->_msg : std::string(); }
    // Answers the dialog in front and lets the next one come up.
    void answer(int idx) {
        ASSERT_TRUE(shown());
        if (idx == 0)
            shown()->button1Clicked(nullptr);
        else
            shown()->button2Clicked(nullptr);
        frames(20);
    }
    // Taps at a map point of the page's map layer.
    void tapMap(RVMapPage& map, Vector2 p) { fx.tap(map._mapContain->localToGlobal(p)); }

    std::shared_ptr<platform::Stage> dlgStage, tutStage;
    std::shared_ptr<RVDialogQueue> queue;
    std::shared_ptr<RVTutorial> tutorial;
};
