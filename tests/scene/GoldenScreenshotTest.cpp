// A small scene drawn on the software renderer must match a stored picture byte for byte.
// When the drawing changes on purpose, regenerate the picture and look at it before committing:
//   RV_REGENERATE_GOLDEN=1 SDL_VIDEODRIVER=dummy build/asan/test_scene --gtest_filter='GoldenScreenshot*'
// On a mismatch the drawn picture is left in the build folder as golden_scene_actual.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/Image.h"
#include "platform/scene/Font.h"
#include "platform/scene/Label.h"
#include "platform/scene/QuadBatch.h"
#include "platform/scene/RenderList.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Screenshot.h"
#include "platform/scene/SdlSceneRenderer.h"
#include "platform/scene/Sprite.h"
#include "platform/testing/HeadlessHost.h"
#include "platform/testing/SceneFixture.h"
#include "platform/testing/TestDrawing.h"
#include "platform/testing/TestServices.h"

using namespace platform;

namespace {

const char* kGolden = RV_TEST_DIR "/fixtures/golden_scene.png";

void buildScene(Scene& scene) {
    Stage& st = scene.mainStage();
    // Points: 48 x 32, origin at the centre, y up.
    auto bg = st.addChild(std::make_shared<RepeatingSprite>("tile", 4, 4));
    bg->setSize(48, 8);
    bg->setAnchor(0.5f, 0);
    bg->setY(-16);
    bg->setScrollX(1);

    auto box = st.addChild(std::make_shared<NineSliceSprite>("frame9", 20, 12, 2, 2, 2, 2));
    box->setPosition(-12, 8);

    auto plain = st.addChild(std::make_shared<Sprite>("block"));
    plain->setPosition(8, 10);
    auto turned = st.addChild(std::make_shared<Sprite>("block"));
    turned->setPosition(18, 10);
    turned->setRotation(90);
    auto mirrored = st.addChild(std::make_shared<Sprite>("block"));
    mirrored->setPosition(8, 0);
    mirrored->setScaleX(-1);
    auto tinted = st.addChild(std::make_shared<Sprite>("block"));
    tinted->setPosition(18, 0);
    tinted->setColor(Color::bytes(255, 128, 0));
    tinted->setAlpha(0.5f);
    auto rot = st.addChild(std::make_shared<Sprite>("rot"));
    rot->setPosition(-21, -4);
    auto trimmed = st.addChild(std::make_shared<Sprite>("trimmed"));
    trimmed->setPosition(-16, -4);

    auto line = st.addChild(std::make_shared<PolylineSprite>("line"));
    line->setLineColor(Color::bytes(250, 220, 60));
    line->setThickness(1);
    line->addBorder(Color{0, 0, 0, 1}, 1);
    line->setPoints({{-12, -12}, {-4, -6}, {4, -12}, {12, -8}});

    // The upper stage draws over the main one.
    auto top = std::make_shared<Stage>("dialog");
    scene.insertStage(top, 2);
    auto label = top->addChild(std::make_shared<Label>("fixture", "HI AB\n!"));
    label->setPosition(-12, 8);
    label->setColor(Color::bytes(200, 30, 30));
    auto strip = top->addChild(std::make_shared<Sprite>("Images/strip"));
    strip->setPosition(0, -2);
    strip->setScale(2);
}

std::optional<std::vector<uint8_t>> readFile(const char* path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return std::nullopt;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

TEST(GoldenScreenshot, SmallSceneMatchesByteForByte) {
    platform::testing::TestServices services(RV_TEST_DIR "/fixtures");
    platform::testing::SceneFixture fx(192, 128, 4);
    ASSERT_TRUE(TextureCache::instance().loadAtlas("Atlases/fixture"));
    ASSERT_TRUE(Fonts::instance().load("fixture", "glyphs", "Atlases/fixturefont"));
    buildScene(fx.scene());

    auto drawn = renderToImage(fx.scene(), 192, 128);
    ASSERT_TRUE(drawn);
    // The same scene drawn twice gives the same bytes.
    auto again = renderToImage(fx.scene(), 192, 128);
    ASSERT_TRUE(again);
    EXPECT_EQ(drawn->rgba, again->rgba);

    if (std::getenv("RV_REGENERATE_GOLDEN")) {
        ASSERT_TRUE(writePng(kGolden, *drawn));
        GTEST_SKIP() << "regenerated " << kGolden;
    }
    auto bytes = readFile(kGolden);
    ASSERT_TRUE(bytes) << "missing " << kGolden;
    auto golden = decodePng(*bytes);
    ASSERT_TRUE(golden);
    ASSERT_EQ(golden->width, drawn->width);
    ASSERT_EQ(golden->height, drawn->height);
    bool same = golden->rgba == drawn->rgba;
    if (!same) writePng(RV_BINARY_DIR "/golden_scene_actual.png", *drawn);
    EXPECT_TRUE(same) << "see " RV_BINARY_DIR "/golden_scene_actual.png";
}

// Mirrored, upside-down and half-turned sprites must land on whole texels, and a translucent quad must
// not be blended twice along the diagonal its two triangles share.
TEST(SoftwareDrawing, TransformedSpritesLandOnExactPixels) {
    platform::testing::TestServices services(RV_TEST_DIR "/fixtures");
    struct Case {
        float scaleX, scaleY, rotation;
        char topLeft, topRight, bottomLeft, bottomRight;  // quadrant colours seen
    };
    const Case cases[] = {
        {1, 1, 0, 'R', 'G', 'B', 'W'},
        {-1, 1, 0, 'G', 'R', 'W', 'B'},
        {1, -1, 0, 'B', 'W', 'R', 'G'},
        {1, 1, 180, 'W', 'B', 'G', 'R'},
    };
    auto colour = [](const uint8_t* p) {
        if (p[0] == 220 && p[1] == 40) return 'R';
        if (p[0] == 40 && p[1] == 200) return 'G';
        if (p[0] == 50 && p[2] == 230) return 'B';
        if (p[0] == 255 && p[1] == 255) return 'W';
        return '?';
    };
    for (const Case& c : cases) {
        platform::testing::SceneFixture fx(20, 20, 2);
        ASSERT_TRUE(TextureCache::instance().loadAtlas("Atlases/fixture"));
        auto s = fx.stage().addChild(std::make_shared<Sprite>("block"));  // 8 x 8 points: pixels 2..17
        s->setScaleX(c.scaleX);
        s->setScaleY(c.scaleY);
        s->setRotation(c.rotation);
        auto img = renderToImage(fx.scene(), 20, 20);
        ASSERT_TRUE(img);
        // Each quadrant is exactly 8 x 8 pixels: check its corners on both sides of every boundary.
        auto at = [&](int x, int y) { return colour(&img->rgba[(size_t(y) * 20 + size_t(x)) * 4]); };
        for (int y : {2, 9}) {
            for (int x : {2, 9})
                EXPECT_EQ(at(x, y), c.topLeft) << c.scaleX << " " << c.rotation << " " << x << "," << y;
            for (int x : {10, 17}) EXPECT_EQ(at(x, y), c.topRight) << c.scaleX << " " << c.rotation;
        }
        for (int y : {10, 17}) {
            for (int x : {2, 9}) EXPECT_EQ(at(x, y), c.bottomLeft) << c.scaleX << " " << c.rotation;
            for (int x : {10, 17}) EXPECT_EQ(at(x, y), c.bottomRight) << c.scaleX << " " << c.rotation;
        }
        EXPECT_EQ(img->rgba[(size_t(1) * 20 + 1) * 4], 0);  // outside stays the cleared black
    }

    platform::testing::SceneFixture fx(20, 20, 2);
    ASSERT_TRUE(TextureCache::instance().loadAtlas("Atlases/fixture"));
    auto s = fx.stage().addChild(std::make_shared<Sprite>("block"));
    s->setAlpha(0.5f);
    auto img = renderToImage(fx.scene(), 20, 20);
    ASSERT_TRUE(img);
    // The white quadrant (bottom right) is one colour, diagonal included: (255 * 128 + 127) / 255.
    for (int y = 10; y < 18; ++y)
        for (int x = 10; x < 18; ++x)
            EXPECT_EQ(img->rgba[(size_t(y) * 20 + size_t(x)) * 4], 128) << x << "," << y;
}

// A window's renderer draws through SDL_RenderGeometry: the same list sent that way to SDL's software
// renderer must put colours, tints and pictures in the right places (edges aside, which SDL places loosely).
TEST(SoftwareDrawing, GeometryPathDrawsTheSameScene) {
    platform::testing::TestServices services(RV_TEST_DIR "/fixtures");
    platform::testing::SceneFixture fx(40, 40, 2);
    ASSERT_TRUE(TextureCache::instance().loadAtlas("Atlases/fixture"));
    auto plain = fx.stage().addChild(std::make_shared<Sprite>("block"));
    plain->setPosition(-5, 0);
    auto tinted = fx.stage().addChild(std::make_shared<Sprite>("block"));
    tinted->setPosition(5, 0);
    tinted->setColor(Color::bytes(255, 0, 0));
    auto cpu = renderToImage(fx.scene(), 40, 40);
    fx.scene().setCpuDrawingOnSoftware(false);
    auto sdl = renderToImage(fx.scene(), 40, 40);
    ASSERT_TRUE(cpu && sdl);
    // Quadrant centres: the plain block's four colours, then the tinted block's (white became red).
    for (Vec2 p : {Vec2{-7, 2}, Vec2{-3, 2}, Vec2{-7, -2}, Vec2{-3, -2}, Vec2{3, -2}, Vec2{7, 2}}) {
        Vec2 px = fx.scene().screen().stageToPixel(p);
        size_t i = (size_t(px.y) * 40 + size_t(px.x)) * 4;
        for (int k = 0; k < 4; ++k) EXPECT_EQ(sdl->rgba[i + k], cpu->rgba[i + k]) << p.x << "," << p.y;
    }
    size_t white = (size_t(fx.scene().screen().stageToPixel({7, -2}).y) * 40 +
                    size_t(fx.scene().screen().stageToPixel({7, -2}).x)) *
                   4;
    EXPECT_EQ(sdl->rgba[white], 255);
    EXPECT_EQ(sdl->rgba[white + 1], 0);  // tinted red
}

// The headless host draws every frame on one software renderer: a still frame must keep its picture, a
// changed one must show the change, and both must be what a one-off capture draws.
TEST(SoftwareDrawing, HeadlessFramesShowEveryChange) {
    struct IdleApp : HostApp {
        void start() override {}
        void frame() override {}
        void pause(bool) override {}
        void focus(bool) override {}
    } app;
    platform::testing::TestServices services(RV_TEST_DIR "/fixtures");
    platform::testing::SceneFixture fx(40, 40, 2);
    ASSERT_TRUE(TextureCache::instance().loadAtlas("Atlases/fixture"));
    platform::testing::HeadlessHost host(services.clock, 40, 40);
    host.start(app, &fx.scene());
    auto s = fx.stage().addChild(std::make_shared<Sprite>("block"));
    host.step();
    auto first = host.screenshot();
    host.step();
    auto still = host.screenshot();
    ASSERT_TRUE(first && still);
    EXPECT_EQ(first->rgba, still->rgba);
    auto direct = renderToImage(fx.scene(), 40, 40);
    ASSERT_TRUE(direct);
    EXPECT_EQ(direct->rgba, first->rgba);

    s->setX(3);
    host.step();
    auto moved = host.screenshot();
    ASSERT_TRUE(moved);
    EXPECT_NE(moved->rgba, first->rgba);
    EXPECT_EQ(renderToImage(fx.scene(), 40, 40)->rgba, moved->rgba);
}

// A picture equal to the last one is not drawn again, on the CPU path and on the geometry path a window
// takes: what the target shows stays until the scene changes, a redraw is asked for (the window lost its
// picture) or the frame is to be read back.
// The fixture's atlas in a scene the headless host runs, drawn on the CPU or through SDL's geometry.
struct HostedScene {
    platform::testing::TestServices services{RV_TEST_DIR "/fixtures"};
    platform::testing::SceneFixture fx;
    platform::testing::IdleApp app;
    platform::testing::HeadlessHost host;
    HostedScene(int w, int h, bool cpu) : fx(w, h, 2), host(services.clock, w, h) {
        EXPECT_TRUE(TextureCache::instance().loadAtlas("Atlases/fixture"));
        fx.scene().setCpuDrawingOnSoftware(cpu);
        host.start(app, &fx.scene());
    }
    // Whether the host's last frame shows what every quad of the scene, nothing left out or cut, draws on
    // a fresh renderer of the same size.
    bool showsTheWholeScene(platform::testing::HeadlessHost& fresh, bool cpu) {
        RenderList all;
        all.reset(fx.scene().screen().viewMatrix());
        fx.stage().renderTree(all, Matrix{}, 1);
        SdlSceneRenderer whole(fresh.renderer(), cpu);
        whole.draw(all);
        const auto a = host.screenshot(), b = fresh.screenshot();
        return a && b && a->rgba == b->rgba;
    }
};

TEST(SoftwareDrawing, AStillPictureIsNotDrawnAgain) {
    for (bool cpu : {true, false}) {
        SCOPED_TRACE(cpu ? "drawn on the CPU" : "drawn through SDL's geometry");
        HostedScene hs(40, 40, cpu);
        auto& fx = hs.fx;
        auto& host = hs.host;
        auto s = fx.stage().addChild(std::make_shared<Sprite>("block"));
        host.step();
        const auto picture = host.screenshot();
        ASSERT_TRUE(picture);
        // Paint over the target behind the renderer's back: what is drawn next shows.
        auto paintOver = [&] { platform::testing::clearScreen(host.renderer(), 200, 0, 0); };
        auto painted = [&] {
            const auto img = host.screenshot();
            return img && img->rgba[0] == 200 && img->rgba[1] == 0 && img->rgba[2] == 0;
        };

        paintOver();
        host.step(2);
        EXPECT_TRUE(painted()) << "a still picture was drawn again";
        host.requestRedraw();
        host.step();
        EXPECT_EQ(host.screenshot()->rgba, picture->rgba);

        paintOver();
        std::optional<Image> captured;
        host.atEndOfFrame([&] { captured = host.screenshot(); });
        host.step();
        ASSERT_TRUE(captured);
        EXPECT_EQ(captured->rgba, picture->rgba);

        paintOver();
        s->setX(3);
        host.step();
        EXPECT_FALSE(painted());
        EXPECT_NE(host.screenshot()->rgba, picture->rgba);
    }
}

// When only small parts change, only boxes around them are drawn again on a kept canvas: every frame must
// still be what a renderer drawing the whole list shows, turned and upright quads cut by the boxes alike,
// and a change that spans the window draws the whole list again.
TEST(SoftwareDrawing, OnlyTheBoxesThatChangedAreDrawnAgain) {
    for (bool cpu : {true, false}) {
        SCOPED_TRACE(cpu ? "drawn on the CPU" : "drawn through SDL's geometry");
        HostedScene hs(96, 80, cpu);
        auto& fx = hs.fx;
        auto& host = hs.host;
        platform::testing::HeadlessHost fresh(hs.services.clock, 96, 80);
        auto ground = fx.stage().addChild(std::make_shared<Sprite>("block"));
        ground->setScale(6);
        auto haze = fx.stage().addChild(std::make_shared<Sprite>("block"));
        haze->setScale(7.5f);
        haze->setRotation(30);  // drawn as triangles, cut by every box
        haze->setAlpha(0.5f);
        auto walker = fx.stage().addChild(std::make_shared<Sprite>("block"));
        auto turned = fx.stage().addChild(std::make_shared<Sprite>("block"));
        turned->setRotation(30);
        turned->setAlpha(0.75f);
        auto same = [&] {
            RenderList list;
            fx.scene().buildRenderList(list);
            SdlSceneRenderer whole(fresh.renderer(), cpu);
            whole.draw(list);
            const auto a = host.screenshot(), b = fresh.screenshot();
            return a && b && a->rgba == b->rgba;
        };
        std::vector<int> boxes;
        for (int i = 0; i < 6; ++i) {
            walker->setPosition(float(i) * 1.25f - 16, float(i) * 0.5f);
            turned->setPosition(15 - float(i) * 0.75f, -6);
            host.step();
            EXPECT_TRUE(same()) << "frame " << i;
            boxes.push_back(fx.scene().lastBoxesDrawn());
        }
        // The first frame has none before it; the second draws the whole list on the canvas.
        EXPECT_EQ(boxes, (std::vector<int>{0, 0, 2, 2, 2, 2}));
        haze->setAlpha(0.25f);
        host.step();
        EXPECT_TRUE(same());
        EXPECT_EQ(fx.scene().lastBoxesDrawn(), 0);
    }
}

// Quads cut to their clips draw what the whole scene draws, with nothing left out or cut, on the CPU and
// through SDL's geometry, whole and in boxes on the kept canvas.
TEST(SoftwareDrawing, CutQuadsDrawWhatTheWholeSceneDraws) {
    Image colour;
    colour.width = colour.height = 1;
    colour.rgba = {90, 160, 220, 255};
    Image band = colour;  // a see-through texel over an opaque one
    band.height = 2;
    band.rgba = {0, 0, 0, 0, 40, 200, 90, 255};
    for (bool cpu : {true, false}) {
        SCOPED_TRACE(cpu ? "drawn on the CPU" : "drawn through SDL's geometry");
        HostedScene hs(160, 120, cpu);
        auto& fx = hs.fx;
        TextureCache::instance().addImage("colour", colour);
        TextureCache::instance().addImage("band", band);
        platform::testing::HeadlessHost fresh(hs.services.clock, 160, 120);
        // Layers over the whole window, so that boxes pay even around the cover's move.
        for (int layer = 0; layer < 4; ++layer) {
            auto back = fx.stage().addChild(std::make_shared<Sprite>("colour"));
            back->setScale(80);
            back->setAlpha(layer == 0 ? 1 : 0.5f);
        }
        auto under = fx.stage().addChild(std::make_shared<Sprite>("colour"));
        under->setScale(40);
        under->setAlpha(0.8f);
        auto hidden = fx.stage().addChild(std::make_shared<Sprite>("block"));
        hidden->setScale(0.5f);
        auto cover = fx.stage().addChild(std::make_shared<Sprite>("band"));
        cover->setScaleX(40);  // as wide as the quad under it; its opaque half holds rows 60..100
        cover->setScaleY(20);
        auto walker = fx.stage().addChild(std::make_shared<Sprite>("block"));
        walker->setScale(0.5f);
        std::vector<int> boxes;
        for (int i = 0; i < 6; ++i) {
            walker->setPosition(float(i) - 6, 6);
            hidden->setPosition(float(i) - 3, -3);  // under the opaque half all the time
            if (i == 4) cover->setY(-1);            // the quad under it shows two rows more
            hs.host.step();
            RenderList cut;
            fx.scene().buildRenderList(cut);
            // The quad under the cover (the one drawn at 0.8) is cut to the rows above its opaque half.
            std::vector<PixelBox> underClips;
            for (int q = 0; q < cut.quadCount(); ++q)
                if (cut.vertices()[size_t(q) * 4].a == 204) underClips.push_back(cut.clips()[size_t(q)]);
            EXPECT_EQ(underClips, (std::vector<PixelBox>{{40, 20, 120, i < 4 ? 60 : 62}})) << "frame " << i;
            EXPECT_TRUE(hs.showsTheWholeScene(fresh, cpu)) << "frame " << i;
            boxes.push_back(fx.scene().lastBoxesDrawn());
        }
        // From the third frame on, only boxes around what moved are drawn again.
        EXPECT_EQ(std::count_if(boxes.begin() + 2, boxes.end(), [](int n) { return n > 0; }), 4)
            << ::testing::PrintToString(boxes);
    }
}

// A still quad that a moving one cuts into more boxes, or fewer, is not drawn again: how a quad is cut
// changes no pixel, so only the boxes of the one that moved are, and the quads between them in the list
// stay matched with the last frame's.
TEST(SoftwareDrawing, AStillQuadCutAnewIsNotDrawnAgain) {
    Image colour;
    colour.width = colour.height = 1;
    colour.rgba = {90, 160, 220, 255};
    for (bool cpu : {true, false}) {
        SCOPED_TRACE(cpu ? "drawn on the CPU" : "drawn through SDL's geometry");
        HostedScene hs(160, 120, cpu);  // 80 x 60 points
        auto& fx = hs.fx;
        TextureCache::instance().addImage("colour", colour);
        platform::testing::HeadlessHost fresh(hs.services.clock, 160, 120);
        for (int layer = 0; layer < 4; ++layer) {
            auto back = fx.stage().addChild(std::make_shared<Sprite>("colour"));
            back->setScale(80);
            back->setAlpha(layer == 0 ? 1 : 0.5f);
        }
        auto band =
            fx.stage().addChild(std::make_shared<Sprite>("colour"));  // rows 40..80, the window across
        band->setScaleX(80);
        band->setScaleY(20);
        band->setAlpha(0.8f);
        for (float x : {-30.f, 30.f})
            for (float y : {-25.f, 25.f}) {
                auto corner = fx.stage().addChild(std::make_shared<Sprite>("colour"));
                corner->setScale(6);
                corner->setPosition(x, y);
                corner->setAlpha(0.75f);
            }
        auto walker = fx.stage().addChild(std::make_shared<Sprite>("colour"));  // 48 x 20 pixels
        walker->setScaleX(24);
        walker->setScaleY(10);
        std::vector<int> boxes;
        for (int i = 0; i < 6; ++i) {
            walker->setPosition(-10, i % 2 ? 0 : 18);  // in the band's middle rows, cut round it, then above
            hs.host.step();
            EXPECT_TRUE(hs.showsTheWholeScene(fresh, cpu)) << "frame " << i;
            boxes.push_back(fx.scene().lastBoxesDrawn());
            // On the CPU: the canvas's copy and the walker's two boxes, drawn through at most the six quads
            // there; the band drawn again would add its 160 x 40 pixels in five layers.
            if (cpu && i >= 2) {
                EXPECT_LE(fx.scene().lastPixelsCovered(), uint64_t(160 * 120 + 2 * 48 * 20 * 6)) << i;
            }
        }
        EXPECT_EQ(boxes, (std::vector<int>{0, 0, 2, 2, 2, 2}));
    }
}

}  // namespace
