// Building the train view and one frame of it with a ten-car train rolling through its scenery.
// Run: scripts/bench --benchmark_filter=TrainView
#include <benchmark/benchmark.h>

#include <memory>

#include "core/RVPlayer.h"
#include "core/model/RVJobInfo.h"
#include "core/model/RVTrainInfo.h"
#include "core/model/RVTrip.h"
#include "game/RVGame.h"
#include "platform/DateTime.h"
#include "platform/scene/Font.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Texture.h"
#include "platform/testing/TestServices.h"
#include "views/RVTrainPage.h"

namespace {

// Measures a train page two ways: built and destroyed on each pass, or built once, put on the
// stage and stepped frame by frame. World prepares what both need before timing starts, including
// a train with two jobs and a trip that begins at the current time. The page receives that train
// through args, so each page built from one World is handed the same one.
struct World {
    platform::testing::TestServices services;
    platform::Scene scene;
    RVGame game;
    std::shared_ptr<RVTrainInfo> train;
    RVPageParams args;
    World() {
        platform::TextureCache::instance().loadAtlas("Atlases/game");
        platform::TextureCache::instance().loadAtlas("Atlases/backgrounds");
        platform::Fonts::instance().load("silkscreen", "silkscreen", "Atlases/silkscreen", -1);
        game.LoadStartModel();
        // The train is looked up in RVPlayer, so the start model has to be loaded by now; the next
        // lines dereference the result.
        train = RVPlayer::TrainInfoWithId(1);
        train->jobs.push_back(std::make_shared<RVJobInfo>(5, 52, 53, 5, RVJobType::Standard, 11));
        train->jobs.push_back(std::make_shared<RVJobInfo>(2, 52, 53, 5, RVJobType::Standard, 0));
        auto trip = std::make_shared<RVTrip>();
        trip->trainID = train->trainID;
        trip->startCityID = trip->endCityID = 52;
        trip->addLeg(53);
        trip->startTime = platform::DateTime::Now();
        train->trip = trip;
        // Called last, once the leg, the start time and the train's link to the trip are in place.
        trip->updateEndTime();
        args.train = train;
    }
    // Both caches are singletons, so what the constructor loaded would otherwise carry over into
    // the next World.
    ~World() {
        platform::TextureCache::instance().clear();
        platform::Fonts::instance().clear();
    }
    void frame() {
        scene.dispatch({});
        scene.advance(1.0 / 60);
        scene.endFrame();
        services.clock.advance(1.0 / 60);
    }
};

void BM_TrainViewBuild(benchmark::State& state) {
    World w;
    for (auto _ : state) {
        RVTrainPage page(w.args);
        benchmark::DoNotOptimize(page.numChildren());
    }
}
BENCHMARK(BM_TrainViewBuild);

void BM_TrainViewFrame(benchmark::State& state) {
    World w;
    w.scene.mainStage().addChild(std::make_shared<RVTrainPage>(w.args));
    for (auto _ : state) w.frame();
}
BENCHMARK(BM_TrainViewFrame);

}  // namespace
