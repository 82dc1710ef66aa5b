#include <gtest/gtest.h>

#include <array>

#include "platform/scene/Font.h"
#include "platform/scene/Label.h"
#include "platform/scene/Screenshot.h"
#include "platform/scene/Sprite.h"
#include "platform/testing/SceneFixture.h"
#include "platform/testing/TestServices.h"

using namespace platform;

// The game's own atlases and font, loaded the way the game starts: they must parse and agree.
TEST(GameAssets, AtlasesAndTheFontLoadAndMeasure) {
    platform::testing::TestServices services;  // the game's assets/
    platform::testing::SceneFixture fx;
    ASSERT_TRUE(TextureCache::instance().loadAtlas("Atlases/game"));
    ASSERT_TRUE(TextureCache::instance().loadAtlas("Atlases/backgrounds"));
    auto font = Fonts::instance().load("silkscreen", "silkscreen", "Atlases/silkscreen", -1);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->kerningOffset(), -1);
    Label l("silkscreen", "CONTINUE");
    EXPECT_GT(l.textWidth(), 0);
    EXPECT_EQ(l.glyphQuads().size(), 8u);
    EXPECT_TRUE(Sprite("KW_dialog_sliced").element());

    // A character outside the font is drawn as the replacement glyph, at its width, not dropped.
    const Glyph* replacement = font->glyph(Font::kReplacementCharacter);
    ASSERT_TRUE(replacement);
    EXPECT_EQ(font->glyph(0x4E2D), replacement);
    Label mixed("silkscreen", "A\u4E2DB");
    EXPECT_EQ(mixed.glyphQuads().size(), 3u);
    EXPECT_FLOAT_EQ(mixed.textWidth(), Label("silkscreen", "A\uFFFDB").textWidth());
}

// A mirrored car or engine (a train travelling left) shows its body mirrored but its lettering and
// number the right way round, in the mirrored place.
TEST(GameAssets, MirroredPicturesKeepTheirLetteringReadable) {
    platform::testing::TestServices services;
    platform::testing::SceneFixture fx(256, 96, 1);
    ASSERT_TRUE(TextureCache::instance().loadAtlas("Atlases/game"));
    for (const char* name : {"car_grain", "car_mail", "engine_002"}) {
        SCOPED_TRACE(name);
        auto element = TextureCache::instance().element(name);
        ASSERT_TRUE(element);
        ASSERT_FALSE(element->lettering.empty()) << "the atlas marks the lettering";
        const int w = int(element->sourceW), h = int(element->sourceH);
        auto sprite = fx.stage().addChild(std::make_shared<Sprite>(name));
        // Top left corner on a whole pixel of the 256 x 96 window: window x = 128 - w / 2 ... for both.
        sprite->setPosition(float(w % 2) * 0.5f, float(h % 2) * 0.5f);
        const auto plain = renderToImage(fx.scene(), 256, 96);
        sprite->setScaleX(-1);
        const auto mirrored = renderToImage(fx.scene(), 256, 96);
        sprite->removeFromParent();
        ASSERT_TRUE(plain && mirrored);
        const int left = 128 - w / 2, top = 48 - h / 2;
        auto at = [&](const Image& img, int x, int y) {
            const size_t i = (size_t(top + y) * 256 + size_t(left + x)) * 4;
            return std::array<uint8_t, 4>{img.rgba[i], img.rgba[i + 1], img.rgba[i + 2], img.rgba[i + 3]};
        };
        auto inLettering = [&](int x, int y) {
            for (const Rect& b : element->lettering)
                if (x >= b.x && x < b.x + b.width && y >= b.y && y < b.y + b.height) return true;
            return false;
        };
        int letteringPixels = 0, bodyPixels = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int mx = w - 1 - x;  // where this texel lands when mirrored
                if (inLettering(x, y)) {
                    // The box moves to the mirrored place; inside it the texels keep their order.
                    const Rect* box = nullptr;
                    for (const Rect& b : element->lettering)
                        if (x >= b.x && x < b.x + b.width && y >= b.y && y < b.y + b.height) box = &b;
                    const int bx = int(box->x), bw = int(box->width);
                    const int landed = (w - bx - bw) + (x - bx);
                    EXPECT_EQ(at(*mirrored, landed, y), at(*plain, x, y))
                        << "lettering texel " << x << "," << y;
                    ++letteringPixels;
                } else if (!inLettering(mx, y)) {
                    EXPECT_EQ(at(*mirrored, mx, y), at(*plain, x, y)) << "body texel " << x << "," << y;
                    ++bodyPixels;
                }
            }
        EXPECT_GT(letteringPixels, 0);
        EXPECT_GT(bodyPixels, letteringPixels);
    }
}
