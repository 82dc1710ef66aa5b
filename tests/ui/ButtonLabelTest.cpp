/*
 * Checks how a button turns touches into a look, a click sound and its press, release or outside
 * signal, and how captions and shadowed labels keep their text, colour and place. The fixture puts
 * one button on the stage and writes its signals to a log, so tests can compare what was raised
 * and in which order. Touches run as down(), optional move(), then up(), and several tests change
 * the button's state between those calls to see which moment decides.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "ui/RVButton.h"
#include "ui/RVLabel.h"

using platform::Color;
using platform::Vec2;

namespace {

class ButtonTest : public UiTest {
protected:
    // A button centred at (0, 0).
    ButtonTest() {
        button = fx.stage().addChild(std::make_shared<RVButton>("KW_dialog_button"));
        button->SignalPress.add(this, &ButtonTest::onPress);
        button->SignalRelease.add(this, &ButtonTest::onRelease);
        button->SignalReleaseOutside.add(this, &ButtonTest::onOutside);
    }
    // The entry carries the number of sounds played so far. A click that came after the signal
    // would log "press:0" instead of "press:1".
    void onPress(RVButton*) { log.push_back("press:" + std::to_string(services.audio.effects().size())); }
    void onRelease(RVButton* b) {
        log.push_back("release");
        EXPECT_EQ(b->sprite()->color(), (Color{1, 1, 1, 1}));  // up look before the signal
    }
    void onOutside(RVButton*) { log.push_back("outside"); }

    std::shared_ptr<RVButton> button;
    std::vector<std::string> log;
};

}  // namespace

TEST_F(ButtonTest, TapShowsPressedLookClicksThenReleases) {
    down({0, 0});
    EXPECT_EQ(button->sprite()->color(), (Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(services.audio.effects(), std::vector<std::string>{"Audio/menuClick"});
    up({0, 0});
    EXPECT_EQ(log, (std::vector<std::string>{"press:1", "release"}));  // sound before press
    EXPECT_EQ(button->sprite()->color(), (Color{1, 1, 1, 1}));
}

// Two areas are in play: a touch must begin on the sprite itself, but once held it may stray up to
// 10 units past the edges. The left and bottom limits belong to the held area, the right and top
// ones do not. With a half width of 50, a touch can begin from x -50 to just under 50 and release
// from -60 to just under 60.
TEST_F(ButtonTest, HitAreaGrowsOnlyAfterTheTouchBegan) {
    const float hw = button->width() / 2, hh = button->height() / 2;  // sprite: -hw..hw, -hh..hh
    struct Case {
        Vec2 begin, end;
        const char* result;  // "" when not claimed
    };
    const Case cases[] = {
        {{hw + 5, 0}, {0, 0}, ""},           // 5 outside the right edge: not claimed
        {{0, hh + 5}, {0, 0}, ""},           // 5 above
        {{0, 0}, {hw + 9, 0}, "release"},    // 9 right of the sprite
        {{0, 0}, {hw + 10, 0}, "outside"},   // exactly 10 right: outside
        {{0, 0}, {0, hh + 10}, "outside"},   // exactly 10 above
        {{0, 0}, {-hw - 10, 0}, "release"},  // exactly 10 left: still inside
        {{0, 0}, {0, -hh - 10}, "release"},  // exactly 10 below
        {{-hw, -hh}, {0, 0}, "release"},     // the lower left corner is inside
        {{hw, 0}, {0, 0}, ""},               // the right edge is outside
    };
    for (const auto& c : cases) {
        log.clear();
        down(c.begin);
        up(c.end);
        // A claimed touch logs its press first and its outcome last, so the last entry is the
        // result, and an empty log means the touch was not claimed.
        std::string got = log.empty() ? "" : log.back();
        EXPECT_EQ(got, c.result) << c.begin.x << "," << c.begin.y << " -> " << c.end.x << "," << c.end.y;
    }
}

TEST_F(ButtonTest, SlidingOutAndBackInChangesTheLookAndStillTaps) {
    down({0, 0});
    // The look changes while the finger is still down. For 80 to be outside and 50 inside, the
    // half width plus 10 must lie above 50 and not above 80.
    move({80, 0});
    EXPECT_EQ(button->sprite()->color(), (Color{1, 1, 1, 1}));
    move({50, 0});
    EXPECT_EQ(button->sprite()->color(), (Color{0.5f, 0.5f, 0.5f, 1}));
    up({50, 0});
    EXPECT_EQ(log.back(), "release");
}

TEST_F(ButtonTest, DisabledWhileHeldKeepsThePressedLookAndRaisesNothing) {
    down({0, 0});
    button->enabled = false;
    // The flag is read again when the touch ends, so this release is dropped and the look stays as
    // the press left it.
    up({0, 0});
    EXPECT_EQ(log, std::vector<std::string>{"press:1"});
    EXPECT_EQ(button->sprite()->color(), (Color{0.5f, 0.5f, 0.5f, 1}));

    // A cancelled touch restores the look and reports outside, whatever enabled says.
    button->enabled = true;
    down({0, 0});
    button->enabled = false;
    fx.touch(platform::TouchEvent::Phase::Cancelled, {0, 0});
    EXPECT_EQ(log.back(), "outside");
    EXPECT_EQ(button->sprite()->color(), (Color{1, 1, 1, 1}));

    // A disabled button claims nothing.
    log.clear();
    fx.tap({0, 0});
    EXPECT_TRUE(log.empty());
}

TEST_F(ButtonTest, HiddenParentDoesNotStopAVisibleButtonButOwnFlagDoes) {
    auto box = fx.stage().addChild(std::make_shared<platform::Container>());
    auto inner = box->addChild(std::make_shared<RVButton>("KW_dialog_button"));
    // Keeps this button clear of the fixture's one at the centre, which could otherwise take the
    // tap.
    inner->setX(150);
    int taps = 0;
    inner->SignalRelease.connect([&](RVButton*) { ++taps; });
    // Only the button's own flag is consulted, not its ancestors', so hiding a container does not
    // stop the buttons in it from taking taps.
    box->setVisible(false);
    fx.tap({150, 0});
    EXPECT_EQ(taps, 1);
    inner->setVisible(false);
    fx.tap({150, 0});
    EXPECT_EQ(taps, 1);

    // simulateTap ignores both visibility and enabled.
    inner->enabled = false;
    inner->simulateTap();
    EXPECT_EQ(taps, 2);
}

TEST_F(ButtonTest, TakesTouchesOnlyWhileOnTheStage) {
    // The fixture's pointer keeps the button and its signal connections alive while it is off the
    // stage, so it can be added again and still reports to the log.
    button->removeFromParent();
    fx.tap({0, 0});
    EXPECT_TRUE(log.empty());
    fx.stage().addChild(button);
    fx.tap({0, 0});
    EXPECT_EQ(log.back(), "release");
}

TEST_F(ButtonTest, DownImageReplacesTheTintAndNoSoundPlaysWithoutOne) {
    // The second argument is the image for the pressed state, and the last one, the sound, is left
    // empty. With an image to swap, the colour stays white during the press.
    auto b = fx.stage().addChild(
        std::make_shared<RVButton>("craft_button_off", std::string("craft_button_on"), std::nullopt));
    b->setY(100);
    down({0, 100});
    EXPECT_EQ(b->sprite()->element()->name, "craft_button_on");
    EXPECT_EQ(b->sprite()->color(), (Color{1, 1, 1, 1}));
    up({0, 100});
    EXPECT_EQ(b->sprite()->element()->name, "craft_button_off");
    EXPECT_TRUE(services.audio.effects().empty());
}

TEST_F(ButtonTest, CaptionIsReplacedAndStaysCentredWhateverTheAnchors) {
    button->AddLabel("silkscreen", "First", {1, 1, 1, 1});
    // Adding a caption again must not stack a second label on the first; the count below covers
    // all children, not just the one label() returns.
    button->AddLabel("silkscreen", "Cancel", {1, 0, 0, 1});
    int labels = 0;
    for (const auto& c : button->children())
        if (std::dynamic_pointer_cast<platform::Label>(c)) ++labels;
    EXPECT_EQ(labels, 1);
    EXPECT_EQ(button->label()->text(), "Cancel");  // shown as written
    EXPECT_EQ(button->label()->color(), (Color{1, 0, 0, 1}));

    // Anchor (0, 1) puts the button's position at its top left corner. A sprite of 100 by 40 would
    // then have its caption at (50, -20).
    button->setAnchorX(0);
    button->setAnchorY(1);
    // The sprite now spans x 0..w and y -h..0: the caption sits on its centre.
    const float w = button->width(), h = button->height();
    EXPECT_FLOAT_EQ(button->label()->x(), w / 2);
    EXPECT_FLOAT_EQ(button->label()->y(), -h / 2);
    // And the hit area moved with the sprite.
    fx.tap({w - 2, -2});
    // The tap is 2 units in from the new top right corner. Its x lies beyond w / 2, where the
    // sprite ended before the anchors changed, so a hit area left behind would not have claimed
    // it.
    EXPECT_EQ(log.back(), "release");
}

TEST_F(UiTest, ShadowedLabelUpperCasesAndKeepsItsShadowColour) {
    RVLabel label("continue");
    EXPECT_EQ(label.text(), "CONTINUE");
    EXPECT_EQ(label.shadowLabel->text(), "CONTINUE");
    EXPECT_EQ(label.childIndex(label.shadowLabel.get()), 0);  // drawn behind
    EXPECT_EQ(label.shadowLabel->color(), (Color{0, 0, 0, 0.25f}));
    // Y points up, so a difference of -1 puts the shadow one unit below the text.
    EXPECT_FLOAT_EQ(label.shadowLabel->y() - label.mainLabel->y(), -1);

    // Recolouring reaches the main text only; a shadow that took the colour too would lose its
    // faint black.
    label.setColor({1, 0, 0, 1});
    EXPECT_EQ(label.color(), (Color{1, 0, 0, 1}));
    EXPECT_EQ(label.shadowLabel->color(), (Color{0, 0, 0, 0.25f}));

    // Later texts are upper-cased as well and reach both labels, while digits and punctuation pass
    // unchanged.
    label.setText("yard: 3/5");
    EXPECT_EQ(label.text(), "YARD: 3/5");
    EXPECT_EQ(label.shadowLabel->text(), "YARD: 3/5");
    EXPECT_GT(label.textWidth(), 0);

    label.setShadowBelow(false);
    EXPECT_FLOAT_EQ(label.shadowLabel->y(), 1);
    // The anchor has to reach both labels, or text and shadow would drift apart as the text grows.
    label.SetAnchor(0, 1);
    EXPECT_FLOAT_EQ(label.shadowLabel->anchorX(), 0);
    EXPECT_FLOAT_EQ(label.anchorY(), 1);
}
