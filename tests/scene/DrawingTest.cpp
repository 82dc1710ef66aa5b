#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "platform/scene/Font.h"
#include "platform/scene/Label.h"
#include "platform/scene/QuadBatch.h"
#include "platform/scene/RenderList.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Screenshot.h"
#include "platform/scene/SoftwareRasterizer.h"
#include "platform/scene/Sprite.h"
#include "platform/testing/SceneFixture.h"
#include "platform/testing/TestServices.h"

using namespace platform;

namespace {

class DrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(TextureCache::instance().loadAtlas("Atlases/fixture"));
        ASSERT_TRUE(Fonts::instance().load("fixture", "glyphs", "Atlases/fixturefont"));
    }
    platform::testing::TestServices services{RV_TEST_DIR "/fixtures"};
    platform::testing::SceneFixture fx;
};

void expectRect(const Rect& r, Rect e) {
    EXPECT_FLOAT_EQ(r.x, e.x);
    EXPECT_FLOAT_EQ(r.y, e.y);
    EXPECT_FLOAT_EQ(r.width, e.width);
    EXPECT_FLOAT_EQ(r.height, e.height);
}

TEST_F(DrawingTest, ElementsByNameAcrossAtlasesAndImagesByPath) {
    auto& cache = TextureCache::instance();
    auto hat = cache.element("costumes/hat");
    ASSERT_TRUE(hat);
    EXPECT_EQ(hat->width(), 4);
    EXPECT_EQ(cache.atlasOf("costumes/hat"), "Atlases/fixture");
    EXPECT_EQ(cache.element("missing"), nullptr);
    // A second atlas is searched too; the first loaded wins a clash of names.
    AtlasElement extra;
    extra.name = "block";
    extra.frameW = extra.sourceW = 1;
    AtlasElement only = extra;
    only.name = "only_in_second";
    cache.addAtlas("Atlases/second", hat->texture, {extra, only});
    EXPECT_EQ(cache.element("block")->width(), 8);
    EXPECT_TRUE(cache.element("only_in_second"));

    Sprite strip("Images/strip");  // not an element: loaded as an image by its path
    EXPECT_EQ(strip.contentWidth(), 4);
    EXPECT_EQ(strip.contentHeight(), 2);
    Sprite none("Images/absent");
    EXPECT_EQ(none.element(), nullptr);
    EXPECT_EQ(none.width(), 0);
}

TEST_F(DrawingTest, MalformedAtlasesAreRefused) {
    auto tex = TextureCache::instance().element("block")->texture;  // 32 x 16
    const char* bad[] = {
        "not json",
        R"({"frames": []})",
        R"({"frames": {"a": {"frame": {"x": 0, "y": 0, "w": 4}}}})",
        R"({"frames": {"a": {"frame": {"x": 30, "y": 0, "w": 4, "h": 4}}}})",  // past the sheet's edge
        R"({"frames": {"a": {"frame": {"x": 0, "y": 0, "w": 4, "h": 4}, "trimmed": true}}})",
    };
    for (const char* json : bad) EXPECT_FALSE(parseAtlasJson(json, tex)) << json;
    EXPECT_TRUE(parseAtlasJson(R"({"frames": {"a": {"frame": {"x": 28, "y": 0, "w": 4, "h": 4}}}})", tex));
}

TEST_F(DrawingTest, SpriteSizeIsSignedWithScaleAndAnchorsPlaceItsRectangle) {
    Sprite s("block");
    s.setScaleX(-2);
    EXPECT_FLOAT_EQ(s.width(), -16);
    EXPECT_FLOAT_EQ(s.height(), 8);
    s.setHeight(4);
    EXPECT_FLOAT_EQ(s.scaleY(), 0.5f);
    expectRect(s.textureRect(), {-4, -4, 8, 8});
    s.setAnchor(1, 0);
    expectRect(s.textureRect(), {-8, 0, 8, 8});
}

TEST_F(DrawingTest, TrimmedAndRotatedElementsDrawTheirStoredPictureInPlace) {
    auto& cache = TextureCache::instance();
    auto trimmed = cache.element("trimmed");
    EXPECT_TRUE(trimmed->trimmed());
    EXPECT_EQ(trimmed->width(), 6);  // the untrimmed size counts for layout
    Sprite t(trimmed);
    t.setAnchor(0, 0);
    RenderList list;
    list.reset(Matrix{});  // stage points as pixels, y up
    t.renderTree(list, Matrix{}, 1);
    ASSERT_EQ(list.quadCount(), 1);
    // 4 x 4 drawn one texel in from the left and one down from the top of the 6 x 6 source.
    EXPECT_EQ(list.vertices()[0].position, (Vec2{1, 5}));  // top left
    EXPECT_EQ(list.vertices()[2].position, (Vec2{5, 1}));  // bottom right

    auto rot = cache.element("rot");  // a 3 x 5 picture stored turned clockwise as 5 x 3 at (24, 0)
    EXPECT_EQ(rot->width(), 3);
    EXPECT_EQ(rot->height(), 5);
    EXPECT_EQ(rot->uvTopLeft(), (Vec2{29.f / 32, 0}));
    EXPECT_EQ(rot->uvTopRight(), (Vec2{29.f / 32, 3.f / 16}));
    EXPECT_EQ(rot->uvBottomLeft(), (Vec2{24.f / 32, 0}));
}

TEST_F(DrawingTest, NineSliceKeepsItsBordersAndShrinksThemWhenTooSmall) {
    NineSliceSprite n("frame9", 20, 10, 2, 3, 1, 2);  // insets top, right, bottom, left
    n.setAnchor(0, 0);
    auto pieces = n.pieces();
    ASSERT_EQ(pieces.size(), 9u);
    expectRect(pieces[0].local, {0, 8, 2, 2});   // top left corner: left inset wide, top inset high
    expectRect(pieces[4].local, {2, 1, 15, 7});  // the stretched middle
    expectRect(pieces[8].local, {17, 0, 3, 1});  // bottom right corner
    EXPECT_FLOAT_EQ(pieces[4].fx0, 2);
    EXPECT_FLOAT_EQ(pieces[4].fx1, 5);  // 8 texels minus the right inset
    EXPECT_FLOAT_EQ(pieces[4].fy0, 2);
    EXPECT_FLOAT_EQ(pieces[4].fy1, 7);

    // Changed while shown: the next draw uses the new size and insets.
    n.setSize(4, 10);
    n.setInsets(0, 3, 0, 5);
    pieces = n.pieces();
    ASSERT_EQ(pieces.size(), 2u);  // no top or bottom row, no middle column left
    expectRect(pieces[0].local, {0, 0, 2.5f, 10});
    expectRect(pieces[1].local, {2.5f, 0, 1.5f, 10});
}

TEST_F(DrawingTest, RepeatingSpriteTilesScrollsAndCutsItsLastTiles) {
    RepeatingSprite r("tile", 8, 8);  // a 4 x 4 picture drawn 8 x 8 per copy
    r.setSize(20, 12);
    r.setAnchor(0, 0);
    r.setScrollX(2);
    auto pieces = r.pieces();
    // Columns start at -2: [0,6] [6,14] [14,20]; rows [0,8] [8,12].
    ASSERT_EQ(pieces.size(), 6u);
    expectRect(pieces[0].local, {0, 0, 6, 8});
    EXPECT_FLOAT_EQ(pieces[0].fx0, 1);  // the first copy starts a quarter in
    EXPECT_FLOAT_EQ(pieces[0].fx1, 4);
    expectRect(pieces[2].local, {14, 0, 6, 8});
    EXPECT_FLOAT_EQ(pieces[2].fx1, 3);
    expectRect(pieces[3].local, {0, 8, 6, 4});  // the top row is cut: it shows the picture's lower half
    EXPECT_FLOAT_EQ(pieces[3].fy0, 2);
    EXPECT_FLOAT_EQ(pieces[3].fy1, 4);
    // Every texture coordinate stays inside 0..1, whatever the scroll.
    for (float scroll : {-13.f, 0.f, 7.99f, 1000.5f}) {
        r.setScrollX(scroll);
        RenderList list;
        list.reset(Matrix{});
        r.renderTree(list, Matrix{}, 1);
        for (const Vertex& v : list.vertices()) {
            EXPECT_GE(v.uv.x, 0);
            EXPECT_LE(v.uv.x, 1);
        }
        float area = 0;
        for (auto& p : r.pieces()) area += p.local.width * p.local.height;
        EXPECT_FLOAT_EQ(area, 240) << scroll;
    }
}

TEST_F(DrawingTest, LabelMetricsAreKnownAtOnceWithKerningAndLines) {
    Label l("fixture", "AB");
    // A(4) + B(4) with the pair's kerning -1.
    EXPECT_FLOAT_EQ(l.textWidth(), 7);
    EXPECT_FLOAT_EQ(l.textHeight(), 7);
    l.setText("HI\n!");
    EXPECT_EQ(l.lineCount(), 2);
    EXPECT_FLOAT_EQ(l.textWidth(), 8);
    EXPECT_FLOAT_EQ(l.textHeight(), 14);
    l.setAnchor(0, 0);
    expectRect(l.textRect(), {0, 0, 8, 14});
    l.setScale(2);
    EXPECT_FLOAT_EQ(l.width(), 16);
    // Lines are centred: "!" (2 wide) starts 3 in; glyphs hang 1 below the line's top.
    auto quads = l.glyphQuads();
    ASSERT_EQ(quads.size(), 3u);
    expectRect(quads[2].local, {3, 1, 1, 5});
    l.setAlignment(Label::Align::Left);
    expectRect(l.glyphQuads()[2].local, {0, 1, 1, 5});

    // The kerning adjustment given at load applies between every two characters.
    auto tight = Fonts::instance().load("tight", "glyphs", "Atlases/fixturefont", -1);
    ASSERT_TRUE(tight);
    Label t("tight", "HIH");
    EXPECT_FLOAT_EQ(t.textWidth(), 10);
    EXPECT_EQ(Label("tight", "").textWidth(), 0);
    EXPECT_FALSE(Fonts::instance().load("broken", "glyphs", "Atlases/fixture"));  // JSON is no font
}

TEST_F(DrawingTest, PolylineBandsBordersAndBevelJoints) {
    PolylineSprite line("line");
    line.setThickness(2);
    line.addBorder(Color{1, 0, 0, 1}, 1);
    line.moveTo({0, 0});
    line.lineTo({10, 0});
    auto& straight = line.pieces();
    // Two half bands of the line and a border band on each side, one segment each; no caps.
    ASSERT_EQ(straight.size(), 4u);
    float minY = 1e9f, maxY = -1e9f, maxX = -1e9f;
    for (auto& p : straight)
        for (Vec2 c : p.corner) {
            minY = std::min(minY, c.y);
            maxY = std::max(maxY, c.y);
            maxX = std::max(maxX, c.x);
        }
    EXPECT_FLOAT_EQ(minY, -2);
    EXPECT_FLOAT_EQ(maxY, 2);
    EXPECT_FLOAT_EQ(maxX, 10);

    // A left turn opens a gap on the right: one bevel wedge per band on that side.
    line.lineTo({10, 10});
    EXPECT_EQ(line.pieces().size(), 8u + 2u);
    line.setPoints({{0, 0}, {0, 0}});  // a single point draws nothing
    EXPECT_TRUE(line.pieces().empty());
}

TEST_F(DrawingTest, QuadBatchRewritesItsQuadsWhenDirtyOrMoved) {
    struct Batch : QuadBatch {
        int writes = 0;
        void writeQuads(const Matrix& m) override {
            ++writes;
            const Vec2 c = m.apply({0, 0});
            const Vec2 pos[4] = {c + Vec2{-1, 1}, c + Vec2{1, 1}, c + Vec2{1, -1}, c + Vec2{-1, -1}};
            const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            setQuad(0, pos, uv, Color{});
        }
    };
    auto b = fx.stage().addChild(std::make_shared<Batch>());
    b->reserve(3, TextureCache::instance().element("block")->texture);
    RenderList list;
    fx.scene().buildRenderList(list);
    EXPECT_EQ(b->writes, 1);
    EXPECT_EQ(list.quadCount(), 1);  // hidden quads are not drawn
    fx.scene().buildRenderList(list);
    EXPECT_EQ(b->writes, 1);
    b->setX(5);
    fx.scene().buildRenderList(list);
    EXPECT_EQ(b->writes, 2);
    b->markDirty();
    fx.scene().buildRenderList(list);
    EXPECT_EQ(b->writes, 3);
}

TEST_F(DrawingTest, BatchesFollowTextureChangesInDrawingOrder) {
    auto& st = fx.stage();
    // Apart, so that none hides another.
    st.addChild(std::make_shared<Sprite>("block"))->setX(-40);
    st.addChild(std::make_shared<Sprite>("tile"))->setX(-20);
    st.addChild(std::make_shared<Label>("fixture", "HI"));  // same atlas texture: same batch
    st.addChild(std::make_shared<Sprite>("Images/strip"))->setX(20);
    st.addChild(std::make_shared<Sprite>("block"))->setX(40);
    auto hidden = st.addChild(std::make_shared<Sprite>("Images/strip"));
    hidden->setVisible(false);
    RenderList list;
    fx.scene().buildRenderList(list);
    ASSERT_EQ(list.batches().size(), 3u);
    EXPECT_EQ(list.batches()[0].indexCount, 4 * 6);
    EXPECT_EQ(list.quadCount(), 6);
}

// The pixels of the list as drawn, and of the same scene with nothing left out.
// A picture readied ahead of its drawing (a first frame readied while the window's renderer is still
// being made) is made again when the window's size changed in between: the drawable can turn out larger
// than the window asked for.
TEST_F(DrawingTest, AReadiedPictureIsMadeAgainAfterAResize) {
    fx.stage().addChild(std::make_shared<Sprite>("block"))->setPosition(30, -20);
    const auto fresh = renderToImage(fx.scene(), 240, 160);
    ASSERT_TRUE(fresh);
    fx.scene().resize(480, 320);
    fx.scene().prepare();
    const auto readied = renderToImage(fx.scene(), 240, 160);  // resized, then drawn
    ASSERT_TRUE(readied);
    EXPECT_EQ(readied->rgba, fresh->rgba);
    EXPECT_NE(std::count(fresh->rgba.begin(), fresh->rgba.end(), 0), std::ptrdiff_t(fresh->rgba.size()))
        << "the block shows";
}

struct BothDrawings {
    Image seen, whole;
    RenderList list;
    explicit BothDrawings(Scene& scene) {
        const Screen& screen = scene.screen();
        scene.buildRenderList(list);
        RenderList all;
        all.reset(screen.viewMatrix());
        for (const auto& stage : scene.stages()) stage->renderTree(all, Matrix{}, 1);
        seen.width = whole.width = screen.pixelWidth();
        seen.height = whole.height = screen.pixelHeight();
        rasterize(list, seen);
        rasterize(all, whole);
    }
};

TEST(Culling, QuadsWhollyOffTheWindowAreLeftOutWithoutChangingAPixel) {
    platform::testing::TestServices services(RV_TEST_DIR "/fixtures");
    platform::testing::SceneFixture fx(40, 40, 2);  // 20 x 20 points; a block is 8 x 8 points
    ASSERT_TRUE(TextureCache::instance().loadAtlas("Atlases/fixture"));
    struct Case {
        float x, y, rotation, scaleX;
        bool kept;
    };
    // clang-format off
    const Case cases[] = {
        {0, 0, 0, 1, true},
        {-14, 0, 0, 1, false},     // its right edge on the window's left edge
        {-13.75f, 0, 0, 1, true},  // half a pixel in
        {14, 0, 0, 1, false},
        {13.75f, 3, 0, 1, true},
        {0, 14, 0, 1, false},
        {0, -14, 0, 1, false},
        {0, -13.75f, 0, -1, true},
        {-14, 0, 0, -1, false},   // mirrored
        {-16, 5, 45, 1, false},   // turned: its corner stops short of the edge
        {-15, -5, 45, 1, true},   // turned: its corner reaches in
        {20, 20, 30, 1, false},
    };
    // clang-format on
    int kept = 0;
    for (const Case& c : cases) {
        auto s = fx.stage().addChild(std::make_shared<Sprite>("block"));
        s->setPosition(c.x, c.y);
        s->setRotation(c.rotation);
        s->setScaleX(c.scaleX);
        s->setAlpha(0.75f);  // overlaps show in the pixels
        kept += c.kept;
    }
    BothDrawings d(fx.scene());
    EXPECT_EQ(d.list.quadCount(), kept);
    EXPECT_EQ(d.list.quadsOffWindow(), int(std::size(cases)) - kept);
    EXPECT_EQ(d.seen.rgba, d.whole.rgba);
    // A list that measures nodes (no window size) keeps everything.
    RenderList measuring;
    measuring.reset(fx.scene().screen().viewMatrix());
    fx.stage().renderTree(measuring, Matrix{}, 1);
    EXPECT_EQ(measuring.quadCount(), int(std::size(cases)));
}

// A line whose pieces all lie beyond one edge is passed over whole; the pieces of one that goes round the
// window are still left out one by one, and one that reaches in is drawn as before.
TEST(Culling, LinesOffTheWindowAreLeftOut) {
    platform::testing::TestServices services(RV_TEST_DIR "/fixtures");
    Image white;
    white.width = white.height = 2;
    white.rgba.assign(16, 255);
    struct Case {
        const char* what;
        std::vector<Vec2> points;
        bool drawn;
    };
    // The window is -10..10 points each way; the line and its border reach 2 points from its middle.
    const Case cases[] = {
        {"beyond the left edge", {{-12.5f, -5}, {-12.5f, 5}}, false},
        {"its border half a point in", {{-11.5f, -5}, {-11.5f, 5}}, true},
        {"round two edges", {{-13, -13}, {-13, 13}, {13, 13}}, false},
        {"beyond the bottom edge", {{5, -30}, {5, -12}}, false},
        {"across", {{-30, 0}, {30, 1}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::testing::SceneFixture fx(40, 40, 2);
        auto line = fx.stage().addChild(std::make_shared<PolylineSprite>());
        line->setLineTexture(TextureCache::instance().addImage("white", white));
        line->setThickness(2);
        line->addBorder(Color{1, 0, 0, 1}, 1);
        line->setPoints(c.points);
        line->setAlpha(0.75f);
        const int pieces = int(line->pieces().size());
        BothDrawings d(fx.scene());
        EXPECT_EQ(d.list.quadCount() > 0, c.drawn);
        EXPECT_EQ(d.list.quadsOffWindow() + d.list.quadCount(), pieces);
        EXPECT_EQ(d.seen.rgba, d.whole.rgba);
    }
}

TEST(Culling, AnOpaquePictureOverTheWholeWindowHidesWhatWasDrawnBefore) {
    platform::testing::TestServices services(RV_TEST_DIR "/fixtures");
    Image white;
    white.width = white.height = 1;
    white.rgba = {255, 255, 255, 255};
    Image speck = white;  // 2 x 2, its bottom right texel a little see-through
    speck.width = speck.height = 2;
    speck.rgba = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 254};
    struct Case {
        const char* what;
        const char* picture;
        float width, rotation, alpha, tintAlpha;
        bool opaque, shown, hides;
    };
    // The window is 20 x 20 points. Said to be opaque, a turned picture over the whole window hides what
    // is under it; an upright one hides it by its texels, said to be opaque or not.
    const Case cases[] = {
        {"covering", "white", 40, 0, 1, 1, true, true, true},
        {"exactly the window", "white", 20, 0, 1, 1, true, true, true},
        {"turned and still covering", "white", 40, 30, 1, 1, true, true, true},
        {"not said to be opaque, its texels are", "white", 40, 0, 1, 1, false, true, true},
        {"turned, not said to be opaque", "white", 40, 30, 1, 1, false, true, false},
        {"not said to be opaque, a texel see-through", "speck", 40, 0, 1, 1, false, true, false},
        {"fading", "white", 40, 0, 0.99f, 1, true, true, false},
        {"tinted see-through", "white", 40, 0, 1, 0.9f, true, true, false},
        {"a pixel short of the window, still over them", "white", 19.5f, 0, 1, 1, true, true, true},
        {"turned off the corners", "white", 20, 30, 1, 1, true, true, false},
        {"hidden", "white", 40, 0, 1, 1, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::testing::SceneFixture fx(40, 40, 2);
        ASSERT_TRUE(TextureCache::instance().loadAtlas("Atlases/fixture"));
        TextureCache::instance().addImage("white", white);
        TextureCache::instance().addImage("speck", speck);
        auto under = fx.stage().addChild(std::make_shared<Sprite>("block"));
        under->setPosition(-4, 3);
        auto group = fx.stage().addChild(std::make_shared<Container>());
        group->addChild(std::make_shared<Sprite>("block"))->setPosition(5, -2);
        auto cover = group->addChild(std::make_shared<Sprite>(c.picture));
        cover->setOpaque(c.opaque);
        cover->setVisible(c.shown);
        cover->setScale(c.width / cover->contentWidth());
        cover->setRotation(c.rotation);
        cover->setAlpha(c.alpha);
        cover->setColor({0.2f, 0.3f, 0.4f, c.tintAlpha});
        // Its own children, later siblings and higher stages are drawn over it (too small to hide anything).
        cover->addChild(std::make_shared<Sprite>("block"))->setScale(0.4f / cover->scaleX());
        fx.stage().addChild(std::make_shared<Sprite>("tile"))->setPosition(6, 6);
        auto top = std::make_shared<Stage>("top");
        fx.scene().addStage(top);
        top->addChild(std::make_shared<Sprite>("block"))->setPosition(-6, -6);

        BothDrawings d(fx.scene());
        EXPECT_EQ(d.list.quadsCovered(), c.hides ? 2 : 0);
        EXPECT_EQ(d.list.quadCount(), (c.hides ? 4 : 6) - (c.shown ? 0 : 2));
        EXPECT_EQ(d.seen.rgba, d.whole.rgba);
    }
}

// A picture from rows of alpha ('.' 0, '-' 128, '#' 255) over one colour.
Image alphaPicture(std::initializer_list<const char*> rows) {
    Image img;
    img.height = int(rows.size());
    for (const char* row : rows) {
        img.width = int(std::strlen(row));
        for (const char* c = row; *c; ++c)
            img.rgba.insert(img.rgba.end(), {200, 120, 40, uint8_t(*c == '#' ? 255 : *c == '-' ? 128 : 0)});
    }
    return img;
}

TEST(Culling, APictureKnowsWhereItIsSeeThroughAndWhereOpaque) {
    struct Case {
        const char* what;
        std::initializer_list<const char*> rows;
        PixelBox visible, opaque;
    };
    const Case cases[] = {
        {"opaque", {"####", "####", "####"}, {0, 0, 4, 3}, {0, 0, 4, 3}},
        {"wholly see-through", {"....", "....", "...."}, {}, {}},
        {"see-through rows over an opaque band", {"....", "-..-", "####"}, {0, 1, 4, 3}, {0, 2, 4, 3}},
        {"a half see-through texel breaks the band", {"....", "####", "-###"}, {0, 1, 4, 3}, {1, 1, 4, 3}},
        {"see-through columns", {".##.", ".##.", ".#.."}, {1, 0, 3, 3}, {1, 0, 3, 2}},
        {"only faint texels", {"....", ".--.", "...."}, {1, 1, 3, 2}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Image picture = alphaPicture(c.rows);
        auto e = TextureCache::instance().addImage("picture", picture);
        EXPECT_EQ(e->texelBoxes().visible, c.visible);
        EXPECT_EQ(e->texelBoxes().opaque, c.opaque);

        // The same picture stored turned clockwise in a sheet, one texel in from its left: the boxes are
        // still the picture's own.
        Image sheet;
        sheet.width = picture.height + 1;
        sheet.height = picture.width;
        sheet.rgba.assign(size_t(sheet.width) * size_t(sheet.height) * 4, 255);
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                std::memcpy(
                    &sheet.rgba[(size_t(x) * size_t(sheet.width) + size_t(1 + picture.height - 1 - y)) * 4],
                    &picture.rgba[(size_t(y) * size_t(picture.width) + size_t(x)) * 4], 4);
        AtlasElement turned;
        turned.texture = std::make_shared<const Texture>(sheet, "sheet");
        turned.frameX = 1;
        turned.frameW = turned.sourceW = float(picture.width);
        turned.frameH = turned.sourceH = float(picture.height);
        turned.rotated = true;
        EXPECT_EQ(turned.texelBoxes().visible, c.visible);
        EXPECT_EQ(turned.texelBoxes().opaque, c.opaque);
        // Moved onto the sheet's opaque column, the frame is measured again.
        turned.rotated = false;
        turned.frameX = 0;
        turned.frameW = turned.sourceW = 1;
        EXPECT_EQ(turned.texelBoxes().opaque, (PixelBox{0, 0, 1, int(turned.frameH)}));
        // A frame off the texel grid: all of it may show, none of it is known to hide.
        turned.frameX = 0.5f;
        EXPECT_EQ(turned.texelBoxes().visible, (PixelBox{0, 0, 1, int(turned.frameH)}));
        EXPECT_TRUE(turned.texelBoxes().opaque.empty());
    }
}

// An upright quad is cut to the rows and columns where its texels can show, and an earlier quad to what
// the opaque texels of later ones leave seen; the pixels stay those of the scene drawn with nothing cut.
TEST(Culling, QuadsAreCutToWhatShowsOfThem) {
    platform::testing::TestServices services(RV_TEST_DIR "/fixtures");
    Image under;
    under.width = under.height = 1;
    under.rgba = {90, 160, 220, 255};
    struct Case {
        const char* what;
        float ux, uy, usize, urotation;  // the quad under, in points
        const char* cover;
        bool repeating;
        float cy, mirror, rotation, alpha;  // the cover's height (points), mirroring, turn and alpha
        Color tint;
        std::optional<PixelBox> underClip;  // none: left out
        std::vector<PixelBox> coverClips;   // one a box it is drawn in
    };
    // The window: 40 x 40 pixels, 2 a point. The cover spans it and rows 10..30: its picture "band" has
    // a see-through top row, a faint one, then two rows opaque but for their first column.
    const Color plain{1, 1, 1, 1};
    const PixelBox window{0, 0, 40, 40}, bandShows{0, 15, 40, 30};
    const Case cases[] = {
        {"partly covered",
         0,
         0,
         10,
         0,
         "band",
         false,
         0,
         1,
         0,
         1,
         plain,
         PixelBox{10, 10, 30, 20},
         {bandShows}},
        {"covered", 2, -2.5f, 4, 0, "band", false, 0, 1, 0, 1, plain, std::nullopt, {bandShows}},
        {"tinted",
         0,
         0,
         10,
         0,
         "band",
         false,
         0,
         1,
         0,
         1,
         {0.3f, 0.6f, 0.9f, 1},
         PixelBox{10, 10, 30, 20},
         {bandShows}},
        {"faded", 0, 0, 10, 0, "band", false, 0, 1, 0, 0.98f, plain, window, {bandShows}},
        {"the cover turned", 0, 0, 10, 0, "band", false, 0, 1, 90, 1, plain, window, {window}},
        // Pixel centres on its edges: the row on the edge of its opaque rows is not taken as hidden, and it
        // is not cut at all (a centre on its edge may sample the texel beyond).
        {"half a pixel lower",
         0,
         0,
         10,
         0,
         "band",
         false,
         -0.25f,
         1,
         0,
         1,
         plain,
         PixelBox{10, 10, 30, 21},
         {window}},
        {"turned, cut all the same",
         5,
         2,
         10,
         30,
         "band",
         false,
         0,
         1,
         0,
         1,
         plain,
         PixelBox{16, 2, 40, 20},
         {bandShows}},
        // Mirrored, its see-through first column is the window's last: the window's columns from 32 on show
        // only its faint row.
        {"mirrored",
         -5,
         0,
         10,
         0,
         "band",
         false,
         0,
         -1,
         0,
         1,
         plain,
         PixelBox{0, 10, 20, 20},
         {PixelBox{0, 15, 32, 30}, PixelBox{32, 15, 40, 20}}},
        {"a texel short", -5, 0, 10, 0, "band", false, 0, 1, 0, 1, plain, window, {bandShows}},
        {"two pieces side by side",
         0,
         0,
         10,
         0,
         "ground",
         true,
         0,
         1,
         0,
         1,
         plain,
         PixelBox{10, 10, 30, 15},
         {PixelBox{0, 15, 20, 30}}},
        {"a wholly see-through cover", 0, 0, 10, 0, "clear", false, 0, 1, 0, 1, plain, window, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::testing::SceneFixture fx(40, 40, 2);
        auto& cache = TextureCache::instance();
        cache.addImage("under", under);
        cache.addImage("band", alphaPicture({"....", "----", ".###", ".###"}));
        cache.addImage("ground", alphaPicture({"....", "####", "####", "####"}));
        cache.addImage("clear", alphaPicture({"..", ".."}));
        auto u = fx.stage().addChild(std::make_shared<Sprite>("under"));
        u->setPosition(c.ux, c.uy);
        u->setScale(c.usize);
        u->setRotation(c.urotation);
        u->setAlpha(0.8f);  // what is left of it shows in the pixels
        std::shared_ptr<Node> cover;
        if (c.repeating) {
            auto r = std::make_shared<RepeatingSprite>(c.cover, 20, 10);
            r->setSize(20, 10);
            r->setScrollX(10);  // cut into two pieces at the window's middle
            r->setColor(c.tint);
            cover = r;
        } else {
            auto s = std::make_shared<Sprite>(c.cover);
            s->setScaleX(5 * c.mirror);  // 10 x 5 pixels a texel
            s->setScaleY(2.5f);
            s->setColor(c.tint);
            cover = s;
        }
        cover->setY(c.cy);
        cover->setY(c.cy);
        cover->setRotation(c.rotation);
        cover->setAlpha(c.alpha);
        fx.stage().addChild(cover);

        BothDrawings d(fx.scene());
        const auto& clips = d.list.clips();
        ASSERT_EQ(clips.size(), size_t(d.list.quadCount()));
        size_t i = 0;
        if (c.underClip) {
            ASSERT_LT(i, clips.size());
            EXPECT_EQ(clips[i++], *c.underClip);
        }
        for (const PixelBox& clip : c.coverClips) {
            ASSERT_LT(i, clips.size());
            EXPECT_EQ(clips[i++], clip);
        }
        EXPECT_EQ(d.list.quadCount(), int(i) + (c.repeating ? 1 : 0));
        EXPECT_EQ(d.list.quadsCovered(), c.underClip ? 0 : 1);
        EXPECT_EQ(d.seen.rgba, d.whole.rgba);
    }
    // Corners far beyond the window: the window lies in the picture's opaque rows, but float coordinates
    // there are too coarse to rely on, and a rasteriser samples whatever they round to. Nothing is cut.
    platform::testing::SceneFixture fx(40, 40, 2);
    TextureCache::instance().addImage("under", under);
    TextureCache::instance().addImage("ground", alphaPicture({"....", "####", "####", "####"}));
    fx.stage().addChild(std::make_shared<Sprite>("under"))->setScale(10);
    fx.stage().addChild(std::make_shared<Sprite>("ground"))->setScale(1e12f);
    BothDrawings d(fx.scene());
    EXPECT_EQ(d.list.quadCount(), 2);
    EXPECT_EQ(d.list.clips(), (std::vector<PixelBox>(2, PixelBox{0, 0, 40, 40})));
    EXPECT_EQ(d.seen.rgba, d.whole.rgba);

    // A texel of a wide sheet stretched over the window hides what is under it; a tenth of one stretched
    // so, its texture coordinate is too coarse to rely on.
    Image wide;
    wide.width = 1024;
    wide.height = 1;
    wide.rgba.assign(1024 * 4, 255);
    auto sheet = TextureCache::instance().addImage("wide", wide);
    for (float texels : {1.f, 0.1f}) {
        RenderList list;
        list.reset(Matrix{}, 40, 40);
        list.addElementQuad(Matrix{}, *sheet, {5, 5, 10, 10}, 0, 0, 1, 1, {1, 1, 1, 1});
        list.addElementQuad(Matrix{}, *sheet, {0, 0, 40, 40}, 0, 0, texels, 1, {1, 1, 1, 1});
        list.finish();
        EXPECT_EQ(list.quadCount(), texels == 1 ? 1 : 2) << texels;
    }
}

}  // namespace

// A wide quad is cut window column by column (32 pixels): each column to the rows its texels can show, and
// what its opaque texels hide there is left out of the quads under it; it is drawn once a box left.
TEST(Culling, WideQuadsAreCutColumnByColumn) {
    platform::testing::TestServices services(RV_TEST_DIR "/fixtures");
    const Image sky = alphaPicture({"#"});
    struct Case {
        const char* what;
        float x, mirror, alpha;  // the hills' place (points), mirroring and alpha
        std::vector<PixelBox> skyClips, hillsClips;
    };
    // The window: 96 x 40 pixels, 2 a point; the sky under all of it. The hills span it too, 8 x 10 pixels
    // a texel: their first four columns opaque, then a faint texel, then see-through above two opaque rows.
    const PixelBox window{0, 0, 96, 40};
    const Case cases[] = {
        {"upright", 0, 1, 1, {{32, 0, 96, 20}}, {{0, 0, 32, 40}, {32, 10, 64, 40}, {64, 20, 96, 40}}},
        {"mirrored", 0, -1, 1, {{0, 0, 64, 20}}, {{0, 20, 32, 40}, {32, 10, 64, 40}, {64, 0, 96, 40}}},
        // Half a texel to the right: the second column samples the last opaque texel column too, and the
        // first hides all of the sky's first column but its first four pixels.
        {"between texels", 2, 1, 1, {{0, 0, 4, 40}, {32, 0, 96, 20}}, {{4, 0, 64, 40}, {64, 20, 96, 40}}},
        {"fading, hides nothing", 0, 1, 0.9f, {window}, {{0, 0, 32, 40}, {32, 10, 64, 40}, {64, 20, 96, 40}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::testing::SceneFixture fx(96, 40, 2);
        auto& cache = TextureCache::instance();
        cache.addImage("sky", sky);
        cache.addImage("hills",
                       alphaPicture({"####........", "####-.......", "############", "############"}));
        auto back = fx.stage().addChild(std::make_shared<Sprite>("sky"));
        back->setScaleX(48);
        back->setScaleY(20);
        back->setAlpha(0.8f);  // what is left of it shows in the pixels
        auto hills = fx.stage().addChild(std::make_shared<Sprite>("hills"));
        hills->setX(c.x);
        hills->setScaleX(4 * c.mirror);
        hills->setScaleY(5);
        hills->setAlpha(c.alpha);

        BothDrawings d(fx.scene());
        std::vector<PixelBox> expected = c.skyClips;
        expected.insert(expected.end(), c.hillsClips.begin(), c.hillsClips.end());
        EXPECT_EQ(d.list.clips(), expected);
        EXPECT_EQ(d.list.quadCount(), int(expected.size()));
        EXPECT_EQ(d.seen.rgba, d.whole.rgba);
    }
}

namespace {

// The corners (top left, top right, bottom right, bottom left) of a square `half` pixels from its middle
// to each side, turned by `turn` degrees round the middle and mirrored when `mirror` is -1.
void turnedSquare(Vec2 middle, float half, float turn, float mirror, Vec2 (&px)[4]) {
    const Vec2 offsets[4] = {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
    const float a = turn * 0.017453292f;
    for (int k = 0; k < 4; ++k) {
        const Vec2 o{offsets[k].x * mirror, offsets[k].y};
        px[k] = {middle.x + o.x * std::cos(a) - o.y * std::sin(a),
                 middle.y + o.x * std::sin(a) + o.y * std::cos(a)};
    }
}

}  // namespace

// A turned picture drawn whole, with only see-through texels round it in its sheet, is cut to the box of
// the hull of its texels that are not wholly see-through; with anything else round it, only the parts of a
// parallelogram, or nothing to show, it is not.
TEST(Culling, TurnedPicturesAreCutToTheirTexelsThatShow) {
    // A sheet of 10 x 10 texels, the picture the 8 x 8 inside the see-through edge: a 4 x 4 block of
    // opaque texels in its middle and a faint one next to it (round: the block without its corners).
    auto sheetWith = [](bool clearAround, bool anything, bool round) {
        Image sheet;
        sheet.width = sheet.height = 10;
        sheet.rgba.assign(400, 0);
        auto texel = [&](int x, int y, uint8_t a) {
            uint8_t* t = &sheet.rgba[(size_t(y) * 10 + size_t(x)) * 4];
            t[0] = 200, t[1] = 120, t[2] = 40, t[3] = a;
        };
        for (int y = 3; y < 7 && anything; ++y)
            for (int x = 3; x < 7; ++x)
                if (!round || ((x == 3 || x == 6) != (y == 3 || y == 6)) ||
                    (x > 3 && x < 6 && y > 3 && y < 6))
                    texel(x, y, 255);
        if (anything && !round) texel(7, 3, 60);
        if (!clearAround) texel(0, 5, 255);
        return std::make_shared<const Texture>(sheet, "sheet");
    };
    const Image under = alphaPicture({"#"});
    struct Case {
        const char* what;
        bool clearAround, anything, round;
        float turn, mirror;
        Vec2 nudge;                    // of the first corner, in pixels
        std::optional<PixelBox> clip;  // none: left out
    };
    const PixelBox window{0, 0, 80, 80};
    const Case cases[] = {
        {"turned", true, true, false, 45, 1, {}, PixelBox{29, 29, 54, 51}},
        {"turned a little", true, true, false, 10, 1, {}, PixelBox{31, 31, 53, 49}},
        {"mirrored", true, true, false, 45, -1, {}, PixelBox{29, 26, 51, 51}},
        {"round, its hull's box the smaller", true, true, true, 45, 1, {}, PixelBox{31, 31, 49, 49}},
        {"a texel round it shows", false, true, false, 45, 1, {}, window},
        {"not a parallelogram", true, true, false, 45, 1, {0.5f, 0}, window},
        {"nothing to show", true, false, false, 45, 1, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AtlasElement picture;
        picture.texture = sheetWith(c.clearAround, c.anything, c.round);
        picture.frameX = picture.frameY = 1;
        picture.frameW = picture.frameH = picture.sourceW = picture.sourceH = 8;
        AtlasElement ground;
        ground.texture = std::make_shared<const Texture>(under, "under");
        ground.frameW = ground.frameH = ground.sourceW = ground.sourceH = 1;
        // 4 pixels a texel, turned round (40, 40).
        Vec2 px[4];
        turnedSquare({40, 40}, 16, c.turn, c.mirror, px);
        px[0] = {px[0].x + c.nudge.x, px[0].y + c.nudge.y};
        RenderList cut, all;
        cut.reset(Matrix{}, 80, 80);
        all.reset(Matrix{});
        for (RenderList* list : {&cut, &all}) {
            list->addElementQuad(Matrix{}, ground, {0, 0, 80, 80}, 0, 0, 1, 1, {1, 1, 1, 0.8f});
            list->addElementQuad(picture, px, {1, 1, 1, 1});
            list->finish();
        }
        ASSERT_EQ(cut.quadCount(), c.clip ? 2 : 1);
        if (c.clip) {
            EXPECT_EQ(cut.clips()[1], *c.clip);
        }
        Image seen, whole;
        seen.width = whole.width = seen.height = whole.height = 80;
        rasterize(cut, seen);
        rasterize(all, whole);
        EXPECT_EQ(seen.rgba, whole.rgba);
    }
}

// A quad under an opaque one that lies in its middle is drawn around it (the rows above and below, the
// columns beside), when that leaves out enough pixels to pay for the boxes it adds; a quad whose alpha
// rounds to nothing at every corner changes no pixel and is left out.
TEST(Culling, AQuadIsDrawnAroundAnOpaqueOneInItsMiddle) {
    AtlasElement plain;
    plain.texture = std::make_shared<const Texture>(alphaPicture({"#"}), "plain");
    plain.frameW = plain.frameH = plain.sourceW = plain.sourceH = 1;
    struct Case {
        const char* what;
        Rect cover;
        float alpha;
        std::vector<PixelBox> underClips;
    };
    const PixelBox window{0, 0, 80, 80};
    const Case cases[] = {
        {"in the middle",
         {25, 25, 30, 30},
         1,
         {{0, 0, 80, 25}, {0, 25, 25, 55}, {55, 25, 80, 55}, {0, 55, 80, 80}}},
        {"at the left edge", {0, 25, 30, 30}, 1, {{0, 0, 80, 25}, {30, 25, 80, 55}, {0, 55, 80, 80}}},
        {"across the window", {0, 25, 80, 30}, 1, {{0, 0, 80, 25}, {0, 55, 80, 80}}},
        {"too small to pay for three more boxes", {30, 30, 20, 20}, 1, {window}},
        {"see-through", {25, 25, 30, 30}, 0.9f, {window}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RenderList cut, all;
        cut.reset(Matrix{}, 80, 80);
        all.reset(Matrix{});
        for (RenderList* list : {&cut, &all}) {
            // Said to be opaque, the quad under is not cut window column by column.
            list->setOpaqueSource(true);
            list->addElementQuad(Matrix{}, plain, {0, 0, 80, 80}, 0, 0, 1, 1, {0.3f, 0.6f, 0.9f, 0.8f});
            list->setOpaqueSource(false);
            list->addElementQuad(Matrix{}, plain, c.cover, 0, 0, 1, 1, {1, 1, 1, c.alpha});
            list->finish();
        }
        ASSERT_EQ(cut.quadCount(), int(c.underClips.size()) + 1);
        const std::vector<PixelBox> under(cut.clips().begin(), cut.clips().end() - 1);
        EXPECT_EQ(under, c.underClips);
        EXPECT_EQ(cut.firstBoxes().front(), 1);
        EXPECT_EQ(std::count(cut.firstBoxes().begin(), cut.firstBoxes().end(), 1), 2);
        Image seen, whole;
        seen.width = whole.width = seen.height = whole.height = 80;
        rasterize(cut, seen);
        rasterize(all, whole);
        EXPECT_EQ(seen.rgba, whole.rgba);
    }
    for (float alpha : {0.001f, 0.003f}) {
        SCOPED_TRACE(alpha);
        RenderList cut;
        cut.reset(Matrix{}, 80, 80);
        cut.addElementQuad(Matrix{}, plain, {0, 0, 80, 80}, 0, 0, 1, 1, {1, 1, 1, 1});
        cut.addElementQuad(Matrix{}, plain, {10, 10, 20, 20}, 0, 0, 1, 1, {0, 0, 0, alpha});
        cut.finish();
        const bool shows = alpha * 255 >= 0.5f;
        EXPECT_EQ(cut.quadCount(), shows ? 2 : 1);
        EXPECT_EQ(cut.quadsCovered(), shows ? 0 : 1);
    }
}

// A round picture turned and drawn large is cut into bands of rows, each as wide as the hull of its texels
// within it: its box's corners are left out.
TEST(Culling, ARoundPictureTurnedAndDrawnLargeIsCutIntoBands) {
    // A disc 16 texels across in the middle of an 18 x 18 sheet, see-through round it.
    Image sheet;
    sheet.width = sheet.height = 18;
    sheet.rgba.assign(18 * 18 * 4, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if ((x + 0.5 - 8) * (x + 0.5 - 8) + (y + 0.5 - 8) * (y + 0.5 - 8) <= 7.5 * 7.5) {
                uint8_t* t = &sheet.rgba[(size_t(y + 1) * 18 + size_t(x + 1)) * 4];
                t[0] = 220, t[1] = 220, t[2] = 220, t[3] = 255;
            }
    AtlasElement disc;
    disc.texture = std::make_shared<const Texture>(sheet, "disc");
    disc.frameX = disc.frameY = 1;
    disc.frameW = disc.frameH = disc.sourceW = disc.sourceH = 16;
    AtlasElement ground;
    ground.texture = std::make_shared<const Texture>(alphaPicture({"#"}), "ground");
    ground.frameW = ground.frameH = ground.sourceW = ground.sourceH = 1;
    for (float turn : {30.f, 45.f}) {
        SCOPED_TRACE(turn);
        // 8 pixels a texel, turned round (100, 100), faded like a puff of smoke.
        Vec2 px[4];
        turnedSquare({100, 100}, 64, turn, 1, px);
        RenderList cut, all;
        cut.reset(Matrix{}, 200, 200);
        all.reset(Matrix{});
        for (RenderList* list : {&cut, &all}) {
            list->addElementQuad(Matrix{}, ground, {0, 0, 200, 200}, 0, 0, 1, 1, {0.3f, 0.6f, 0.9f, 1});
            list->addElementQuad(disc, px, {1, 1, 1, 0.5f});
            list->finish();
        }
        const std::vector<PixelBox> bands(cut.clips().begin() + 1, cut.clips().end());
        ASSERT_GE(bands.size(), 3u);
        // Stacked without gaps or overlaps, the widest in the middle, inside the disc's box (its texels
        // reach 64 pixels from the middle at most, 65 with the margin).
        int64_t area = 0;
        for (size_t i = 0; i < bands.size(); ++i) {
            if (i > 0) {
                EXPECT_EQ(bands[i].y0, bands[i - 1].y1);
            }
            EXPECT_TRUE((PixelBox{35, 35, 165, 165}).contains(bands[i])) << i;
            area += bands[i].area();
        }
        const PixelBox middle = bands[bands.size() / 2];
        EXPECT_GT(middle.x1 - middle.x0, bands.front().x1 - bands.front().x0);
        const int64_t box = (bands.back().y1 - bands.front().y0) * int64_t(middle.x1 - middle.x0);
        EXPECT_LT(area, box * 9 / 10);
        Image seen, whole;
        seen.width = whole.width = seen.height = whole.height = 200;
        EXPECT_LT(rasterize(cut, seen), rasterize(all, whole));
        EXPECT_EQ(seen.rgba, whole.rgba);
    }
}

TEST(FontParse, CharacterNumbersOutsideUnicodeAreRefused) {
    const std::string head = "common lineHeight=8 base=7\n";
    const std::string glyph = " x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=2\n";
    const std::string a = "char id=65" + glyph;
    // The body, and the character it defines when the font is taken.
    const std::pair<std::string, std::optional<uint32_t>> cases[] = {
        {a, 65},
        {"char id=1114111" + glyph, 0x10FFFF},
        {"char id=1114112" + glyph, std::nullopt},
        {"char id=5000000000" + glyph, std::nullopt},
        {"char id=-1" + glyph, std::nullopt},
        {a + "kerning first=65 second=66 amount=-1\n", 65},
        {a + "kerning first=5000000000 second=66 amount=-1\n", std::nullopt},
        {a + "kerning first=65 second=-2 amount=-1\n", std::nullopt},
    };
    for (const auto& [body, code] : cases) {
        auto font = Font::parse(head + body, nullptr);
        ASSERT_EQ(font.has_value(), code.has_value()) << body;
        if (font) {
            ASSERT_NE(font->glyph(*code), nullptr) << body;
            EXPECT_FLOAT_EQ(font->glyph(*code)->xadvance, 2) << body;
        }
    }
}
