// The game root: process start to the first drawn frame, the same start in-process, the peak memory of a
// running game, and one world tick with 50 trains under way.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "game/RVGame.h"
#include "core/RVPlayer.h"
#include "core/model/RVTrainInfo.h"
#include "core/model/RVTrip.h"
#include "core/model/RVTripLeg.h"
#include "platform/DateTime.h"
#include "support/HeadlessGame.h"
#include "views/RVHudPage.h"

namespace fs = std::filesystem;

namespace {

// One running game on the headless host with a stored save whose first train is under way.
struct Running : HeadlessGame {
    // Starts the game and runs one frame, so a constructed Running has its first frame behind it.
    Running() {
        start(std::nullopt, true, 1280, 720);
        host->step(1);
    }
};


fs::path programPath() {
    // With an error code, a link that can't be read gives an empty path instead of an exception.
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    // Goes up from the benchmark's own directory: build/bench/root_game leads to build/railvane.
    return self.parent_path().parent_path() / "railvane";
}

void BM_ProcessStartToFirstFrame(benchmark::State& state) {
    const fs::path program = programPath();
    if (!fs::exists(program)) {
        state.SkipWithError("railvane is not built next to the benchmarks");
        return;
    }
    const fs::path data = fs::temp_directory_path() / ("railvane-bench-" + std::to_string(::getpid()));
    // The variables select silent audio drivers, so no sound device is needed. The paths are
    // quoted because the shell splits at spaces.
    const std::string cmd = "ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy \"" + program.string() +
                            "\" --headless --frames 1 --data-dir \"" + data.string() + "\" >/dev/null 2>&1";
    for (auto _ : state) {
        if (std::system(cmd.c_str()) != 0) {
            state.SkipWithError("railvane failed");
            break;
        }
    }
    // Removed only after the loop, so runs after the first find whatever the earlier ones left in
    // the directory.
    fs::remove_all(data);
    state.SetLabel("whole run of one frame: start, first frame, leave, exit");
}
BENCHMARK(BM_ProcessStartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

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
