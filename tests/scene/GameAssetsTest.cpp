#include <gtest/gtest.h>

#include "platform/scene/Font.h"
#include "platform/scene/Label.h"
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
