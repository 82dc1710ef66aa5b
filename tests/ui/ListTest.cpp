#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/testing/HeadlessHost.h"
#include "ui/RVList.h"
#include "ui/RVTutorial.h"
#include "ui/RVTutorialItem.h"

using platform::Rect;
using platform::Vec2;

namespace {

// 480 x 320 screen: half height 160.
class ListTest : public UiTest {
protected:
    ListTest() { list = std::make_shared<RVList>(); }
    ~ListTest() override { RVTutorial::FromBlock(""); }

    std::shared_ptr<RVListItem> row(float h, int id, float w = 400) {
        auto r = std::make_shared<RVListItem>(Rect{-w / 2, -h / 2, w, h}, id);
        r->SignalDrawItem.add(this, &ListTest::onDraw);
        return r;
    }
    void onDraw(RVListItem* r) { drawn.push_back(std::any_cast<int>(r->itemObj)); }
    void onTap(RVListItem* r, Vec2 p) {
        taps.push_back(std::any_cast<int>(r->itemObj));
        lastPoint = p;
    }
    void show() {
        list->SignalItemTap.add(this, &ListTest::onTap);
        fx.stage().addChild(list);
    }
    // One frame of the list's own step.
    void listFrames(int n, float dt = 1.f / 60) {
        for (int i = 0; i < n; ++i) list->update(dt, 0);
    }

    std::shared_ptr<RVList> list;
    std::vector<int> drawn, taps;
    Vec2 lastPoint;
};

}  // namespace

TEST_F(ListTest, RowsStackFromTheTopAndCloseUpWhenOneIsRemoved) {
    list->marginTop = 30;
    auto a = row(40, 1), b = row(30, 2), c = row(50, 3);
    list->addItem(a);
    list->addItem(b);
    list->addItem(c);
    EXPECT_FLOAT_EQ(a->y(), 110);
    EXPECT_FLOAT_EQ(b->y(), 75);
    EXPECT_FLOAT_EQ(c->y(), 35);
    EXPECT_FLOAT_EQ(list->nextItem, 10);
    EXPECT_EQ(drawn, (std::vector<int>{1, 2, 3}));  // each drawn once, as it is added
    EXPECT_EQ(list->itemCount(), 3);
    EXPECT_EQ(list->itemAtIndex(2), c.get());

    list->removeItem(b.get());
    EXPECT_FLOAT_EQ(c->y(), 65);
    EXPECT_FLOAT_EQ(list->nextItem, 40);
    EXPECT_EQ(list->itemCount(), 2);
    list->removeItem(b.get());  // no longer in the list
    EXPECT_FLOAT_EQ(list->nextItem, 40);
    EXPECT_FALSE(list->contains(b.get()));
}

TEST_F(ListTest, ATouchIsATapOnlyWhenItMovedLessThanFiveUnits) {
    list->addItem(row(40, 1));  // centre at y 140
    list->addItem(row(40, 2));  // centre at y 100
    show();
    struct Case {
        float moved;
        bool tap;
    };
    for (Case c : {Case{0, true}, Case{4, true}, Case{4.9f, true}, Case{5, false}, Case{12, false}}) {
        taps.clear();
        list->setY(0);
        down({10, 100});
        if (c.moved > 0) move({10, 100 - c.moved});
        up({10, 100 - c.moved});
        if (c.tap) {
            ASSERT_EQ(taps, std::vector<int>{2}) << c.moved;
            // The point is in the row's own coordinates.
            EXPECT_NEAR(lastPoint.x, 10, 1e-4);
        } else {
            EXPECT_TRUE(taps.empty()) << c.moved;
        }
    }
}

TEST_F(ListTest, TouchesLeftOfTheRowsOrOnTheHudAreNotTaken) {
    list->marginBottom = 40;  // bottom line at y -120
    for (int i = 0; i < 8; ++i) list->addItem(row(40, i, 300));
    show();
    down({-151, 100});  // left of the rows
    EXPECT_FALSE(fx.scene().touches().activeTarget());
    up({-151, 100});
    down({0, -125});  // on the HUD
    EXPECT_FALSE(fx.scene().touches().activeTarget());
    up({0, -125});
    down({200, 100});  // right of the rows is still the list's
    EXPECT_EQ(fx.scene().touches().activeTarget(), list.get());
    up({200, 100});
    EXPECT_TRUE(taps.empty());  // and no row lies there
}

TEST_F(ListTest, DuringATutorialBannerTheListDoesNotDragAndTheTouchStillTaps) {
    list->addItem(row(40, 1));
    show();
    // The banner points at the row, so the touch reaches the list.
    RVTutorial::Show(
        std::make_shared<RVTutorialItem>(RVTutorialStep::Step2, list->itemAtIndex(0)->GlobalRect()));
    down({0, 140});
    move({0, 126});
    EXPECT_FLOAT_EQ(list->y(), 0);
    up({0, 126});
    EXPECT_EQ(taps, std::vector<int>{1});
}

TEST_F(ListTest, DragMovesTheListThenItGlidesAndSlowsDown) {
    for (int i = 0; i < 20; ++i) list->addItem(row(40, i));
    show();
    list->setY(100);
    down({0, 0});
    move({0, 10});
    EXPECT_FLOAT_EQ(list->y(), 110);
    move({0, 30});  // same direction: smoothed, 10 + (20 - 10) / 2
    EXPECT_FLOAT_EQ(list->y(), 125);
    move({0, 20});  // a reversal takes effect at once
    EXPECT_FLOAT_EQ(list->y(), 115);
    move({0, 28});
    up({0, 28});
    EXPECT_FLOAT_EQ(list->dragVelocity(), 8);
    const float released = list->y();
    listFrames(1);
    EXPECT_FLOAT_EQ(list->y(), released + 7);  // 8 x 0.875 per frame at 60 fps
    listFrames(120);
    const float rest = list->y();
    listFrames(60);
    EXPECT_NEAR(list->y(), rest, 1e-3);  // stopped where it glided to
    EXPECT_GT(rest, released + 40);
}

TEST_F(ListTest, SpringsPullBackPastEitherEnd) {
    // Top spring acts past the top and pulls towards 0; within the title bar's margin the list stays.
    list->marginTop = 40;
    for (int i = 0; i < 20; ++i) list->addItem(row(40, i));
    list->setY(-20);
    listFrames(1);
    EXPECT_FLOAT_EQ(list->y(), -18);  // a tenth of the way per frame
    listFrames(300);
    EXPECT_NEAR(list->y(), 0, 0.01);
    list->setY(20);
    listFrames(30);
    EXPECT_FLOAT_EQ(list->y(), 20);

    // Bottom spring: rows end at nextItem = 160 - 40 - 800 = -680; limit |-680 - (0 - 160)| = 520.
    EXPECT_FLOAT_EQ(list->scrollLimit(), 520);
    list->setY(600);
    listFrames(1);
    EXPECT_FLOAT_EQ(list->y(), 592);
    listFrames(300);
    EXPECT_NEAR(list->y(), 520, 0.01);

    // Between the ends it stays.
    list->setY(200);
    listFrames(30);
    EXPECT_FLOAT_EQ(list->y(), 200);

    // The step follows the frame time: half the frames of twice the length go as far.
    list->setY(-20);
    list->update(1.f / 30, 0);
    EXPECT_FLOAT_EQ(list->y(), -16);
}

// A mouse moves a list with a title bar from its top as far as a drag can, and back: a wheel step is
// smaller than the title bar's margin (14 on the titled lists, 35 on the lost-and-found).
TEST_F(ListTest, TheWheelScrollsATitledListFromItsTopToItsEndAndBack) {
    platform::testing::IdleApp app;
    platform::testing::HeadlessHost host(services.clock, 480, 320);
    host.start(app, &fx.scene());
    for (const float margin : {14.f, 35.f}) {
        list = std::make_shared<RVList>();
        list->marginTop = margin;
        list->marginBottom = 14;
        for (int i = 0; i < 26; ++i) list->addItem(row(24, i));
        show();
        const float end = list->scrollLimit();
        ASSERT_GT(end, 300);
        // Ten notches a second, as a hand turns a wheel.
        auto turn = [&](int notches, float dir) {
            for (int i = 0; i < notches; ++i) {
                host.wheelAtStage(dir, 0, 0);
                host.step(6);
            }
            host.step(120);
        };
        turn(20, -1);
        EXPECT_GT(list->y(), 100) << "margin " << margin;
        turn(60, -1);
        EXPECT_NEAR(list->y(), end, 0.5f) << "margin " << margin;
        turn(3, 1);
        EXPECT_LT(list->y(), end - 10) << "margin " << margin;
        turn(80, 1);
        EXPECT_NEAR(list->y(), 0, 0.5f) << "margin " << margin;
        list->removeFromParent();
    }
}

TEST_F(ListTest, ScrollLimitUsesPaddingWhenSetAndIsZeroWhenAllRowsFit) {
    for (int i = 0; i < 3; ++i) list->addItem(row(40, i));  // nextItem 40
    EXPECT_FLOAT_EQ(list->scrollLimit(), 0);
    list->setY(30);
    listFrames(300);
    EXPECT_NEAR(list->y(), 0, 0.01);

    for (int i = 0; i < 7; ++i) list->addItem(row(40, i));  // nextItem -240
    list->marginBottom = 40;
    EXPECT_FLOAT_EQ(list->scrollLimit(), 120);
    list->paddingBottom = 60;
    EXPECT_FLOAT_EQ(list->scrollLimit(), 140);
}

TEST_F(ListTest, WheelScrollsAndSmoothsInOneDirection) {
    for (int i = 0; i < 20; ++i) list->addItem(row(40, i));
    list->setY(100);
    list->update(0, -1);  // v = 8
    EXPECT_FLOAT_EQ(list->y(), 108);
    list->update(0, -2);  // the speed decays to 7 first; v = 16 has its sign: 7 + (16 - 7) / 2
    EXPECT_FLOAT_EQ(list->dragVelocity(), 11.5f);
    EXPECT_FLOAT_EQ(list->y(), 119.5f);
}

// While a banner shows, the wheel does what a touch may: nothing away from the banner's target.
TEST_F(ListTest, WheelUnderABannerActsOnlyOnItsTarget) {
    platform::testing::IdleApp app;
    platform::testing::HeadlessHost host(services.clock, 480, 320);
    host.start(app, &fx.scene());
    for (int i = 0; i < 20; ++i) list->addItem(row(40, i));
    show();
    host.wheelAtStage(-1, 0, -100);
    host.step(1);
    EXPECT_GT(list->y(), 0) << "with no banner the wheel scrolls";
    host.step(120);
    const float rest = list->y();

    RVTutorial::Show(std::make_shared<RVTutorialItem>(RVTutorialStep::Step2, Rect{-50, 0, 100, 40}));
    host.wheelAtStage(-3, 0, -100);  // off the target
    host.step(5);
    EXPECT_FLOAT_EQ(list->y(), rest) << "the list moved under the banner";
    host.wheel(-3);  // no pointer position: not on the target either
    host.step(5);
    EXPECT_FLOAT_EQ(list->y(), rest);
    host.wheelAtStage(-3, 0, 20);  // on it
    host.step(1);
    EXPECT_GT(list->y(), rest);
}

TEST_F(ListTest, ErrorHighlightIsAddedOnceAndFlashes) {
    auto r = std::make_shared<RVListItem>("passenger_list_item", 7, 0);
    const auto bg = platform::TextureCache::instance().element("passenger_list_item");
    const auto other = platform::TextureCache::instance().element("job_list_item");
    ASSERT_TRUE(bg && other);
    EXPECT_FLOAT_EQ(r->itemRect.width, 480);  // the screen width
    EXPECT_FLOAT_EQ(r->itemRect.height, bg->height());
    EXPECT_FLOAT_EQ(r->_img->width(), 480);
    r->triggerError();  // no highlight: nothing
    r->addErrorBG("list_broken");
    auto first = r->_errImg;
    r->addErrorBG("list_fueled");
    EXPECT_EQ(r->_errImg, first);
    EXPECT_FLOAT_EQ(first->anchorX(), 1);
    EXPECT_FLOAT_EQ(first->alpha(), 0);
    fx.stage().addChild(r);
    r->triggerError();
    EXPECT_FLOAT_EQ(first->alpha(), 1);
    frames(15);
    EXPECT_NEAR(first->alpha(), 0.5f, 0.02f);
    frames(16);
    EXPECT_FLOAT_EQ(first->alpha(), 0);

    r->swapBg("job_list_item");
    EXPECT_EQ(r->_img->element()->name, "job_list_item");
    EXPECT_FLOAT_EQ(r->_img->scaleX(), 480.f / bg->width());  // the same stretch
}
