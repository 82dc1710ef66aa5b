// The game as a player leaves it running: 200 s in a window (SDL's x11 driver under a display, else the
// driver SDL_VIDEODRIVER names) on the train view of a train under way, its music on OpenAL Soft's null
// device playing through two tracks, its store on a disk made slow (each sync of a commit waits 300 ms)
// and saved every 20 s, and an https request every 10 s to a loopback TLS server (its authority trusted
// beside the system's). Every frame's length is
// kept: the longest, how many passed 50 ms, the 99th percentile.
// Run: scripts/bench --benchmark_filter=WindowRun (RAILVANE_WINDOW_RUN_SECONDS shortens it)
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/RVPlayer.h"
#include "game/RVGame.h"
#include "platform/DesktopStandIns.h"
#include "platform/FileResources.h"
#include "platform/Services.h"
#include "platform/SystemClock.h"
#include "platform/scene/Scene.h"
#include "platform/sdl/CurlWeb.h"
#include "platform/sdl/DesktopDevice.h"
#include "platform/sdl/OpenAlAudio.h"
#include "platform/sdl/SdlHost.h"
#include "platform/sdl/SqlitePreferences.h"
#include "platform/testing/LoopbackHttpServer.h"
#include "platform/testing/SlowStoreDisk.h"
#include "platform/testing/TestCertificates.h"
#include "ui/KWSoundManager.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// The new-game block past the tutorial, its first train sent from Milan to Rome now.
std::string playedGame() {
    std::ifstream in(platform::FileResources::defaultRoot() / "Text" / "defblock.txt");
    std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto swap = [&](const std::string& from, const std::string& to) {
        if (const auto at = b.find(from); at != std::string::npos) b.replace(at, from.size(), to);
    };
    std::string steps;
    for (int s = 1; s <= 42; ++s) steps += (s > 1 ? "," : "") + std::to_string(s);
    swap("[tut][tut]", "[tut]" + steps + "[tut]");
    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
    swap(
        "[sTime]0[sTime][com]1[com][off]1[off][lCount]1[lCount][l0][tID]92[tID][sID]52[sID][o]1[o][l0]",
        "[sTime]" + std::to_string(now.count()) + "[sTime][lCount]1[lCount][l0][tID]92[tID][sID]52[sID][l0]");
    return b;
}

// Runs each frame after the game's own work: keeps the frame's length, asks the server, saves, ends.
class Watch : public platform::PersistentObject {
public:
    Watch(double seconds, platform::Web& web, std::string url)
        : _seconds(seconds), _web(web), _url(std::move(url)) {}

    void update() override {
        const auto now = Clock::now();
        if (_frames++ == 0)
            _start = _lastRequest = _lastSave = now;
        else
            frameMs.push_back(std::chrono::duration<double, std::milli>(now - _last).count());
        _last = now;
        if (now - _lastRequest >= std::chrono::seconds(10)) {
            _lastRequest = now;
            ++requests;
            _web.get(_url, 5)->onDone = [this](platform::WebRequest& r) { requestsOk += r.ok(); };
        }
        if (now - _lastSave >= std::chrono::seconds(20)) {
            _lastSave = now;
            ++saves;
            RVPlayer::saveGame();
        }
        if (KWSoundManager::curTrack() != _track) {
            _track = KWSoundManager::curTrack();
            ++tracksStarted;
        }
        if (now - _start >= std::chrono::duration<double>(_seconds))
            if (auto* host = platform::services().host) host->quit();
    }

    std::vector<double> frameMs;
    int requests = 0, requestsOk = 0, saves = 0;
    int tracksStarted = 0;  // counted as each starts, the first too

private:
    double _seconds;
    platform::Web& _web;
    std::string _url;
    long _frames = 0;
    int _track = -1;
    Clock::time_point _start, _last, _lastRequest, _lastSave;
};

void BM_WindowRun(benchmark::State& state) {
    const char* given = std::getenv("RAILVANE_WINDOW_RUN_SECONDS");
    const double seconds = given ? std::max(1.0, std::atof(given)) : 200.0;
    if (!std::getenv("SDL_VIDEODRIVER") || std::getenv("DISPLAY")) ::setenv("SDL_VIDEODRIVER", "x11", 1);
    for (auto _ : state) {
        std::string folder = (fs::temp_directory_path() / "railvane-window-run-XXXXXX").string();
        if (!::mkdtemp(folder.data())) {
            state.SkipWithError("no folder for the run");
            return;
        }
        const fs::path data = folder;
        platform::testing::slowDownStoreDisk(300);
        platform::FileResources resources;
        platform::SqlitePreferences store(data / "prefs.sqlite");
        store.setString("RVBLOCK", playedGame());
        store.setInt("KWAdManager_AdsOffered", 1);
        store.flush();

        const auto& ca = platform::testing::TestAuthority::shared();
        platform::testing::LoopbackHttpServer server(ca.loopback());
        server.route("/ping", {200, "pong"});
        // The system's authorities and the test's, one bundle read once as the game reads the system's.
        const fs::path bundle = data / "authorities.pem";
        {
            std::ifstream system("/etc/ssl/certs/ca-certificates.crt");
            std::ofstream out(bundle);
            out << system.rdbuf() << '\n' << ca.pem();
        }
        platform::CurlWeb web;
        web.trustAuthorityFile(bundle.string());
        platform::DesktopDevice device(data);
        platform::DesktopStandIns standIns(data);
        platform::SystemClock clock;
        platform::OpenAlAudio::quietenLogs();
        platform::OpenAlAudio audio;
        platform::Services& s = platform::services();
        s = platform::Services{};
        s.prefs = &store;
        s.resources = &resources;
        s.device = &device;
        s.web = &web;
        standIns.install(s);
        s.clock = &clock;
        s.audio = &audio;

        platform::SdlHost host(clock);
        if (!host.open(1280, 720)) {
            state.SkipWithError(("no window: " + host.error()).c_str());
            return;
        }
        auto* watch = static_cast<Watch*>(
            host.addPersistent("WindowRunWatch", std::make_unique<Watch>(seconds, web, server.url("/ping"))));
        {
            platform::Scene scene;
            RVGame game;
            RVGame::PrepareStart();
            host.run(game, &scene);
            host.pauseApp(true);
            if (host.renderer()) scene.forgetRenderer(host.renderer());
        }
        auto frames = watch->frameMs;
        std::sort(frames.begin(), frames.end());
        const auto over = std::count_if(frames.begin(), frames.end(), [](double ms) { return ms > 50; });
        state.counters["frames"] = double(frames.size());
        state.counters["longest_ms"] = frames.empty() ? 0 : frames.back();
        state.counters["p99_ms"] = frames.empty() ? 0 : frames[size_t(double(frames.size() - 1) * 0.99)];
        state.counters["over_50ms"] = double(over);
        state.counters["requests"] = watch->requests;
        state.counters["requests_ok"] = watch->requestsOk;
        state.counters["saves"] = watch->saves;
        state.counters["tracks"] = watch->tracksStarted;
        platform::services() = platform::Services{};
        std::error_code ec;
        fs::remove_all(data, ec);
    }
    state.SetLabel(std::to_string(int(seconds)) +
                   " s in a window; slow disk 300 ms a sync; a request each 10 s");
}
BENCHMARK(BM_WindowRun)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
