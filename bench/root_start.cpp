// The program started as a player starts it, in a window: its process, a new SQLite store in a folder of
// its own, its music (OpenAL Soft's null device) and a window on one of SDL's video drivers, timed to
// the end of its first frame's present (seen from outside by a shim loaded into it); then it leaves as
// closing the window would. Beside it, run by run, a program that puts one frame in a window on the same
// driver and does nothing else, timed the same way. Also the headless start, without window or sound.
// Run: scripts/bench --benchmark_filter=Start
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

fs::path benchFolder() {
    std::error_code ec;
    return fs::read_symlink("/proc/self/exe", ec).parent_path();
}

fs::path gameProgram() { return benchFolder().parent_path() / "railvane"; }

// A folder of this run's own, so no two runs (or two benchmarks on the machine) share a store.
fs::path freshFolder() {
    std::string pattern = (fs::temp_directory_path() / "railvane-start-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return {};
    return pattern;
}

int64_t monotonicNs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

struct Run {
    double whole = -1;       // seconds from the start of the process to its end; negative: it failed
    double firstFrame = -1;  // seconds to the end of its first SDL_RenderPresent; negative: not seen
};

// Runs the program to its end; with the shim, also when its first frame was presented.
Run run(const std::vector<std::string>& argv, std::vector<std::string> env, bool timeFirstFrame) {
    const fs::path told =
        fs::temp_directory_path() / ("railvane-first-present-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove(told, ec);
    if (timeFirstFrame) {
        env.push_back("LD_PRELOAD=" + (benchFolder() / "libfirst_present_shim.so").string());
        env.push_back("RAILVANE_FIRST_PRESENT_FILE=" + told.string());
    }
    std::vector<std::string> vars = env;
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        bool replaced = false;
        for (const auto& mine : env)
            replaced |= v.compare(0, mine.find('=') + 1, mine, 0, mine.find('=') + 1) == 0;
        if (!replaced) vars.push_back(v);
    }
    std::vector<char*> args, envp;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const auto& v : vars) envp.push_back(const_cast<char*>(v.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    Run r;
    const int64_t start = monotonicNs();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, args[0], &quiet, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&quiet);
    if (rc != 0) return r;
    int status = 0;
    ::waitpid(pid, &status, 0);
    const int64_t end = monotonicNs();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return r;
    r.whole = double(end - start) * 1e-9;
    if (std::ifstream in{told}; in) {
        long long at = 0;
        if (in >> at) r.firstFrame = double(at - start) * 1e-9;
    }
    fs::remove(told, ec);
    return r;
}

// The game and the empty program take turns, so a slow phase of the machine falls on both.
void BM_StartBesideAnEmptyWindow(benchmark::State& state, const char* driver) {
    if (std::string(driver) == "x11" && !std::getenv("DISPLAY")) {
        state.SkipWithError("no DISPLAY for the x11 driver");
        return;
    }
    const fs::path game = gameProgram(), empty = benchFolder() / "empty_sdl_window";
    if (!fs::exists(game) || !fs::exists(empty) || !fs::exists(benchFolder() / "libfirst_present_shim.so")) {
        state.SkipWithError("railvane, empty_sdl_window or the first-present shim is not built");
        return;
    }
    const std::vector<std::string> env = {std::string("SDL_VIDEODRIVER=") + driver, "SDL_AUDIODRIVER=dummy",
                                          "ALSOFT_DRIVERS=null"};
    double gameFirst = 0, emptyFirst = 0, gameWhole = 0, emptyWhole = 0;
    for (auto _ : state) {
        const fs::path data = freshFolder();
        const Run e = run({empty.string()}, env, true);
        const Run g = run({game.string(), "--frames", "1", "--data-dir", data.string()}, env, true);
        std::error_code ec;
        fs::remove_all(data, ec);
        if (e.firstFrame < 0 || g.firstFrame < 0) {
            state.SkipWithError(g.whole < 0   ? "railvane failed"
                                : e.whole < 0 ? "empty_sdl_window failed"
                                              : "no first frame was seen");
            break;
        }
        state.SetIterationTime(g.firstFrame);
        gameFirst += g.firstFrame;
        emptyFirst += e.firstFrame;
        gameWhole += g.whole;
        emptyWhole += e.whole;
    }
    const double n = double(state.iterations());
    if (n > 0 && emptyFirst > 0) {
        state.counters["game_first_ms"] = gameFirst / n * 1e3;
        state.counters["empty_first_ms"] = emptyFirst / n * 1e3;
        state.counters["ratio"] = gameFirst / emptyFirst;
        state.counters["game_whole_ms"] = gameWhole / n * 1e3;
        state.counters["empty_whole_ms"] = emptyWhole / n * 1e3;
    }
    state.SetLabel("start to first frame; whole: to the end of the process (the game saves as it leaves)");
}
BENCHMARK_CAPTURE(BM_StartBesideAnEmptyWindow, offscreen, "offscreen")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10);
BENCHMARK_CAPTURE(BM_StartBesideAnEmptyWindow, dummy, "dummy")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10);
BENCHMARK_CAPTURE(BM_StartBesideAnEmptyWindow, x11, "x11")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10);

void BM_StartHeadless(benchmark::State& state) {
    const fs::path game = gameProgram();
    if (!fs::exists(game)) {
        state.SkipWithError("railvane is not built next to the benchmarks");
        return;
    }
    for (auto _ : state) {
        const fs::path data = freshFolder();
        const Run g =
            run({game.string(), "--headless", "--frames", "1", "--data-dir", data.string()}, {}, false);
        std::error_code ec;
        fs::remove_all(data, ec);
        if (g.whole < 0) {
            state.SkipWithError("railvane failed");
            break;
        }
        state.SetIterationTime(g.whole);
    }
    state.SetLabel("whole run of one frame without window or sound: start, first frame, leave, exit");
}
BENCHMARK(BM_StartHeadless)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace
