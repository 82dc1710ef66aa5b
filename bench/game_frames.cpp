// Whole frames of the real game on the headless host with the shipped assets: the busiest screens, each
// reporting per frame the update (input, game logic, tweens), the vertex building and the texture
// batches; and the return to the game after 30 days away with 50 trains under way.
// Run: scripts/bench --benchmark_filter=Frame
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "game/RVGame.h"
#include "core/RVPlayer.h"
#include "core/model/RVCities.h"
#include "core/model/RVCity.h"
#include "core/model/RVTrack.h"
#include "core/model/RVTracks.h"
#include "core/model/RVTrainInfo.h"
#include "core/model/RVTrip.h"
#include "core/model/RVTripLeg.h"
#include "platform/DateTime.h"
#include "platform/scene/RenderList.h"
#include "support/HeadlessGame.h"
#include "views/RVHudPage.h"
#include "ui/RVPageType.h"

namespace {

using Clock = std::chrono::steady_clock;

// Fifty trains on one-leg trips spread over the network, started at staggered times.
void fiftyTrainsUnderWay(double secondsAgo) {
    auto& trains = RVPlayer::trains();
    const auto model = trains.front();
    const auto& tracks = RVTracks::tracks();
    trains.clear();
    for (int i = 0; i < 50; ++i) {
        auto train = std::make_shared<RVTrainInfo>(*model);
        train->trainID = i + 1;
        const auto& t = tracks[size_t(i * 7) % tracks.size()];
        auto trip = std::make_shared<RVTrip>();
        trip->trainID = train->trainID;
        trip->startCityID = trip->endCityID = t->cityAID;
        trip->addLeg(t->cityBID);
        trip->addLeg(t->cityAID);
        trip->startTime = platform::DateTime::Now().AddSeconds(-secondsAgo - i);
        train->trip = trip;
        trains.push_back(train);
        trip->updateEndTime();
    }
}

struct Game : HeadlessGame {
    platform::RenderList list;

    Game() {
        start(std::nullopt, true, 1280, 720);
        host->step(1);
    }

    void unlockEverything() {
        for (auto& t : RVTracks::tracks()) t->unlocked = true;
        for (auto& c : RVCities::cities()) c->unlocked = true;
    }

    // One frame as the host runs it, without drawing: the update, then the vertices of what it shows.
    void measure(benchmark::State& state, const char* name) {
        // RAILVANE_BENCH_SHOTS=DIR: a picture of each measured screen, to see what is measured.
        if (const char* dir = std::getenv("RAILVANE_BENCH_SHOTS")) host->saveScreenshot(std::string(dir) + "/" + name + ".png");
        double update = 0, vertices = 0;
        size_t batches = 0;
        for (auto _ : state) {
            const auto t0 = Clock::now();
            services.clock.advance(1.0 / 60);
            host->runFrame({}, 1.0 / 60, nullptr);
            const auto t1 = Clock::now();
            scene->buildRenderList(list);
            const auto t2 = Clock::now();
            update += std::chrono::duration<double, std::micro>(t1 - t0).count();
            vertices += std::chrono::duration<double, std::micro>(t2 - t1).count();
            batches = list.batches().size();
            benchmark::DoNotOptimize(list.vertices().data());
        }
        const double n = double(state.iterations());
        state.counters["update_us"] = update / n;
        state.counters["vertex_us"] = vertices / n;
        state.counters["batches"] = double(batches);
        state.counters["quads"] = double(list.quadCount());
    }
};

void BM_FrameMapEverythingUnlocked(benchmark::State& state) {
    Game g;
    g.unlockEverything();
    fiftyTrainsUnderWay(60);
    g.game->gameHud->mapButton(nullptr);
    g.host->step(60);  // the map has opened and its tweens have run
    g.measure(state, "map");
}
BENCHMARK(BM_FrameMapEverythingUnlocked)->Unit(benchmark::kMicrosecond);

void BM_FrameStationWithCrowd(benchmark::State& state) {
    Game g;
    const auto train = RVPlayer::trains().front();
    const int city = train->trip ? train->trip->endCityID : RVCities::cities().front()->cityID;
    g.game->GoToPage(RVPageType::StationPage, RVPageParams::ofCity(city));
    g.host->step(60);
    g.measure(state, "station");
}
BENCHMARK(BM_FrameStationWithCrowd)->Unit(benchmark::kMicrosecond);

void BM_FrameTrainViewFullSpeed(benchmark::State& state) {
    Game g;
    fiftyTrainsUnderWay(5);
    RVGame::viewTrain(RVPlayer::trains().front());
    g.host->step(180);  // up to speed, smoke coming out
    g.measure(state, "trainview");
}
BENCHMARK(BM_FrameTrainViewFullSpeed)->Unit(benchmark::kMicrosecond);

void BM_FrameMainMenu(benchmark::State& state) {
    Game g;
    g.game->gameHud->menuButton(nullptr);
    g.host->step(60);
    g.measure(state, "mainmenu");
}
BENCHMARK(BM_FrameMainMenu)->Unit(benchmark::kMicrosecond);

// A player comes back after 30 days: the stored game has 50 trains that left before they went away.
void BM_ReturnAfter30DaysToFirstFrame(benchmark::State& state) {
    HeadlessGame g;
    g.start(std::nullopt, true, 1280, 720);
    g.host->step(1);
    fiftyTrainsUnderWay(0);
    // Written directly: the game saves only once its tutorial is past the first steps.
    g.services.prefs.setString(RVPlayer::SaveKey, RVPlayer::ToBlockStr());
    g.stop();
    const std::string stored = g.services.prefs.getString(RVPlayer::SaveKey);
    g.services.clock.advanceWallClock(30 * 86400.0);
    int arrived = 0;
    for (auto _ : state) {
        state.PauseTiming();
        g.services.prefs.setString(RVPlayer::SaveKey, stored);
        state.ResumeTiming();
        g.start(std::nullopt, true, 1280, 720);
        g.host->step(1);
        arrived = 0;
        for (const auto& t : RVPlayer::trains()) arrived += t->trip && t->trip->complete;
        state.PauseTiming();
        g.stop();
        state.ResumeTiming();
    }
    state.counters["trains_arrived"] = arrived;
}
BENCHMARK(BM_ReturnAfter30DaysToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
