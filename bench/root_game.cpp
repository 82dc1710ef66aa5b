// The game root: the start in-process to the first drawn frame, the peak memory of a running game, and
// one world tick with 50 trains under way (the start as a process: root_start.cpp).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <memory>
#include <string>

#include "core/RVPlayer.h"
#include "core/model/RVTrainInfo.h"
#include "core/model/RVTrip.h"
#include "core/model/RVTripLeg.h"
#include "game/RVGame.h"
#include "platform/DateTime.h"
#include "support/HeadlessGame.h"
#include "views/RVHudPage.h"

namespace {

// One running game on the headless host with a stored save whose first train is under way.
struct Running : HeadlessGame {
    // Starts the game and runs one frame, so a constructed Running has its first frame behind it.
    Running() {
        start(std::nullopt, true, 1280, 720);
        host->step(1);
    }
};

void BM_BootToFirstFrameInProcess(benchmark::State& state) {
    for (auto _ : state) {
        // Destroyed at the end of each pass, so the figure includes shutting the game down.
        Running r;
        benchmark::DoNotOptimize(r.game->_currentPage);
    }
}
BENCHMARK(BM_BootToFirstFrameInProcess)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PeakMemoryOfARunningGame(benchmark::State& state) {
    for (auto _ : state) {
        Running r;
        r.game->gameHud->mapButton(nullptr);
        r.host->step(120);
    }
    // The peak belongs to the whole process and never falls, so benchmarks run earlier in it count
    // too. Linux reports it in KiB, hence the division by 1024.
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MiB"] = double(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_PeakMemoryOfARunningGame)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_WorldTick50Trains(benchmark::State& state) {
    Running r;
    auto& trains = RVPlayer::trains();
    // A shared pointer of its own, which stays valid while push_back moves the list's storage.
    const auto model = trains.front();
    while (trains.size() < 50) {
        auto t = std::make_shared<RVTrainInfo>(*model);
        // Starting from a single train, the copies get the ids 101, 102 and so on.
        t->trainID = int(trains.size()) + 100;
        trains.push_back(t);
    }
    // Runs after the copying, so each train is sent off separately, with the offsets 0, -1, -2 and
    // so on.
    for (size_t i = 0; i < trains.size(); ++i) HeadlessGame::sendOffAgain(*trains[i], -double(i));
    for (auto _ : state) {
        r.game->HandleTrainUpdates();
        benchmark::DoNotOptimize(r.game->_nextTrainUpdateTime);
    }
    state.counters["arrived"] = r.game->arrivedTrains;
}
BENCHMARK(BM_WorldTick50Trains)->Unit(benchmark::kMicrosecond);

}  // namespace
