/*
 * Drives the bar of the train view from outside: a test sets the player's data or the game's
 * counters, builds a bar with bar(), and reads its labels, widths and child count, the sounds
 * played and the viewed train. The world comes from TrainViewWorld. Labels, images and bar sizes
 * follow a change of state only when a frame runs, so tests call frames() between a change and the
 * check, while lvlWidth() and fuelBarWidth() are read directly.
 */
#include <typeinfo>

#include "TrainViewWorld.h"
#include "screens/RVTrainSwitcher.h"
#include "screens/RVTrainsList.h"
#include "ui/RVButton.h"
#include "ui/RVDialog.h"

namespace {

// A sprite without an element gives an empty name, so a comparison fails with a readable value
// instead of dereferencing null.
std::string elementOf(const RVButton& b) { return b.sprite()->element() ? b.sprite()->element()->name : ""; }

}  // namespace

class TrainSwitcher : public TrainViewWorld {
protected:
    // The id need not belong to a train of the player. The stage shares ownership of the bar, so a
    // test that builds several has to take the earlier one off itself.
    std::shared_ptr<RVTrainSwitcher> bar(int trainId, bool hide = false) {
        auto s = std::make_shared<RVTrainSwitcher>(trainId, hide);
        s->setY(fx.scene().screen().halfHeight());
        fx.stage().addChild(s);
        return s;
    }
    int viewed() const { return game.playerData->viewingTrain; }
};

// Arrows step through the player's list and wrap at both ends; a train that is gone counts as before the
// first.
TEST_F(TrainSwitcher, ArrowsWrapOverThePlayersTrains) {
    addTrainLike(3, 1);
    // The list is 1, 2, 3. Id 99 is in no slot: next from it lands on the first train, 1, and
    // previous wraps to the last, 3.
    struct Case {
        int from;
        bool next;
        int expected;
    } cases[] = {{3, true, 1}, {1, false, 3}, {1, true, 2}, {2, false, 1}, {99, true, 1}, {99, false, 3}};
    for (const auto& c : cases) {
        auto s = bar(c.from);
        // Leaves only this tap's sound in effects(), so a second or wrong one would show.
        services.audio.clear();
        if (c.next)
            s->rightBtn->simulateTap();
        else
            s->leftBtn->simulateTap();
        EXPECT_EQ(viewed(), c.expected) << "from " << c.from << (c.next ? " next" : " previous");
        EXPECT_EQ(effects(), std::vector<std::string>{"Audio/trainSwitch"});
        s->removeFromParent();
    }
}

TEST_F(TrainSwitcher, ASingleTrainMakesTheArrowsSilent) {
    RVPlayer::trains().resize(1);
    game.playerData->viewingTrain = 1;
    auto s = bar(1);
    services.audio.clear();
    s->rightBtn->simulateTap();
    s->leftBtn->simulateTap();
    EXPECT_TRUE(effects().empty());
    // Viewing a train sets the current page, so null shows that neither tap switched.
    EXPECT_EQ(game._currentPage, nullptr);
}

// Without a train only the two corner buttons are on the bar, and they still work.
TEST_F(TrainSwitcher, HiddenOrUnknownTrainShowsOnlyTheCornerButtons) {
    for (auto [id, hide] : {std::pair{1, true}, std::pair{42, false}}) {
        auto s = bar(id, hide);
        ASSERT_EQ(s->numChildren(), 2);
        EXPECT_EQ(s->childAt(0), s->_listBtn);
        // Train 1 is real and has fuel even when its part of the bar is hidden, so only the
        // unknown id is held to zero.
        if (id == 42) {
            EXPECT_EQ(s->fuelBarWidth(), 0.f);
        }
        EXPECT_EQ(s->_trainName->text(), "");
        s->removeFromParent();
    }
    auto shown = bar(1);
    EXPECT_EQ(shown->numChildren(), 8);
    EXPECT_EQ(shown->_trainName->text(), train(1)->name);
}

TEST_F(TrainSwitcher, BadgeFollowsTheArrivedCount) {
    game.arrivedTrains = 0;
    auto s = bar(1);
    EXPECT_EQ(s->_badgeLbl->text(), "0");
    EXPECT_FALSE(s->_badgeLbl->visible());
    EXPECT_EQ(elementOf(*s->_listBtn), "trainlist_button");

    game.arrivedTrains = 2;
    frames(1);
    EXPECT_EQ(s->_badgeLbl->text(), "2");
    EXPECT_TRUE(s->_badgeLbl->visible());
    EXPECT_EQ(elementOf(*s->_listBtn), "trainlist_button2");

    game.arrivedTrains = 0;
    frames(1);
    EXPECT_FALSE(s->_badgeLbl->visible());
    EXPECT_EQ(elementOf(*s->_listBtn), "trainlist_button");
}

TEST_F(TrainSwitcher, LevelBarMeasuresProgressTowardTheNextLevel) {
    game.playerData->_level = 1;
    game.playerData->_xp = RVPlayer::xpToLevel(1);
    auto s = bar(1);
    EXPECT_EQ(s->_lvlProgress->width(), 0.f);

    game.playerData->_xp = RVPlayer::xpToLevel(2) - 1;
    const double span = double(RVPlayer::xpToLevel(2) - RVPlayer::xpToLevel(1));
    // The full bar is 18 wide and counts from the current level's threshold, not from zero xp.
    // With 100 xp between the levels, one short of the next would give 18 * 99 / 100 = 17.82.
    EXPECT_FLOAT_EQ(s->lvlWidth(), float(18 * (span - 1) / span));
    // A bar too short to draw is left out rather than shown as a stub.
    game.playerData->_xp = RVPlayer::xpToLevel(1) + 1;
    EXPECT_EQ(s->lvlWidth(), 0.f);
}

// A level-up raises the redraw flag; the next frame shows the new level and clears the flag.
TEST_F(TrainSwitcher, LevelUpIsRedrawnOnTheNextFrame) {
    auto s = bar(1);
    EXPECT_FALSE(game.redrawLvl);
    EXPECT_EQ(s->_lvlLbl->text(), "1");
    // One call may pass several levels. Landing exactly on level 3's threshold counts as level 3
    // with no progress yet.
    RVPlayer::setXp(RVPlayer::xpToLevel(3));
    EXPECT_TRUE(game.redrawLvl);
    frames(1);
    EXPECT_EQ(s->_lvlLbl->text(), "3");
    EXPECT_EQ(s->_lvlProgress->width(), 0.f);
    EXPECT_FALSE(game.redrawLvl);
}

TEST_F(TrainSwitcher, LevelDialogShowsTheRoadToTheNextLevel) {
    game.playerData->_level = 2;
    game.playerData->_xp = 4000;
    auto s = bar(1);
    s->HandleLvlButton(nullptr);
    RVDialog* dlg = RVDialogQueue::currentDialog();
    ASSERT_NE(dlg, nullptr);
    // Both figures are total xp, not xp since level 2: 6,500 - 4,000 leaves 2,500.
    EXPECT_EQ(dlg->_msg, "Level 2\n\n4,000 / 6,500 xp\n\n2,500 xp to level 3");
    EXPECT_NE(dlg->ButtonWithIndex(0), nullptr);
    EXPECT_EQ(dlg->ButtonWithIndex(1), nullptr);
}

TEST_F(TrainSwitcher, ListButtonPushesTheTrainsList) {
    auto s = bar(1);
    s->_listBtn->simulateTap();
    ASSERT_NE(RVMenuContainer::topMenu(), nullptr);
    // typeid on the dereferenced pointer compares the dynamic type exactly, and the assertion
    // before it keeps a null menu from throwing here.
    EXPECT_EQ(typeid(*RVMenuContainer::topMenu()), typeid(RVTrainsList));
    EXPECT_TRUE(game.gameHud->isShowingClose());
}

// A standing train that is refuelling blinks until the bar goes; a full one never does.
TEST_F(TrainSwitcher, FuelBarBlinksOnlyWhileRefuelling) {
    auto full = bar(1);
    EXPECT_EQ(full->_fuelChain, nullptr);
    EXPECT_FLOAT_EQ(full->fuelBarWidth(), 102);
    full->removeFromParent();

    auto t = train(2);
    t->fuel = 0;
    // An empty tank and an arrival at this very moment make the train start refuelling from zero.
    t->lastArrive = platform::DateTime::Now();
    auto s = bar(2);
    ASSERT_NE(s->_fuelChain, nullptr);
    // Thirty frames are half a second, one leg of the blink: down to 0.6, back to 1, down again.
    frames(30);
    EXPECT_NEAR(s->_fuelBar->alpha(), 0.6f, 0.02f);
    frames(30);
    EXPECT_NEAR(s->_fuelBar->alpha(), 1.0f, 0.02f);
    frames(30);
    EXPECT_NEAR(s->_fuelBar->alpha(), 0.6f, 0.02f);

    // Refuelling shows in the bar's length frame by frame.
    services.clock.advanceWallClock(RVTrainInfo::SECONDS_PER_REFUEL_UNIT * 10);
    frames(1);
    EXPECT_FLOAT_EQ(s->_fuelBar->width(),
                    102.f * float(t->currentFuel()) / float(t->engineInfo.fuelCapacity()));
    EXPECT_GT(s->_fuelBar->width(), 0);

    // Taking the bar off ends the blink in mid-leg and restores full alpha. The width then reads
    // zero although the train has fuel by now.
    s->removeFromParent();
    EXPECT_EQ(s->_fuelChain, nullptr);
    EXPECT_EQ(s->_fuelBar->alpha(), 1.f);
    EXPECT_EQ(s->fuelBarWidth(), 0.f);
}
