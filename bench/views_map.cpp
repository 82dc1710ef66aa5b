// Opening the world map and one frame of it with every city of the network unlocked and 50 trains running.
// Run: scripts/bench --benchmark_filter=Map
#include <benchmark/benchmark.h>

#include <memory>

#include "core/RVPlayer.h"
#include "core/model/RVCities.h"
#include "core/model/RVCity.h"
#include "core/model/RVTrack.h"
#include "core/model/RVTracks.h"
#include "core/model/RVTrainInfo.h"
#include "core/model/RVTrip.h"
#include "game/RVGame.h"
#include "platform/DateTime.h"
#include "platform/scene/Font.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Texture.h"
#include "platform/testing/TestServices.h"
#include "views/RVMapPage.h"

namespace {

// Members are destroyed in reverse order, so the services outlive the scene and the game.
struct World {
    platform::testing::TestServices services;
    platform::Scene scene;
    RVGame game;
    World() {
        platform::TextureCache::instance().loadAtlas("Atlases/game");
        platform::TextureCache::instance().loadImage("Images/line1");
        platform::Fonts::instance().load("silkscreen", "silkscreen", "Atlases/silkscreen", -1);
        // Must come first: the loops below unlock the loaded tracks and cities, and front() needs
        // at least one train in the list.
        game.LoadStartModel();
        for (auto& t : RVTracks::tracks()) t->unlocked = true;
        for (auto& c : RVCities::cities()) c->unlocked = true;
        // Holds its own shared pointer, so the list may grow below without leaving the model
        // dangling.
        const auto model = RVPlayer::trains().front();
        const auto& tracks = RVTracks::tracks();
        for (int i = 0; i < 50; ++i) {
            auto train = std::make_shared<RVTrainInfo>(*model);
            train->trainID = 100 + i;
            // Steps of seven spread the trains over the network, wrapping at the end: with 30
            // tracks, train 5 would take 35 % 30 = 5.
            const auto& t = tracks[size_t(i * 7) % tracks.size()];
            auto trip = std::make_shared<RVTrip>();
            trip->trainID = train->trainID;
            trip->startCityID = trip->endCityID = t->cityAID;
            trip->addLeg(t->cityBID);
            trip->startTime = platform::DateTime::Now();
            train->trip = trip;
            RVPlayer::trains().push_back(train);
            // Left until the leg and start time are set and the train is in the player's list.
            trip->updateEndTime();
        }
    }
    ~World() {
        platform::TextureCache::instance().clear();
        platform::Fonts::instance().clear();
    }
};

void BM_MapOpen(benchmark::State& state) {
    World w;
    for (auto _ : state) {
        auto map = std::make_shared<RVMapPage>();
        w.scene.mainStage().addChild(map);
        benchmark::DoNotOptimize(map->mapCities.size());
        // Taking the map down is timed as well; without it, the stage would gather one more map
        // per pass.
        map->removeFromParent();
        w.scene.endFrame();
    }
}
BENCHMARK(BM_MapOpen)->Unit(benchmark::kMillisecond);

// Keeps one map open and calls its update directly, so neither opening it nor advancing the scene
// is counted.
void BM_MapFrame(benchmark::State& state) {
    World w;
    auto map = std::make_shared<RVMapPage>();
    w.scene.mainStage().addChild(map);
    for (auto _ : state) {
        // Sixty passes make one second on the services' clock.
        w.services.clock.advance(1.0 / 60);
        map->HandleUpdate();
        benchmark::DoNotOptimize(map->_mapContain->x());
    }
    map->removeFromParent();
}
BENCHMARK(BM_MapFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
