// What a save costs the frame when the disk is slow: every commit of the store waits 300 ms more for the
// disk. The frame hands the text to the store's writer thread and goes on; only leaving waits for the disk.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/RVPlayer.h"
#include "game/RVGame.h"
#include "platform/Services.h"
#include "platform/sdl/SqlitePreferences.h"
#include "platform/testing/SlowStoreDisk.h"
#include "support/HeadlessGame.h"
#include "support/SavedGame.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSlowCommitMs = 300;

// A store of its own on the slow disk, in a folder of this run's own.
struct SlowStore {
    fs::path dir;
    std::unique_ptr<platform::SqlitePreferences> prefs;
    explicit SlowStore(const char* name) {
        platform::testing::slowDownStoreDisk(kSlowCommitMs);
        dir = fs::temp_directory_path() /
              ("railvane-bench-" + std::string(name) + "-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        prefs = std::make_unique<platform::SqlitePreferences>(dir / "prefs.sqlite");
    }
    ~SlowStore() {
        prefs.reset();
        fs::remove_all(dir);
    }
};

// The running game saving into the slow store.
struct SavingGame : HeadlessGame {
    SlowStore store{"save"};
    SavingGame() {
        start(savedGameBlock(), true, 1280, 720);
        host->step(1);
        platform::services().prefs = store.prefs.get();
    }
    ~SavingGame() { stop(); }
};

// Each save a new text, as in play: a text the store already holds would cost the disk nothing.
void playOn(RVGame& game) { ++game.playerData->_coins; }

// The frame's part of a save (the save text written and handed over) while the writer commits behind it.
void BM_SaveOnTheFrameSlowDisk(benchmark::State& state) {
    SavingGame g;
    for (auto _ : state) {
        playOn(*g.game);
        RVPlayer::saveGame();
    }
    state.SetLabel("save of " + std::to_string(g.store.prefs->getString(RVPlayer::SaveKey).size()) +
                   " bytes; each commit 300 ms slower, the frame does not wait for it");
    g.store.prefs->flush();
}
BENCHMARK(BM_SaveOnTheFrameSlowDisk)->Unit(benchmark::kMicrosecond);

// The same save followed by the wait for the disk, as leaving does: what every save cost the frame while
// the commit ran on it.
void BM_SaveAndWaitForTheDiskSlowDisk(benchmark::State& state) {
    SavingGame g;
    for (auto _ : state) {
        playOn(*g.game);
        RVPlayer::saveGame();
        g.store.prefs->flush();
    }
    state.SetLabel("what leaving waits for");
}
BENCHMARK(BM_SaveAndWaitForTheDiskSlowDisk)->Unit(benchmark::kMillisecond)->Iterations(4);

// Leaving with nothing left to write, as quitting right after a save that is on disk does.
void BM_FlushWithNothingWaiting(benchmark::State& state) {
    SlowStore store("flush");
    store.prefs->setInt("prevcoins", 1);
    store.prefs->flush();
    for (auto _ : state) store.prefs->flush();
}
BENCHMARK(BM_FlushWithNothingWaiting)->Unit(benchmark::kNanosecond);

// A read of a key written a moment ago, its commit still under way.
void BM_ReadOwnWriteSlowDisk(benchmark::State& state) {
    SlowStore store("read");
    const std::string block(64 * 1024, 'b');
    store.prefs->setString("RVBLOCK", block);
    for (auto _ : state) benchmark::DoNotOptimize(store.prefs->getString("RVBLOCK").size());
    store.prefs->flush();
}
BENCHMARK(BM_ReadOwnWriteSlowDisk)->Unit(benchmark::kMicrosecond);

}  // namespace
