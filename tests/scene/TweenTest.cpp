/*
 * Steps the scene's Tweener with chosen frame times and checks the node between frames. Each test
 * starts a tween or a chain, advances the fixture, then compares property values, completions or
 * the number still running. A tween starts from the node's value at that moment, so what is set
 * beforehand matters.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/scene/Container.h"
#include "platform/scene/Scene.h"
#include "platform/testing/SceneFixture.h"

using namespace platform;

namespace {

class TweenTest : public ::testing::Test {
protected:
    platform::testing::SceneFixture fx;
    // tw and node are initialised from fx, so fx has to stay declared above them.
    Tweener& tw = fx.scene().tweens();
    std::shared_ptr<Container> node = fx.stage().addChild(std::make_shared<Container>());
    void frames(int n, double dt) {
        for (int i = 0; i < n; ++i) fx.frame(dt);
    }
};

TEST_F(TweenTest, MovesLinearlyFromTheValueAtItsStartAndCompletesOnce) {
    node->setY(-2);
    int done = 0;
    tw.to(node.get(), TweenProperty::Y, 0, 0.25f, [&] { ++done; });
    fx.frame(0.125);
    // Half of 0.25 s has passed, so y is half way from -2 to 0. Steps of 0.125 are exact in binary
    // and meet the end without rounding.
    EXPECT_FLOAT_EQ(node->y(), -1);
    fx.frame(0.125);
    EXPECT_FLOAT_EQ(node->y(), 0);
    EXPECT_EQ(done, 1);
    frames(3, 0.1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(tw.runningCount(), 0u);
}

TEST_F(TweenTest, DelayAndEasing) {
    node->setX(0);
    tw.to(node.get(), TweenProperty::X, 10, 1, TweenOptions().withDelay(0.5f).withEasing(Easing::QuadIn));
    fx.frame(0.5);
    EXPECT_FLOAT_EQ(node->x(), 0);  // still waiting
    fx.frame(0.5);
    EXPECT_FLOAT_EQ(node->x(), 2.5f);  // half way in time, a quarter of the way in value
    // The default easing applies when a tween names none.
    tw.setDefaultEasing(Easing::QuadOut);
    tw.to(node.get(), TweenProperty::Alpha, 0, 1);
    fx.frame(0.5);
    // QuadOut at half time gives 1 - 0.5 * 0.5 = 0.75 of the way, so alpha falls from 1 to 0.25.
    EXPECT_FLOAT_EQ(node->alpha(), 0.25f);
}

TEST_F(TweenTest, NewTweenOnTheSamePropertyReplacesWithoutCompletion) {
    std::vector<int> done;
    tw.to(node.get(), TweenProperty::Y, 100, 1, [&] { done.push_back(1); });
    tw.to(node.get(), TweenProperty::X, 50, 1, [&] { done.push_back(2); });
    fx.frame(0.5);
    // Starts from the 50 that the first Y tween had reached. That one is dropped with its
    // callback, so 1 never enters done.
    tw.to(node.get(), TweenProperty::Y, 0, 0.5f, [&] { done.push_back(3); });
    fx.frame(0.5);
    EXPECT_FLOAT_EQ(node->y(), 0);
    EXPECT_FLOAT_EQ(node->x(), 50);  // another property is left alone
    EXPECT_EQ(done, (std::vector<int>{2, 3}));
    frames(3, 0.5);
    EXPECT_EQ(done, (std::vector<int>{2, 3}));
}

TEST_F(TweenTest, CompletionMayStartTheNextTweenOnTheSameProperty) {
    // The new tween begins at the 10 just reached, so 0.25 s of its 0.5 s bring x to 5.
    tw.to(node.get(), TweenProperty::X, 10, 0.5f, [&] { tw.to(node.get(), TweenProperty::X, 0, 0.5f); });
    fx.frame(0.5);
    EXPECT_FLOAT_EQ(node->x(), 10);
    fx.frame(0.25);
    EXPECT_FLOAT_EQ(node->x(), 5);
}

TEST_F(TweenTest, PingPongChainRunsBackAndForthUntilStopped) {
    node->setScale(1);
    auto chain = tw.chain();
    chain->then(node.get(), TweenProperty::Scale, 1.5f, 0.5f)
        .then(node.get(), TweenProperty::Scale, 1, 0.5f)
        .repeat(TweenChain::Repeat::PingPong)
        .start();
    // Forward: 1 -> 1.5 -> 1; back: 1 -> 1.5 -> 1 (the steps reversed), and again.
    std::vector<float> seen;
    for (int i = 0; i < 8; ++i) {
        // A quarter second is half a step, so each step shows its middle and its end.
        fx.frame(0.25);
        seen.push_back(node->scale());
    }
    std::vector<float> expected{1.25f, 1.5f, 1.25f, 1, 1.25f, 1.5f, 1.25f, 1};
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(seen[i], expected[i], 1e-5f) << i;
    EXPECT_FLOAT_EQ(node->scaleY(), node->scaleX());
    fx.frame(0.25);
    chain->stop();
    float held = node->scale();
    frames(4, 0.25);
    EXPECT_FLOAT_EQ(node->scale(), held);
    EXPECT_FALSE(chain->running());
}

TEST_F(TweenTest, RestartRepeatsFromTheStartValuesAndFiniteChainsComplete) {
    node->setX(0);
    int done = 0;
    auto chain = tw.chain();
    // A repeat count of 1 means one pass more, two in all, and onComplete waits for the last, at 2
    // s.
    chain->then(node.get(), TweenProperty::X, 4, 1).repeat(TweenChain::Repeat::Restart, 1).onComplete([&] {
        ++done;
    });
    chain->start();
    fx.frame(1);
    EXPECT_FLOAT_EQ(node->x(), 4);
    fx.frame(0.5);
    EXPECT_FLOAT_EQ(node->x(), 2);  // second pass from 0 again
    fx.frame(0.5);
    EXPECT_EQ(done, 1);
    fx.frame(1);
    EXPECT_FLOAT_EQ(node->x(), 4);
    EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, TweenOfANodeThatDiedIsDropped) {
    auto doomed = std::make_shared<Container>();
    bool completed = false;
    tw.to(doomed.get(), TweenProperty::Alpha, 0, 1, [&] { completed = true; });
    doomed.reset();
    // Two seconds exceed the tween's one, so a tween that had been kept would have completed by
    // now.
    frames(2, 1);
    EXPECT_FALSE(completed);
    EXPECT_EQ(tw.runningCount(), 0u);
}

}  // namespace
