// Building Dotlings and trains, and a frame of a station crowd and of a smoking train.
// Run: scripts/bench --benchmark_filter='Dotling|Crowd|Train'
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/model/RVJobInfo.h"
#include "core/model/RVTrainInfo.h"
#include "game/RVGame.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Texture.h"
#include "platform/testing/TestServices.h"
#include "views/KWDotling.h"
#include "views/RVEngine.h"
#include "views/RVTrain.h"

namespace {

// Times the building of single views and the running of whole frames; a frame here makes no draw
// call. Each benchmark creates its World before the timing loop, so loading the atlas and the
// start model stays out of the figures. A frame steps the scene, then moves the services' clock by
// the same sixtieth of a second, keeping the two in step.
struct World {
    platform::testing::TestServices services;
    platform::Scene scene;
    RVGame game;
    World() {
        platform::TextureCache::instance().loadAtlas("Atlases/game");
        game.LoadStartModel();
    }
    // The texture cache is a singleton and outlives the World, so it is emptied here, while game
    // and scene still exist.
    ~World() { platform::TextureCache::instance().clear(); }
    void frame() {
        scene.dispatch({});
        scene.advance(1.0 / 60);
        scene.endFrame();
        services.clock.advance(1.0 / 60);
    }
};

std::shared_ptr<RVTrainInfo> tenCarTrain() {
    auto info = std::make_shared<RVTrainInfo>();
    info->trainID = 2;
    info->engineInfo = RVEngineInfo(5, "EF");
    info->jobs.push_back(std::make_shared<RVJobInfo>(5, 52, 53, 5, RVJobType::Standard, 11));
    info->jobs.push_back(std::make_shared<RVJobInfo>(2, 52, 54, 5, RVJobType::Standard, 0));
    return info;
}

void BM_DotlingBuild(benchmark::State& state) {
    World w;
    int seed = 1;
    for (auto _ : state) {
        // Destroyed at the end of each pass, so teardown is timed too; the seed differs from pass
        // to pass.
        KWDotling d(seed++, 0, std::nullopt);
        benchmark::DoNotOptimize(d.numChildren());
    }
}
BENCHMARK(BM_DotlingBuild);

// A station crowd of 60 walking Dotlings, one frame each iteration.
void BM_CrowdFrame(benchmark::State& state) {
    World w;
    std::vector<std::shared_ptr<KWDotling>> crowd;
    for (int i = 0; i < 60; ++i) {
        auto d = w.scene.mainStage().addChild(std::make_shared<KWDotling>(i + 1, 0, std::nullopt));
        // Spaces the crowd 4 apart, from x = -120 for the first to 116 for the last.
        d->setX(float(i * 4 - 120));
        crowd.push_back(d);
    }
    for (auto _ : state) {
        // Keeps the crowd walking: a Dotling without a destination is sent across the middle, from
        // x = -120 towards 150, from 116 towards -150.
        for (auto& d : crowd)
            if (d->destX <= KWDotling::noDestination()) d->destX = d->x() < 0 ? 150.0f : -150.0f;
        w.frame();
    }
}
BENCHMARK(BM_CrowdFrame);

void BM_TrainBuild(benchmark::State& state) {
    World w;
    auto info = tenCarTrain();
    for (auto _ : state) {
        RVTrain train(info);
        benchmark::DoNotOptimize(train.trainLength);
    }
}
BENCHMARK(BM_TrainBuild);

// A ten-car train on the stage with a full smoke trail, puffing as the train view drives it.
void BM_TrainSmokeFrame(benchmark::State& state) {
    World w;
    auto train = w.scene.mainStage().addChild(std::make_shared<RVTrain>(tenCarTrain()));
    train->engine->preloadSmoke(0.3f);
    for (auto _ : state) {
        train->engine->updateSmoke(0.3f, 0);
        w.frame();
    }
}
BENCHMARK(BM_TrainSmokeFrame);

}  // namespace
