/*
 * Checks the scene graph through a SceneFixture: coordinate conversion between nodes, stage and
 * screen pixels, the bookkeeping of parents and children, the hooks that run as a subtree enters
 * or leaves a shown stage, and the lifetime of a removed node. Each test builds its own fixture
 * first and hangs small containers on its stage. Helper nodes report through a log or flag owned
 * by the test, or through a field of their own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/Container.h"
#include "platform/scene/Scene.h"
#include "platform/testing/SceneFixture.h"

using namespace platform;

namespace {

// Compares each axis with a small tolerance, because rotation and its inverse in float arithmetic
// leave rounding errors.
void expectNear(Vec2 a, Vec2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
}

TEST(NodeTest, MatricesAndPointConversionWithRotationScaleAndMirroring) {
    platform::testing::SceneFixture fx;
    auto outer = fx.stage().addChild(std::make_shared<Container>());
    outer->setPosition(10, 20);
    outer->setRotation(90);  // counter-clockwise, y up
    auto inner = outer->addChild(std::make_shared<Container>());
    inner->setPosition(5, 0);
    inner->setScaleX(-2);  // mirrored and doubled
    inner->setScaleY(3);

    struct Case {
        Vec2 local, global;
    };
    // inner local (1, 1) -> inner parent (5 - 2, 3) = (3, 3) -> rotated 90: (-3, 3) -> +(10, 20).
    for (Case c : {Case{{0, 0}, {10, 25}}, Case{{1, 1}, {7, 23}}, Case{{-1, 0}, {10, 27}}}) {
        // Scale comes first, then rotation, then position. For (-1, 0) the mirrored scale gives 2,
        // the inner position makes it 7, the quarter turn gives (0, 7) and the outer position
        // gives (10, 27).
        expectNear(inner->localToGlobal(c.local), c.global);
        expectNear(inner->globalToLocal(c.global), c.local);
    }
    // A zero scale cannot be inverted: conversion still gives finite numbers.
    inner->setScale(0);
    Vec2 p = inner->globalToLocal({1, 1});
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

TEST(NodeTest, ScreenPixelsToStagePointsAndBack) {
    // Two pixels make one point, so 640 by 360 pixels become 320 by 180 points. Stage points count
    // from the middle of the screen with y up, pixels from the top left with y down.
    platform::testing::SceneFixture fx(640, 360, 2);
    const Screen& s = fx.scene().screen();
    EXPECT_FLOAT_EQ(s.width(), 320);
    EXPECT_FLOAT_EQ(s.halfHeight(), 90);
    expectNear(s.pixelToStage({320, 180}), {0, 0});
    expectNear(s.pixelToStage({0, 0}), {-160, 90});      // top left
    expectNear(s.pixelToStage({640, 360}), {160, -90});  // bottom right
    expectNear(s.stageToPixel({-160, 90}), {0, 0});
}

TEST(NodeTest, ContainerAddAtIndexRemoveAndChildIndex) {
    platform::testing::SceneFixture fx;
    Container c;
    auto a = c.addChild(std::make_shared<Container>());
    auto b = c.addChild(std::make_shared<Container>());
    auto first = c.addChildAt(std::make_shared<Container>(), 0);
    auto last = c.addChildAt(std::make_shared<Container>(), 99);  // clamped to the end
    // The insertion at 0 pushed the earlier children up by one: first, a, b, last.
    EXPECT_EQ(c.childIndex(first.get()), 0);
    EXPECT_EQ(c.childIndex(a.get()), 1);
    EXPECT_EQ(c.childIndex(last.get()), 3);
    EXPECT_TRUE(c.removeChild(a.get()));
    // A second removal finds nothing and answers false.
    EXPECT_FALSE(c.removeChild(a.get()));
    EXPECT_EQ(c.childIndex(a.get()), -1);
    EXPECT_EQ(a->parent(), nullptr);
    // Adding a child elsewhere takes it from its old container.
    Container other;
    other.addChild(b);
    EXPECT_EQ(c.childIndex(b.get()), -1);
    EXPECT_EQ(b->parent(), &other);
    // A container put inside its own child would loop for ever: it is refused.
    auto inner = b->addChild(std::make_shared<Container>());
    std::shared_ptr<Container> bAsChild = b;
    inner->addChild(bAsChild);
    // The refused call must change nothing, so b still has the parent it had before.
    EXPECT_EQ(b->parent(), &other);
    c.removeAllChildren();
    EXPECT_EQ(c.numChildren(), 0);
}

// Logs before it calls the base class, which gives the order the test expects: the parent's entry
// first, then the child's.
struct Hooked : Container {
    std::vector<std::string>* log;
    std::string name;
    Hooked(std::vector<std::string>* l, std::string n) : log(l), name(std::move(n)) {}
    void onAddedToStage() override {
        log->push_back("+" + name);
        Container::onAddedToStage();
    }
    void onRemovedFromStage() override {
        log->push_back("-" + name);
        Container::onRemovedFromStage();
    }
};

TEST(NodeTest, StageHooksRunForTheWholeSubtreeOnlyOnAShownStage) {
    platform::testing::SceneFixture fx;
    std::vector<std::string> log;
    auto parent = std::make_shared<Hooked>(&log, "parent");
    parent->addChild(std::make_shared<Hooked>(&log, "child"));
    EXPECT_TRUE(log.empty());  // not on a stage yet
    fx.stage().addChild(parent);
    EXPECT_EQ(log, (std::vector<std::string>{"+parent", "+child"}));
    EXPECT_TRUE(parent->childAt(0)->onStage());
    parent->removeFromParent();
    EXPECT_EQ(log.back(), "-child");
    EXPECT_FALSE(parent->childAt(0)->onStage());

    // A stage not yet in the scene shows nothing; inserting it runs the hooks.
    log.clear();
    auto dialog = std::make_shared<Stage>("dialog");
    dialog->addChild(std::make_shared<Hooked>(&log, "queue"));
    EXPECT_TRUE(log.empty());
    fx.scene().insertStage(dialog, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"+queue"}));
    EXPECT_EQ(fx.scene().stageNamed("dialog"), dialog);
    // The index orders the stages whichever comes first.
    auto tutorial = std::make_shared<Stage>("tutorial");
    auto below = std::make_shared<Stage>("below");
    fx.scene().insertStage(tutorial, 3);
    fx.scene().insertStage(below, 1);
    std::vector<std::string> names;
    for (auto& s : fx.scene().stages()) names.push_back(s->name());
    EXPECT_EQ(names, (std::vector<std::string>{"main", "below", "dialog", "tutorial"}));
    // Main sits at 0 and below at 1, so dialog ends up at position 2, although below was inserted
    // after it.
    EXPECT_EQ(fx.scene().stageIndex(dialog.get()), 2);
    // Without an index the new stage goes on top, which is the back of the list.
    fx.scene().addStage(std::make_shared<Stage>("top"));
    EXPECT_EQ(fx.scene().stages().back()->name(), "top");
    EXPECT_TRUE(fx.scene().removeStage(below.get()));
    EXPECT_FALSE(below->shown());
}

// A handler that takes its own node off: the node must live until the frame ends.
struct SelfRemover : Container {
    bool* destroyed;
    bool ranToEnd = false;
    explicit SelfRemover(bool* d) : destroyed(d) {}
    ~SelfRemover() override { *destroyed = true; }
    void HandleClose() {
        removeFromParent();
        // If the destructor had already run, the flag would be true and this write would land in a
        // dead object.
        ranToEnd = !*destroyed;  // touches this after the removal
    }
};

TEST(NodeTest, NodeTakenOffDiesAtTheEndOfTheFrame) {
    platform::testing::SceneFixture fx;
    bool destroyed = false;
    std::weak_ptr<SelfRemover> weak;
    {
        auto n = fx.stage().addChild(std::make_shared<SelfRemover>(&destroyed));
        // Only a weak reference leaves the block, so the test itself does not keep the node alive.
        weak = n;
    }
    // The temporary from lock() holds the node until this statement ends. The checks after it are
    // what show that the node outlives its removal.
    weak.lock()->HandleClose();
    EXPECT_FALSE(destroyed);
    EXPECT_TRUE(weak.lock()->ranToEnd);
    fx.scene().endFrame();
    EXPECT_TRUE(destroyed);
}

TEST(NodeTest, PerFrameSignalAndFrameTime) {
    platform::testing::SceneFixture fx;
    // Adds up the frame time read from the current scene, so the total shows both how often the
    // handler ran and what time it saw.
    struct Ticker : Container {
        double seen = 0;
        void HandleUpdate() { seen += Scene::current()->frameTime(); }
    };
    auto t = fx.stage().addChild(std::make_shared<Ticker>());
    fx.scene().SignalEnterFrame.add(t.get(), &Ticker::HandleUpdate);
    fx.frame(0.25);
    fx.frame(0.5);
    EXPECT_DOUBLE_EQ(t->seen, 0.75);
    fx.scene().SignalEnterFrame.remove(t.get(), &Ticker::HandleUpdate);
    // With the binding gone this frame adds nothing; otherwise the sum would be 1.75.
    fx.frame(1);
    EXPECT_DOUBLE_EQ(t->seen, 0.75);
}

}  // namespace
