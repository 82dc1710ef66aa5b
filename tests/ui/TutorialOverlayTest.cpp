/*
 * Checks a tutorial banner by itself: which taps it lets through, how it ends, and how its bar and
 * arrow are placed and animated. Two buttons on the main stage count the taps that get past it,
 * one inside the banner's target and one outside. Showing a banner goes through static calls that
 * put the item under the one overlay object, so the overlay's child count tells whether a banner
 * is up. The static state is reset before and after each test.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/scene/Stage.h"
#include "ui/RVButton.h"
#include "ui/RVTutorial.h"
#include "ui/RVTutorialItem.h"

using platform::Rect;

namespace {

// 480 x 320: half height 160. A button of 92 x 16 at (100, -50) is the target.
class TutorialOverlayTest : public UiTest {
protected:
    TutorialOverlayTest() {
        RVTutorial::FromBlock("");
        auto stage = std::make_shared<platform::Stage>("tutorial");
        fx.scene().addStage(stage);
        overlay = stage->addChild(std::make_shared<RVTutorial>());
        target = fx.stage().addChild(std::make_shared<RVButton>("KW_dialog_button"));
        target->setPosition(100, -50);
        target->SignalRelease.connect([this](RVButton*) { ++targetTaps; });
        other = fx.stage().addChild(std::make_shared<RVButton>("KW_dialog_button"));
        other->setPosition(-100, 50);
        other->SignalRelease.connect([this](RVButton*) { ++otherTaps; });
    }
    ~TutorialOverlayTest() override { RVTutorial::FromBlock(""); }

    // The default rectangle is the target button's own area: 100 - 92 / 2 = 54 on the left and -50
    // - 16 / 2 = -58 at the bottom.
    std::shared_ptr<RVTutorialItem> show(RVTutorialStep step, Rect r = {54, -58, 92, 16}) {
        auto item = std::make_shared<RVTutorialItem>(step, r);
        RVTutorial::Show(item);
        return item;
    }

    std::shared_ptr<RVTutorial> overlay;
    std::shared_ptr<RVButton> target, other;
    int targetTaps = 0, otherTaps = 0;
};

}  // namespace

TEST_F(TutorialOverlayTest, BannerPassesTouchesInsideItsTargetAndSwallowsTheRest) {
    auto item = show(RVTutorialStep::Step3);
    EXPECT_TRUE(RVTutorial::tutorialShowing);
    EXPECT_EQ(RVTutorial::CurrentStep(), RVTutorialStep::Step3);
    fx.tap({-100, 50});
    EXPECT_EQ(otherTaps, 0);
    fx.tap({100, -50});
    EXPECT_EQ(targetTaps, 1);
    // A banner with an arrow is not completed by a tap; the screen does it.
    EXPECT_EQ(RVTutorial::CurrentStep(), RVTutorialStep::Step3);
    EXPECT_FALSE(RVTutorial::ItemComplete(RVTutorialStep::Step3));

    RVTutorial::CompleteCurrent();
    EXPECT_TRUE(RVTutorial::ItemComplete(RVTutorialStep::Step3));
    EXPECT_FALSE(RVTutorial::tutorialShowing);
    EXPECT_EQ(overlay->numChildren(), 0);
    fx.tap({-100, 50});
    EXPECT_EQ(otherTaps, 1);
}

TEST_F(TutorialOverlayTest, BannersWithoutArrowTakeEveryTapAndCompleteOnIt) {
    int prompts = 0;
    RVTutorial::checkAgePrompt = [&] { ++prompts; };
    for (RVTutorialStep step : {RVTutorialStep::Step15, RVTutorialStep::Step42}) {
        auto item = show(step, {});
        EXPECT_FALSE(item->arrow);
        // The tap lands on the target button, but the empty rectangle lets nothing through, so the
        // banner takes it and is completed.
        fx.tap({100, -50});
        EXPECT_EQ(targetTaps, 0);
        EXPECT_TRUE(RVTutorial::ItemComplete(step));
        EXPECT_EQ(RVTutorial::CurrentStep(), RVTutorialStep::None);
        EXPECT_EQ(overlay->numChildren(), 0);
    }
    // Two steps were completed but only one prompt was asked for.
    EXPECT_EQ(prompts, 1);
    // The callback refers to a local variable, so it must be gone before this function returns.
    RVTutorial::checkAgePrompt = nullptr;
}

TEST_F(TutorialOverlayTest, ShowReplacesTheBannerWithoutCompletingIt) {
    show(RVTutorialStep::Step1);
    auto second = show(RVTutorialStep::Step3);
    EXPECT_EQ(overlay->numChildren(), 1);
    EXPECT_EQ(overlay->childAt(0).get(), second.get());
    EXPECT_EQ(RVTutorial::_currentTutorial, second);
    EXPECT_FALSE(RVTutorial::ItemComplete(RVTutorialStep::Step1));
}

TEST_F(TutorialOverlayTest, ReadingTheStateTakesDownTheBanner) {
    show(RVTutorialStep::Step3);
    // Loading progress counts as a fresh start: the banner goes even though step 3 is not in the
    // list that was read.
    ASSERT_TRUE(RVTutorial::FromBlock("1,2"));
    EXPECT_EQ(overlay->numChildren(), 0);
    EXPECT_EQ(RVTutorial::CurrentStep(), RVTutorialStep::None);
    EXPECT_FALSE(RVTutorial::tutorialShowing);
    fx.tap({-100, 50});  // nothing left to swallow it
    EXPECT_EQ(otherTaps, 1);
}

TEST_F(TutorialOverlayTest, BarSitsOnItsEdgeOrMiddleAndSlidesIn) {
    struct Case {
        RVTutorialStep step;
        float y;
    };
    // The bar is 30 high, so at the top its centre is 160 - 30 / 2 = 145, at the bottom -145, and
    // in the middle 0.
    for (Case c : {Case{RVTutorialStep::Step3, 145}, Case{RVTutorialStep::Step1, -145},
                   Case{RVTutorialStep::Step6, 0}}) {
        auto item = show(c.step);
        EXPECT_FLOAT_EQ(item->_msgCont->y(), c.y);
        // The slide starts one screen width to the left. The bar is two screens wide, so it
        // reaches past both edges when centred.
        EXPECT_FLOAT_EQ(item->_msgCont->x(), -480);
        EXPECT_FLOAT_EQ(item->_bar->width(), 960);
        EXPECT_FLOAT_EQ(item->_bar->height(), 30);
        frames(7);
        EXPECT_FLOAT_EQ(item->_msgCont->x(), 0);
    }
}

TEST_F(TutorialOverlayTest, ArrowAppearsAtItsOffsetThenPulses) {
    auto item = show(RVTutorialStep::Step1);  // arrow 6, 8, -45
    ASSERT_TRUE(item->arrow);
    // The arrow's offset counts from the lower left corner of the target rectangle, not from its
    // centre.
    EXPECT_FLOAT_EQ(item->arrow->x(), 54 + 6);
    EXPECT_FLOAT_EQ(item->arrow->y(), -58 + 8);
    EXPECT_FLOAT_EQ(item->arrow->anchorX(), 1);
    // The step text says -45 and the sprite gets 45: the sign is turned round between the two.
    EXPECT_FLOAT_EQ(item->arrow->rotation(), 45);
    EXPECT_FLOAT_EQ(item->arrow->alpha(), 0);
    frames(19);  // the 0.3 s fade-in
    EXPECT_FLOAT_EQ(item->arrow->alpha(), 1);
    // Each half of the pulse takes 30 frames: up to 1.1, back to 1.0, and up again.
    frames(30);
    EXPECT_NEAR(item->arrow->scale(), 1.1f, 0.01f);
    frames(30);
    EXPECT_NEAR(item->arrow->scale(), 1.0f, 0.01f);
    frames(30);
    EXPECT_NEAR(item->arrow->scale(), 1.1f, 0.01f);
    RVTutorial::CompleteCurrent();
    // The test still holds the item, so the pulse must be dropped by completing the step and not
    // merely by destroying the banner.
    EXPECT_FALSE(item->arrowPulse);
}
