/*
 * Checks who receives a touch. Target nodes register with the scene's touch dispatcher in their
 * stage hooks, the fixture feeds in phases, and each callback writes to g_log. A began touch is
 * offered from the top down until one target claims it, and that target alone hears the later
 * phases. The tests also change the tree between and during those steps, because a handler may add
 * or remove nodes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/Container.h"
#include "platform/scene/Scene.h"
#include "platform/testing/SceneFixture.h"

using namespace platform;
using Phase = TouchEvent::Phase;

namespace {

std::vector<std::string> g_log;

// Registers while on the stage, as widgets do; answers began with `claims`.
struct Target : Container {
    std::string name;
    bool claims;
    // Runs inside the began callback, after the log entry and before the answer, which lets a test
    // change the tree in the middle of an offer.
    std::function<void()> onBegan;
    Target(std::string n, bool c) : name(std::move(n)), claims(c) {}
    void onAddedToStage() override {
        Scene::current()->touches().addSingleTouchTarget(this);
        Container::onAddedToStage();
    }
    void onRemovedFromStage() override {
        // The dispatcher was given a bare pointer, so the node has to take itself out before it
        // can die.
        Scene::current()->touches().removeSingleTouchTarget(this);
        Container::onRemovedFromStage();
    }
    bool HandleSingleTouchBegan(const Touch&) override {
        g_log.push_back(name + ".began");
        if (onBegan) onBegan();
        return claims;
    }
    void HandleSingleTouchMoved(const Touch& t) override {
        g_log.push_back(name + ".moved " + std::to_string(int(t.position.x)));
    }
    void HandleSingleTouchEnded(const Touch&) override { g_log.push_back(name + ".ended"); }
    void HandleSingleTouchCanceled(const Touch&) override { g_log.push_back(name + ".cancelled"); }
};

class TouchTest : public ::testing::Test {
protected:
    void SetUp() override { g_log.clear(); }
    platform::testing::SceneFixture fx;
};

TEST_F(TouchTest, OfferedTopMostFirstAcrossStagesAndSiblings) {
    // No target claims the touch, so the offer passes through all five and the log shows the full
    // order. A child comes before its parent, because it lies on top of it.
    auto page = fx.stage().addChild(std::make_shared<Target>("page", false));
    page->addChild(std::make_shared<Target>("pageChild", false));
    fx.stage().addChild(std::make_shared<Target>("hud", false));
    auto tutorial = std::make_shared<Stage>("tutorial");
    tutorial->addChild(std::make_shared<Target>("banner", false));
    auto dialog = std::make_shared<Stage>("dialog");
    dialog->addChild(std::make_shared<Target>("dialog", false));
    fx.scene().insertStage(dialog, 2);
    fx.scene().insertStage(tutorial, 3);

    fx.tap({0, 0});
    EXPECT_EQ(g_log, (std::vector<std::string>{"banner.began", "dialog.began", "hud.began", "pageChild.began",
                                               "page.began"}));
}

TEST_F(TouchTest, FirstClaimingTargetGetsTheLaterPhasesOnly) {
    fx.stage().addChild(std::make_shared<Target>("below", true));
    fx.stage().addChild(std::make_shared<Target>("middle", true));
    fx.stage().addChild(std::make_shared<Target>("top", false));
    // The top target declines, the middle one claims, and so the one below is never asked.
    fx.touch(Phase::Began, {0, 0});
    fx.touch(Phase::Moved, {5, 0});
    fx.touch(Phase::Ended, {7, 0});
    fx.touch(Phase::Moved, {9, 0});  // after the end: nobody
    EXPECT_EQ(g_log,
              (std::vector<std::string>{"top.began", "middle.began", "middle.moved 5", "middle.ended"}));

    g_log.clear();
    fx.touch(Phase::Began, {0, 0});
    fx.touch(Phase::Cancelled, {0, 0});
    EXPECT_EQ(g_log, (std::vector<std::string>{"top.began", "middle.began", "middle.cancelled"}));

    // A new touch while one is held (a lost release): the old owner hears it cancelled first.
    g_log.clear();
    fx.touch(Phase::Began, {0, 0});
    fx.touch(Phase::Began, {1, 0});
    EXPECT_EQ(g_log, (std::vector<std::string>{"top.began", "middle.began", "middle.cancelled", "top.began",
                                               "middle.began"}));
}

TEST_F(TouchTest, TargetsOffTheStageOrHiddenByNothingButTheirStage) {
    auto holder = fx.stage().addChild(std::make_shared<Container>());
    auto inHidden = holder->addChild(std::make_shared<Target>("inHidden", true));
    holder->setVisible(false);  // a hidden container does not stop its targets
    auto loose = std::make_shared<Target>("loose", true);
    fx.scene().touches().addSingleTouchTarget(loose.get());  // registered but on no stage
    fx.tap({0, 0});
    EXPECT_EQ(g_log, (std::vector<std::string>{"inHidden.began", "inHidden.ended"}));
    // This target never had its stage hooks run, so the test must undo the registration by hand.
    fx.scene().touches().removeSingleTouchTarget(loose.get());
}

TEST_F(TouchTest, RemovalAndAdditionDuringDispatchAreSafe) {
    auto below = fx.stage().addChild(std::make_shared<Target>("below", true));
    auto top = fx.stage().addChild(std::make_shared<Target>("top", false));
    // Registered last but placed between the other two, it shows that the position in the tree,
    // not the order of registration, decides who is asked first.
    auto victim = fx.stage().addChildAt(std::make_shared<Target>("victim", true), 1);
    // The top target takes the next one off and adds a new one while the touch is being offered.
    top->onBegan = [&] {
        victim->removeFromParent();
        fx.stage().addChild(std::make_shared<Target>("late", true));
    };
    fx.tap({0, 0});
    // The victim would have claimed the touch but was gone before its turn, and the late target,
    // although on top now, has to wait for the next touch.
    EXPECT_EQ(g_log, (std::vector<std::string>{"top.began", "below.began", "below.ended"}));

    // The claiming target leaves the stage mid-touch: its later phases go nowhere.
    g_log.clear();
    // Otherwise the next touch would add yet another target.
    top->onBegan = nullptr;
    // The late target is now the top child and claims this touch.
    fx.touch(Phase::Began, {0, 0});
    g_log.clear();
    fx.stage().childAt(fx.stage().numChildren() - 1)->removeFromParent();  // "late", the claimant
    fx.touch(Phase::Ended, {0, 0});
    EXPECT_TRUE(g_log.empty());
    // Only the stage owned the late target, so the end of the frame is where it dies.
    fx.scene().endFrame();
}

}  // namespace
