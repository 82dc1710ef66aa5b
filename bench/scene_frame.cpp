// CPU cost of one frame of a busy scene: 2,000 sprites, 50 labels and a 200-point polyline.
// Run: cmake --preset bench && cmake --build --preset bench && build/bench/bench/bench_scene_frame
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/Image.h"
#include "platform/scene/Font.h"
#include "platform/scene/Label.h"
#include "platform/scene/QuadBatch.h"
#include "platform/scene/RenderList.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Screenshot.h"
#include "platform/scene/Sprite.h"

using namespace platform;

namespace {

// An atlas of 16 elements of 16 x 16 and a glyph page, made in code so no files are needed.
void makeAssets() {
    Image sheet;
    sheet.width = 256;
    sheet.height = 64;
    // Four bytes per pixel, all 255: an opaque white sheet of 65,536 bytes.
    sheet.rgba.assign(size_t(sheet.width) * sheet.height * 4, 255);
    auto tex = std::make_shared<const Texture>(std::move(sheet), "bench");
    std::vector<AtlasElement> elements;
    for (int i = 0; i < 16; ++i) {
        AtlasElement e;
        e.name = "e" + std::to_string(i);
        e.texture = tex;
        // The sixteen elements fill the top 16 rows side by side, from x = 0 to x = 240.
        e.frameX = float(i * 16);
        e.frameW = e.frameH = e.sourceW = e.sourceH = 16;
        elements.push_back(e);
    }
    AtlasElement page;
    page.name = "glyphs";
    page.texture = tex;
    // The glyph page takes the 48 rows below the elements, so both share one texture.
    page.frameY = 16;
    page.frameW = page.sourceW = 256;
    page.frameH = page.sourceH = 48;
    elements.push_back(page);
    TextureCache::instance().addAtlas("bench", tex, elements);

    std::string fnt = "common lineHeight=8 base=6\n";
    for (int c = 32; c < 127; ++c) {
        int i = c - 32;
        // Glyphs sit in 8 x 8 cells, 32 to a row: "A" is 65, so i = 33 gives x = 8, y = 8. The 95
        // characters need three rows, 24 of the page's 48 pixels.
        fnt += "char id=" + std::to_string(c) + " x=" + std::to_string((i % 32) * 8) +
               " y=" + std::to_string((i / 32) * 8) + " width=5 height=7 xoffset=0 yoffset=1 xadvance=6\n";
    }
    // Looks up the glyph page by name, so the atlas must already be in the cache.
    Fonts::instance().add("bench", *Font::parse(fnt, TextureCache::instance().element("glyphs")));

    Image line;
    line.width = 1;
    line.height = 4;
    line.rgba.assign(16, 255);
    TextureCache::instance().addImage("line", std::move(line));
}

struct BusyScene {
    Scene scene;
    std::vector<SpritePtr> sprites;
    // Mover counts through a pointer to this field, which is declared before it and so is
    // destroyed after it.
    int frameWork = 0;

    struct Mover : Container {
        int* counter;
        explicit Mover(int* c) : counter(c) {}
        void HandleUpdate() {
            ++*counter;
            setRotation(rotation() + 1);
        }
    };
    std::shared_ptr<Mover> mover;

    BusyScene() {
        scene.resize(1280, 720);
        scene.screen().setDisplayScale(2);
        // Has to run before the sprites, labels and line are made, since they refer to its
        // elements, font and image by name.
        makeAssets();
        Stage& st = scene.mainStage();
        mover = st.addChild(std::make_shared<Mover>(&frameWork));
        scene.SignalEnterFrame.add(mover.get(), &Mover::HandleUpdate);
        for (int i = 0; i < 2000; ++i) {
            auto s = std::make_shared<Sprite>("e" + std::to_string(i % 16));
            // A grid of 50 columns and 40 rows, from (-150, -80) to (144, 76).
            s->setPosition(float(i % 50) * 6 - 150, float(i / 50) * 4 - 80);
            s->setRotation(float(i % 7) * 10);
            // Every fourth sprite, 500 in all, hangs under the mover and so inherits a rotation
            // that changes with each update; the other 1,500 sit directly on the stage.
            sprites.push_back(i % 4 == 0 ? mover->addChild(s) : st.addChild(s));
        }
        for (int i = 0; i < 50; ++i) {
            auto l = st.addChild(std::make_shared<Label>("bench", "TRAIN " + std::to_string(i) + " ARRIVES"));
            l->setPosition(float(i % 5) * 60 - 120, float(i / 5) * 12 - 60);
        }
        auto line = st.addChild(std::make_shared<PolylineSprite>("line"));
        line->addBorder(Color{0, 0, 0, 1}, 1);
        std::vector<Vec2> pts;
        // The x values run from -150 to 148.5 while the sine covers 19.9 radians, a little over
        // three waves.
        for (int i = 0; i < 200; ++i) pts.push_back({float(i) * 1.5f - 150, 40 * std::sin(float(i) * 0.1f)});
        line->setPoints(pts);
        // A tween on every tenth sprite, restarted as they end.
        for (size_t i = 0; i < sprites.size(); i += 10) {
            // Steps of ten over 2,000 sprites give 200 chains; ping-pong repeats keep them running
            // however many passes the library chooses.
            auto chain = scene.tweens().chain();
            chain->then(sprites[i].get(), TweenProperty::Alpha, 0.2f, 0.5f)
                .repeat(TweenChain::Repeat::PingPong)
                .start();
        }
    }
    // The texture and font caches are shared by the whole process, so they are emptied for the
    // next BusyScene, which adds the same names again. The stage is cleared first, but the mover
    // and the sprite vector still hold their objects until the members are destroyed after this
    // body.
    ~BusyScene() {
        scene.mainStage().removeAllChildren();
        scene.endFrame();
        TextureCache::instance().clear();
        Fonts::instance().clear();
    }
};

// Times the update alone, with no render list built; each pass moves the scene on by a sixtieth of
// a second.
void BM_SceneUpdate(benchmark::State& state) {
    BusyScene s;
    for (auto _ : state) {
        s.scene.advance(1.0 / 60);
        s.scene.endFrame();
    }
    state.counters["tweens"] = double(s.scene.tweens().runningCount());
}
BENCHMARK(BM_SceneUpdate);

void BM_SceneBuildVertices(benchmark::State& state) {
    BusyScene s;
    // One list serves all passes and is filled again each time, so constructing it stays out of
    // the figure.
    RenderList list;
    for (auto _ : state) {
        // The scene is not advanced here, so each pass builds from the same state.
        s.scene.buildRenderList(list);
        benchmark::DoNotOptimize(list.vertices().data());
    }
    state.counters["batches"] = double(list.batches().size());
    state.counters["quads"] = double(list.quadCount());
}
BENCHMARK(BM_SceneBuildVertices);

// Update and vertex building together; the list is built after the advance, so it shows the new
// state, and before endFrame closes the frame.
void BM_SceneFrame(benchmark::State& state) {
    BusyScene s;
    RenderList list;
    for (auto _ : state) {
        s.scene.advance(1.0 / 60);
        s.scene.buildRenderList(list);
        s.scene.endFrame();
        benchmark::DoNotOptimize(list.vertices().data());
    }
    state.counters["batches"] = double(list.batches().size());
}
BENCHMARK(BM_SceneFrame);

// Drawing on the software renderer as the headless host does (includes making the surface).
void BM_SceneSoftwareDraw(benchmark::State& state) {
    BusyScene s;
    for (auto _ : state) {
        auto img = renderToImage(s.scene, 640, 360);
        benchmark::DoNotOptimize(img);
    }
}
BENCHMARK(BM_SceneSoftwareDraw)->Unit(benchmark::kMillisecond);

}  // namespace

// Defines main, which runs the benchmarks registered by the static objects behind the BENCHMARK
// lines; a program can hold just one.
BENCHMARK_MAIN();
