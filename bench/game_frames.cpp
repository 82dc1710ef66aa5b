// Whole frames of the real game on the headless host with the shipped assets: the busiest screens and a
// still one, each reporting per frame the update (input, game logic, tweens), the vertex building, the
// drawing on SDL's software renderer, the pixels covered, the texture batches and quads; and the return
// to the game after 30 days away with 50 trains under way.
// Run: scripts/bench --benchmark_filter=Frame
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "core/RVPlayer.h"
#include "core/model/RVCities.h"
#include "core/model/RVCity.h"
#include "core/model/RVTrack.h"
#include "core/model/RVTracks.h"
#include "core/model/RVTrainInfo.h"
#include "core/model/RVTrip.h"
#include "core/model/RVTripLeg.h"
#include "game/RVGame.h"
#include "menus/RVMainMenu.h"
#include "platform/DateTime.h"
#include "platform/scene/RenderList.h"
#include "platform/scene/SdlSceneRenderer.h"
#include "platform/scene/SoftwareRasterizer.h"
#include "platform/scene/Stage.h"
#include "support/HeadlessGame.h"
#include "ui/RVDialog.h"
#include "ui/RVDialogQueue.h"
#include "ui/RVMenuContainer.h"
#include "ui/RVPageType.h"
#include "views/RVHudPage.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Game : HeadlessGame {
    platform::RenderList list;

    // A level-5 railroad past the tutorial, its opening dialogs answered.
    Game() {
        start(pastTutorialBlock(services.resources.text("Text/defblock").value_or(""), 5, 42), true, 1280,
              720);
        host->setDrawing(false);
        host->step(30);
        answerDialogs();
    }

    void answerDialogs() {
        for (int i = 0; i < 20 && RVDialogQueue::currentDialog(); ++i) {
            RVDialogQueue::currentDialog()->button1Clicked(nullptr);
            host->step(12);
        }
    }

    void unlockEverything() {
        for (auto& t : RVTracks::tracks()) t->unlocked = true;
        for (auto& c : RVCities::cities()) c->unlocked = true;
    }

    // One frame as the host runs it, drawn on SDL's software renderer: the update (input, game logic,
    // tweens, end of frame), the vertex list of what can be seen, and the drawing (the comparison with the
    // last frame, the CPU rasteriser, the upload and the copy). Pixels covered per frame are in windows
    // (1280 x 720), a frame that draws nothing counting none; `everything` is what drawing every quad of
    // the last frame in full would cover, as every frame did before a frame drew only what is seen.
    void measure(benchmark::State& state, const char* name) {
        // RAILVANE_BENCH_SHOTS=DIR: a picture of each measured screen, to see what is measured.
        if (const char* dir = std::getenv("RAILVANE_BENCH_SHOTS"))
            host->saveScreenshot(std::string(dir) + "/" + name + ".png");
        platform::SdlSceneRenderer renderer(host->renderer());
        double update = 0, vertices = 0, drawing = 0, pixels = 0;
        int64_t drawn = 0, inBoxes = 0;
        for (auto _ : state) {
            const auto t0 = Clock::now();
            services.clock.advance(1.0 / 60);
            host->runFrame({}, 1.0 / 60, nullptr);
            const auto t1 = Clock::now();
            scene->buildRenderList(list);
            const auto t2 = Clock::now();
            const bool drew = renderer.draw(list);
            const auto t3 = Clock::now();
            update += std::chrono::duration<double, std::micro>(t1 - t0).count();
            vertices += std::chrono::duration<double, std::micro>(t2 - t1).count();
            drawing += std::chrono::duration<double, std::micro>(t3 - t2).count();
            if (drew) {
                ++drawn;
                pixels += double(renderer.pixelsCovered());
                inBoxes += renderer.boxesDrawn() > 0;
            }
        }
        const double n = double(state.iterations());
        state.counters["update_us"] = update / n;
        state.counters["vertex_us"] = vertices / n;
        state.counters["draw_us"] = drawing / n;
        state.counters["screens"] = pixels / n / (1280.0 * 720.0);
        state.counters["drawn"] = double(drawn) / n;
        state.counters["in_boxes"] = double(inBoxes) / n;
        platform::RenderList all;
        all.reset(scene->screen().viewMatrix());
        for (const auto& stage : scene->stages()) stage->renderTree(all, platform::Matrix{}, 1);
        platform::Image picture;
        picture.width = 1280;
        picture.height = 720;
        state.counters["everything"] = double(platform::rasterize(all, picture)) / (1280.0 * 720.0);
        state.counters["batches"] = double(list.batches().size());
        state.counters["quads"] = double(list.quadCount());
    }
};

void BM_FrameMapEverythingUnlocked(benchmark::State& state) {
    Game g;
    g.unlockEverything();
    HeadlessGame::trainsUnderWay(50, 60);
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
    const auto train = RVPlayer::trains().front();
    HeadlessGame::sendOffAgain(*train);
    RVGame::viewTrain(train);
    g.host->step(180);  // up to speed, smoke coming out
    g.measure(state, "trainview");
}
// Ten seconds of play: the smoke's puffs come and go, and what they cover with them.
BENCHMARK(BM_FrameTrainViewFullSpeed)->Unit(benchmark::kMicrosecond)->Iterations(600);

void BM_FrameMainMenu(benchmark::State& state) {
    Game g;
    g.game->gameHud->menuButton(nullptr);
    g.host->step(30);
    g.answerDialogs();  // the bank tip
    g.host->step(30);
    g.measure(state, "mainmenu");
}
BENCHMARK(BM_FrameMainMenu)->Unit(benchmark::kMicrosecond);

// A menu where nothing moves: after its first frame nothing is drawn.
void BM_FrameOptionsMenu(benchmark::State& state) {
    Game g;
    g.game->gameHud->menuButton(nullptr);
    g.host->step(3);
    if (auto* menu = dynamic_cast<RVMainMenu*>(RVMenuContainer::topMenu()))
        menu->HandleMenuButton(menu->buttonAt(0));
    g.host->step(60);
    g.measure(state, "options");
}
BENCHMARK(BM_FrameOptionsMenu)->Unit(benchmark::kMicrosecond);

// A player comes back after 30 days: the stored game has 50 trains that left before they went away.
void BM_ReturnAfter30DaysToFirstFrame(benchmark::State& state) {
    HeadlessGame g;
    g.start(std::nullopt, true, 1280, 720);
    g.host->step(1);
    HeadlessGame::trainsUnderWay(50, 0);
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
