#include <gtest/gtest.h>

#include "core/KWUtils.h"
#include "platform/scene/Container.h"
#include "platform/scene/Font.h"
#include "platform/scene/Sprite.h"

namespace {
// A font whose every glyph advances 5 units, so widths are easy to reason about.
void installTestFont() {
    std::string desc =
        "info face=\"t\" size=8\ncommon lineHeight=8 base=7 scaleW=64 scaleH=64 pages=1\n"
        "page id=0 file=\"t.png\"\nchars count=27\n"
        "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=5 page=0\n";
    for (char c = 'a'; c <= 'z'; ++c)
        desc += "char id=" + std::to_string(int(c)) +
                " x=0 y=0 width=5 height=8 xoffset=0 yoffset=0 xadvance=5 page=0\n";
    auto font = platform::Font::parse(desc, nullptr);
    ASSERT_TRUE(font);
    platform::Fonts::instance().add("silkscreen", *font);
}

std::shared_ptr<platform::Sprite> spriteOfSize(float w, float h) {
    auto e = std::make_shared<platform::AtlasElement>();
    e->name = "box";
    e->sourceW = e->frameW = w;
    e->sourceH = e->frameH = h;
    return std::make_shared<platform::Sprite>(platform::ElementPtr(e));
}
}  // namespace

TEST(KWUtilsScene, WrapStringBreaksAtSpaces) {
    installTestFont();
    const float wordPair = platform::Fonts::instance().font("silkscreen")->lineWidth("aaa bbb");
    // Two words fit exactly (not more than width - padding); the third goes on a new line.
    EXPECT_EQ(KWUtils::wrapString("aaa bbb ccc", wordPair + 10, 10, 1), "aaa bbb\nccc");
    EXPECT_EQ(KWUtils::wrapString("aaa bbb ccc", wordPair + 9, 10, 1), "aaa\nbbb\nccc");
    // The scale applies to the measured width.
    EXPECT_EQ(KWUtils::wrapString("aaa bbb ccc", 2 * wordPair, 0, 2), "aaa bbb\nccc");
    EXPECT_EQ(KWUtils::wrapString("single", 1, 0, 1), "single");
    EXPECT_EQ(KWUtils::wrapString("", 1, 0, 1), "");
    // A first word wider than the room stays alone, and every later word starts a new line after it.
    EXPECT_EQ(KWUtils::wrapString("aaaaaaaaaaaa b c", 30, 0, 1), "aaaaaaaaaaaa\nb\nc");
    // Consecutive spaces make empty words, which are kept.
    EXPECT_EQ(KWUtils::wrapString("a  b", 1000, 0, 1), "a  b");
}

TEST(KWUtilsScene, GlobalPositionAndRect) {
    auto root = std::make_shared<platform::Container>();
    auto mid = std::make_shared<platform::Container>();
    root->setPosition(100, 50);
    root->setScale(3);  // container scales are not applied
    mid->setPosition(-10, 5);
    root->addChild(mid);
    auto sprite = spriteOfSize(20, 10);
    sprite->setPosition(4, 6);
    mid->addChild(sprite);
    EXPECT_EQ(KWUtils::globalPostion(*sprite), (platform::Vec2{94, 61}));
    EXPECT_EQ(KWUtils::globalPostion(*root), (platform::Vec2{100, 50}));

    EXPECT_EQ(SpriteExtension::GlobalRect(*sprite), (platform::Rect{84, 56, 20, 10}));
    // Scaled by 2: the offsets use the doubled size, the rectangle keeps the texture's.
    sprite->setScale(2);
    EXPECT_EQ(SpriteExtension::GlobalRect(*sprite), (platform::Rect{74, 51, 20, 10}));
    // Anchored at its right edge: another half width to the left. Other anchors count as the centre.
    sprite->setAnchorX(1);
    EXPECT_EQ(SpriteExtension::GlobalRect(*sprite), (platform::Rect{54, 51, 20, 10}));
    sprite->setAnchorX(0);
    EXPECT_EQ(SpriteExtension::GlobalRect(*sprite), (platform::Rect{74, 51, 20, 10}));
    // Hanging from its top edge: another half height down, so the rectangle covers what is drawn.
    sprite->setAnchorX(0.5f);
    sprite->setAnchorY(1);
    EXPECT_EQ(SpriteExtension::GlobalRect(*sprite), (platform::Rect{74, 41, 20, 10}));
}
