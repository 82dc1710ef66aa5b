// Draws the world map headless and writes PNGs to look at:
//   mapshots [output folder]   (default: build/mapshots in the source tree)
#include <filesystem>
#include <memory>
#include <string>

#include "core/RVPlayer.h"
#include "core/model/RVCities.h"
#include "core/model/RVCity.h"
#include "core/model/RVTrainInfo.h"
#include "core/model/RVTrip.h"
#include "game/RVGame.h"
#include "screens/RVJobsMapList.h"
#include "support/ShotScene.h"
#include "ui/RVMenuContainer.h"
#include "views/RVHudPage.h"
#include "views/RVMapPage.h"

namespace fs = std::filesystem;

namespace {

// The model from the new-game save with the map's line image, a menu stack and the HUD.
struct Shot : ShotScene {
    RVGame game;

    Shot() {
        platform::TextureCache::instance().loadImage("Images/line1");
        game.LoadModel(services.resources.text("Text/defblock").value_or(""));
        RVTutorial::CompleteAll();
        game._stage = &scene.mainStage();
        game.menuContainer = scene.mainStage().addChild(std::make_shared<RVMenuContainer>());
        game.gameHud = scene.mainStage().addChild(std::make_shared<RVHudPage>());
    }
    ~Shot() {
        // The screens go before the game that owns them.
        if (game._mapPage) game._mapPage->removeFromParent();
        scene.mainStage().removeAllChildren();
    }
};

}  // namespace

int main(int argc, char** argv) {
    fs::path out = argc > 1 ? fs::path(argv[1]) : fs::path(RAILVANE_SOURCE_DIR) / "build" / "mapshots";
    fs::create_directories(out);
    bool ok = true;

    for (float zoom : {1.0f, 0.5f, 2.0f}) {
        Shot s;
        s.services.prefs.setFloat(RVMapPage::fullZoomKey, zoom);
        s.game.showMap();
        s.run(0.2);
        ok &= s.save(out / ("map_full_" + std::to_string(int(zoom * 10)) + ".png"));
    }
    {
        // A running train draws its route in its colour.
        Shot s;
        auto train = RVPlayer::trainInfo(1);
        auto trip = std::make_shared<RVTrip>();
        trip->trainID = 1;
        trip->startCityID = trip->endCityID = train->trip->endCityID;
        trip->addLeg(52);
        trip->startTime = platform::DateTime::Now();
        trip->updateEndTime();
        train->trip = trip;
        s.services.clock.advance(trip->secondsLeft() / 2);
        s.game.showMap();
        s.run(0.2);
        ok &= s.save(out / "map_running_train.png");
    }
    {
        Shot s;
        auto train = RVPlayer::trainInfo(2);
        train->lastArrive = platform::DateTime::Now();
        train->fuel = 300;
        RVJobsMapListParams params;
        params.trainInfo = train;
        params.cityID = 54;
        auto picker = std::make_shared<RVJobsMapList>(params);
        s.game.menuContainer->addMenu(picker, true);
        picker->_map->addLeg(52);
        picker->_map->addLeg(53);
        s.run(0.7);
        ok &= s.save(out / "map_planning.png");
        s.game.menuContainer->dismissAllMenus();
    }
    return ok ? 0 : 1;
}
