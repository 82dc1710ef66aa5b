// The game in a real window, one screen held for some seconds under the host's 60 Hz cap: the CPU the
// whole process spends (every thread, the GL driver's drawing threads too), the frames that drew a new
// picture, and the pixels those pictures cover in screens. The yardstick is the same host drawing one
// full-window picture every frame. Needs an X display; scripts/bench-window starts one and runs every
// screen beside the yardstick.
//   bench_window_frames SCREEN [SECONDS] [check]
// SCREEN: picture (the yardstick), station, train, menu (the main menu over the station), map (every
// city and track unlocked, 50 trains under way), options (a menu where nothing moves). With "check",
// every frame drawn while measuring is read back and compared with every quad of the scene, nothing left
// out or cut, drawn afresh by the window's own renderer (slow: the CPU figure then means nothing).
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "core/model/RVCities.h"
#include "core/model/RVCity.h"
#include "game/RVGame.h"
#include "menus/RVMainMenu.h"
#include "platform/Image.h"
#include "platform/SystemClock.h"
#include "platform/scene/RenderList.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SdlSceneRenderer.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/Stage.h"
#include "platform/sdl/SdlCapture.h"
#include "platform/sdl/SdlHost.h"
#include "platform/testing/HeadlessHost.h"
#include "platform/testing/TestServices.h"
#include "support/GameState.h"
#include "support/HeadlessGame.h"
#include "ui/RVDialog.h"
#include "ui/RVDialogQueue.h"
#include "ui/RVMenuContainer.h"
#include "ui/RVPageType.h"
#include "views/RVHudPage.h"

namespace {

using Clock = std::chrono::steady_clock;

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// Runs the frames: settles, measures, then counts the pixels the frames cover for three seconds more
// (counting costs CPU, so it stays out of the measured time).
struct Run {
    double settleSeconds = 3, measureSeconds = 5, countSeconds = 3;
    Clock::time_point started = Clock::now(), measureFrom, measureTo;
    double cpuFrom = 0, cpuTo = 0;
    int frames = 0, drawn = 0, counted = 0;
    double screens = 0;
    int quads = 0;

    enum class Phase { Settling, Measuring, Counting, Done } phase = Phase::Settling;

    double since() const { return std::chrono::duration<double>(Clock::now() - started).count(); }

    void advancePhase() {
        if (phase == Phase::Settling && since() >= settleSeconds) {
            phase = Phase::Measuring;
            measureFrom = Clock::now();
            cpuFrom = cpuSeconds();
        } else if (phase == Phase::Measuring && since() >= settleSeconds + measureSeconds) {
            phase = Phase::Counting;
            measureTo = Clock::now();
            cpuTo = cpuSeconds();
        } else if (phase == Phase::Counting && since() >= settleSeconds + measureSeconds + countSeconds) {
            phase = Phase::Done;
        }
    }
};

// The scene as the host draws it, counting the frames that drew and, while counting, their pixels: a
// renderer on the CPU is handed the same lists and makes the same choices, and counts what it covers.
struct CountingStage : platform::FrameStage {
    platform::Scene& scene;
    Run& run;
    bool alwaysDraw;
    platform::testing::FakeClock twinClock;
    platform::testing::HeadlessHost twinHost{twinClock, 1280, 720};
    platform::SdlSceneRenderer twin{twinHost.renderer()};
    platform::RenderList list;
    int countingFrames = 0;
    bool check = false;
    int checked = 0, differing = 0;
    CountingStage(platform::Scene& s, Run& r, bool always) : scene(s), run(r), alwaysDraw(always) {}

    // The frame as drawn, against every quad of the scene (nothing left out or cut) drawn by a renderer
    // that keeps nothing.
    void compareWithWhole(SDL_Renderer* renderer) {
        const int w = scene.screen().pixelWidth(), h = scene.screen().pixelHeight();
        const auto drawn = platform::readRendererPixels(renderer, w, h, 0, 0, w, h);
        list.reset(scene.screen().viewMatrix());
        for (const auto& stage : scene.stages()) stage->renderTree(list, platform::Matrix{}, 1);
        platform::SdlSceneRenderer whole(renderer);
        whole.draw(list);
        const auto fresh = platform::readRendererPixels(renderer, w, h, 0, 0, w, h);
        ++checked;
        differing += !drawn || !fresh || drawn->rgba != fresh->rgba;
    }

    void resize(int w, int h) override { scene.resize(w, h); }
    void dispatch(const platform::FrameInput& in) override { scene.dispatch(in); }
    void advance(double dt) override { scene.advance(dt); }
    void endFrame() override { scene.endFrame(); }
    bool draw(SDL_Renderer* renderer, bool redraw) override {
        const bool drew = scene.draw(renderer, redraw || alwaysDraw);
        if (run.phase == Run::Phase::Measuring) {
            ++run.frames;
            run.drawn += drew;
            if (check && drew) compareWithWhole(renderer);
        } else if (run.phase == Run::Phase::Counting) {
            scene.buildRenderList(list);
            const bool twinDrew = twin.draw(list, drew && alwaysDraw);
            // The twin's first two frames make the choices the window's renderer made long before.
            if (++countingFrames > 2) {
                if (drew && twinDrew) run.screens += double(twin.pixelsCovered()) / (1280.0 * 720.0);
                run.quads = list.quadCount();
                ++run.counted;
            }
        }
        return drew;
    }
};

// The root, with a screen set up once the game has started; dialogs that pop up are answered while the
// screen settles.
struct BenchApp : platform::HostApp {
    platform::HostApp& inner;
    platform::SdlHost& host;
    Run& run;
    std::function<void()> setUp;
    int frameNo = 0;
    BenchApp(platform::HostApp& a, platform::SdlHost& h, Run& r) : inner(a), host(h), run(r) {}

    void start() override { inner.start(); }
    void pause(bool p) override { inner.pause(p); }
    void focus(bool f) override { inner.focus(f); }
    void resized(int w, int h) override { inner.resized(w, h); }
    void frame() override {
        inner.frame();
        if (++frameNo == 2 && setUp) setUp();
        if (run.phase == Run::Phase::Settling)
            if (RVDialog* d = RVDialogQueue::currentDialog()) d->button1Clicked(nullptr);
        run.advancePhase();
        if (run.phase == Run::Phase::Done) host.quit();
    }
};

std::function<void()> screenSetUp(const std::string& screen, RVGame& game) {
    if (screen == "station")
        return [&game] {
            const auto train = RVPlayer::trains().front();
            game.GoToPage(RVPageType::StationPage, RVPageParams::ofCity(train->trip->endCityID));
        };
    if (screen == "train")
        return [] {
            auto train = RVPlayer::trains().front();
            HeadlessGame::sendOffAgain(*train);
            RVGame::viewTrain(train);
        };
    if (screen == "menu") return [&game] { game.gameHud->menuButton(nullptr); };
    if (screen == "options")
        return [&game] {
            game.gameHud->menuButton(nullptr);
            if (auto* menu = dynamic_cast<RVMainMenu*>(RVMenuContainer::topMenu()))
                menu->HandleMenuButton(menu->buttonAt(0));
        };
    if (screen == "map")
        return [&game] {
            for (auto& t : RVTracks::tracks()) t->unlocked = true;
            for (auto& c : RVCities::cities()) c->unlocked = true;
            HeadlessGame::trainsUnderWay(50, 60);
            game.gameHud->mapButton(nullptr);
        };
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    const std::string screen = argc > 1 ? argv[1] : "";
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (screen.empty() || screen.rfind("--", 0) == 0 || (driver && std::strcmp(driver, "x11") != 0) ||
        !std::getenv("DISPLAY")) {
        std::puts("bench_window_frames measures a real window: run scripts/bench-window");
        return 0;
    }
    Run run;
    if (argc > 2) run.measureSeconds = std::max(1.0, std::atof(argv[2]));
    const bool check = argc > 3 && std::strcmp(argv[3], "check") == 0;

    platform::testing::TestServices services;
    platform::SystemClock clock;
    platform::services().clock = &clock;  // the game's time runs as the window's does
    platform::Scene scene;
    platform::SdlHost host(clock);
    if (!host.open(1280, 720)) {
        std::fprintf(stderr, "cannot open a window: %s\n", host.error().c_str());
        return 1;
    }
    const bool yardstick = screen == "picture";
    CountingStage stage(scene, run, yardstick);
    stage.check = check;
    if (yardstick) {
        platform::Image picture;
        picture.width = 1280;
        picture.height = 720;
        picture.rgba.resize(size_t(picture.width) * picture.height * 4);
        for (size_t i = 0; i < picture.rgba.size(); ++i)
            picture.rgba[i] = (i % 4 == 3) ? 255 : uint8_t(i * 7 / 5);
        auto sprite = std::make_shared<platform::Sprite>(
            platform::TextureCache::instance().addImage("yardstick", picture));
        scene.mainStage().addChild(sprite);
        platform::testing::IdleApp idle;
        BenchApp app(idle, host, run);
        host.run(app, &stage);
    } else {
        resetGameState();
        services.prefs.setInt("KWAdManager_AdsOffered", 1);
        services.prefs.setString(
            RVPlayer::SaveKey,
            HeadlessGame::pastTutorialBlock(services.resources.text("Text/defblock").value_or(""), 5, 42));
        RVGame game;
        BenchApp app(game, host, run);
        app.setUp = screenSetUp(screen, game);
        if (!app.setUp) {
            std::fprintf(stderr, "unknown screen %s\n", screen.c_str());
            return 2;
        }
        host.run(app, &stage);
    }
    if (host.renderer()) scene.forgetRenderer(host.renderer());
    const double wall = std::chrono::duration<double>(run.measureTo - run.measureFrom).count();
    if (wall <= 0) return 1;
    std::printf("%-8s cpu %6.1f %%  frames %5.1f/s  drawn %5.1f/s  screens/frame %.2f  quads %d\n",
                screen.c_str(), 100 * (run.cpuTo - run.cpuFrom) / wall, run.frames / wall, run.drawn / wall,
                run.counted ? run.screens / run.counted : 0.0, run.quads);
    if (check)
        std::printf("%-8s %d frames checked, %d differ from the whole list drawn afresh\n", screen.c_str(),
                    stage.checked, stage.differing);
    return 0;
}
