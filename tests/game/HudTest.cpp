/*
 * Drives the HUD page of a booted game and checks its bar layout, its three counters, the timed
 * offer button, and the close button shared by the map and the menus. The fixture boots from a
 * stored block, settles, then caches the page and the half screen sizes. Tests write player, ad
 * and tutorial state directly, call HUD handlers or tap its buttons, and read back positions,
 * dialogs and the menu stack. Much of that state is static, so it has to be in place before
 * TrySpawnVideo or refresh reads it.
 */
#include "RootWorld.h"
#include "core/KWUtils.h"
#include "menus/RVBankMenu.h"
#include "menus/RVMainMenu.h"
#include "menus/RVProgGifts.h"
#include "support/Placement.h"
#include "ui/RVButton.h"
#include "ui/RVMenuContainer.h"
#include "ui/RVTutorialItem.h"
#include "views/RVHudPage.h"

using platform::DateTime;

// The page pointer is borrowed from game->gameHud and is good only while the game keeps that page.
// The half sizes are read once after boot and do not follow a later resize.
class Hud : public RootWorld {
protected:
    RVHudPage* hud = nullptr;
    float hw = 0, hh = 0;
    void SetUp() override {
        boot(storedBlock(false));
        settle();
        hud = game->gameHud.get();
        hw = scene->screen().halfWidth();
        hh = scene->screen().halfHeight();
    }
    static int64_t now() { return DateTime::UtcNow().ticks; }
};

TEST_F(Hud, LayoutFollowsTheAtlasSizes) {
    EXPECT_FLOAT_EQ(hud->bottomHeight, 14);
    // The stage origin is the middle of the screen and y grows upward, so a bar 14 high resting on
    // the bottom edge has its centre at 7 - hh. With hh = 160 that is -153, spanning -160 to -146.
    EXPECT_FLOAT_EQ(hud->_bottomBar->y(), 7 - hh);
    EXPECT_FLOAT_EQ(hud->_bottomBar->width(), scene->screen().width());
    const float barY = 7 - hh;
    auto& menu = *hud->_menuButton;
    ASSERT_GT(menu.width(), 0) << "the game atlas is loaded";
    // Positions are centres: this leaves 4 units between the button's right edge and the screen's.
    // With hw = 240 and a width of 40, x is 216 and the edge is at 236.
    EXPECT_FLOAT_EQ(menu.x(), hw - menu.width() / 2 - 4);
    EXPECT_FLOAT_EQ(menu.y(), barY + 19);
    // Dividing by 1.8 rather than 2 leaves a small gap to the menu button. A map button 36 wide
    // has its centre 20 left of the menu button's left edge, and half its width is 18, so 2 units
    // stay free.
    EXPECT_FLOAT_EQ(hud->_mapButton->x(), hw - menu.width() - hud->_mapButton->width() / 1.8f - 4);
    EXPECT_FLOAT_EQ(hud->_closeButton->x(), hw - hud->_closeButton->width() / 2 - 4);
    EXPECT_FALSE(hud->_closeButton->visible());
    auto& offer = *hud->_offerBtn;
    EXPECT_FLOAT_EQ(offer.y(), hh - offer.height() / 2);
    // The right edge falls at hw - width - 4, which keeps a slot one offer button wide free beside
    // it.
    EXPECT_FLOAT_EQ(offer.x(), hw - 1.5f * offer.width() - 4);
    EXPECT_FLOAT_EQ(hud->_offerBadge->x(), offer.width() / 2);

    EXPECT_FLOAT_EQ(hud->_crateLbl->x(), 20 - hw);
    // The counters form a chain from the left: each starts after the measured text of the one
    // before. A longer crate text therefore moves bux and coins, while a longer coin text moves
    // nothing.
    EXPECT_FLOAT_EQ(hud->_buxLbl->x(), hud->_crateLbl->x() + hud->_crateLbl->textWidth() + 24);
    EXPECT_FLOAT_EQ(hud->_coinLbl->x(), hud->_buxLbl->x() + hud->_buxLbl->textWidth() + 16);
    EXPECT_FLOAT_EQ(hud->coin->x(), hud->_coinLbl->x() - 2);
    EXPECT_FLOAT_EQ(hud->bux->x(), hud->_buxLbl->x() - 2);
    EXPECT_FLOAT_EQ(hud->crate->x(), hud->_crateLbl->x() - 7);
    EXPECT_EQ(scene->mainStage().childIndex(hud), scene->mainStage().numChildren() - 1)
        << "on top of everything";
}

// No counter's icon covers a digit of any counter, whatever the numbers' lengths.
TEST_F(Hud, IconsLeaveEveryDigitVisible) {
    const struct { int bux, coins; } cases[] = {{50, 3500}, {1, 7}, {1234, 1000000}, {0, 0}};
    for (const auto& c : cases) {
        RVPlayer::setBux(c.bux);
        RVPlayer::setCoins(c.coins);
        // A changed counter moves for a short while; 30 frames outlast that, so the labels are
        // measured at rest.
        host->step(30);
        // Each icon is tested against all three numbers, not just its own, because the coin icon
        // stands between the end of the bux text and the coin label.
        for (platform::Node* icon :
             {static_cast<platform::Node*>(hud->coin.get()), static_cast<platform::Node*>(hud->bux.get()),
              static_cast<platform::Node*>(hud->crate.get())})
            for (platform::Label* counter : {hud->_coinLbl.get(), hud->_buxLbl.get(), hud->_crateLbl.get()}) {
                const auto hit = placement::covers(*icon, placement::trailingNumber(*counter));
                EXPECT_FALSE(hit) << "an icon covers a digit of \"" << counter->text() << "\" (bux " << c.bux
                                  << ", coins " << c.coins << ")";
            }
    }
}

TEST_F(Hud, ChangedCounterBobsOnce) {
    // Writing the field skips setCoins, so refresh has to carry 999 to the label. Settling
    // afterwards ends the bob that this change starts, giving a resting baseline.
    game->playerData->_coins = 999;
    hud->refresh();
    settle();
    const float barY = hud->_bottomBar->y();
    const float coinX = hud->_coinLbl->x();
    EXPECT_EQ(hud->_coinLbl->text(), "999");

    RVPlayer::setCoins(1000);
    EXPECT_EQ(hud->_coinLbl->text(), "1,000");
    EXPECT_EQ(hud->coinsText, "1,000");
    // No frame has run since setCoins, so the label is at the lowest point of its bob, and only
    // the counter whose text changed has moved.
    EXPECT_FLOAT_EQ(hud->_coinLbl->y(), barY - 2);
    EXPECT_FLOAT_EQ(hud->_buxLbl->y(), barY);
    EXPECT_FLOAT_EQ(hud->_crateLbl->y(), barY);
    EXPECT_FLOAT_EQ(hud->_coinLbl->x(), coinX) << "the bux text did not change";
    // Eight frames land inside the 0.25 s move and eighteen lie past it, so the label is first
    // seen between its two ends and then at rest.
    host->step(8);
    EXPECT_GT(hud->_coinLbl->y(), barY - 2);
    EXPECT_LT(hud->_coinLbl->y(), barY);
    host->step(10);
    EXPECT_FLOAT_EQ(hud->_coinLbl->y(), barY) << "back in 0.25 s";

    hud->refresh();
    EXPECT_FLOAT_EQ(hud->_coinLbl->y(), barY) << "no change, no move";

    // More bux push the coin counter right.
    RVPlayer::setBux(RVPlayer::bux() + 100000);
    // The longer bux text shifts the coin label sideways at once, and the icon goes with it.
    EXPECT_GT(hud->_coinLbl->x(), coinX);
    EXPECT_FLOAT_EQ(hud->coin->x(), hud->_coinLbl->x() - 2);
    EXPECT_FLOAT_EQ(hud->_buxLbl->y(), barY - 2);
}

TEST_F(Hud, OfferDecision) {
    struct Case {
        const char* name;
        bool giftDue, adsOff;
        int64_t rewardIndex;
        bool cycleOver, banner, vipOptOut, shown;
    };
    // The rows fit this order: a banner hides the button; otherwise a due gift shows it; otherwise
    // an opted-out VIP gets nothing, and with ads on an open rung or a finished cycle is enough.
    // Index 4 is used for a finished ladder.
    const Case cases[] = {
        {"gift due", true, true, 4, false, false, false, true},
        {"ads off, ladder done, cycle running", false, true, 4, false, false, false, false},
        {"ads on, ladder done, cycle over", false, false, 4, true, false, false, true},
        {"ads on, a rung open", false, false, 2, false, false, false, true},
        {"gift due under a banner", true, false, 0, true, true, false, false},
        {"vip collecting without the screen, gift not due", false, false, 0, true, false, true, false},
        {"vip collecting without the screen, gift due", true, false, 0, true, false, true, true},
    };
    for (const auto& c : cases) {
        KWAdManager::setAdsDisabled(c.adsOff);
        // Both times lie ten minutes from now, one way or the other, so the time the loop takes
        // cannot flip a case. Every row sets every input, so none inherits from the row before.
        RVPlayer::nextFreeBuxTime = now() + (c.giftDue ? -10 : 10) * DateTime::TicksPerSecond * 60;
        RVPlayer::curProgRewIndex = c.rewardIndex;
        RVPlayer::nextProgCycleTime = now() + (c.cycleOver ? -1 : 1) * DateTime::TicksPerSecond * 600;
        RVTutorial::tutorialShowing = c.banner;
        RVPlayer::isVip = c.vipOptOut;
        // The opt-out is cleared by removing the key, not by storing 0.
        if (c.vipOptOut)
            services.prefs.setInt("progOptOut", 1);
        else
            services.prefs.deleteKey("progOptOut");
        hud->TrySpawnVideo();
        EXPECT_EQ(hud->_offerAvailable, c.shown) << c.name;
        EXPECT_EQ(hud->_offerBtn->visible(), c.shown) << c.name;
    }
    RVTutorial::tutorialShowing = false;
}

TEST_F(Hud, OfferWaitsForTheBarAndTheBadgePulses) {
    // Zero lies before any current time, so the gift is due throughout the test.
    RVPlayer::nextFreeBuxTime = 0;
    game->menuContainer->addMenu(std::make_shared<RVMainMenu>(), true);
    hud->TrySpawnVideo();
    EXPECT_TRUE(hud->_offerAvailable);
    EXPECT_FALSE(hud->_offerBtn->visible()) << "a menu is open";
    const float hiddenScale = hud->_offerBadge->scale();
    hud->TrySpawnVideo();
    EXPECT_FLOAT_EQ(hud->_offerBadge->scale(), hiddenScale) << "no pulse while hidden";

    // Closing the last menu shows the waiting offer by itself, with no further TrySpawnVideo in
    // between.
    hud->_closeButton->simulateTap();
    EXPECT_TRUE(hud->_offerBtn->visible());
    // Starting from a known scale, each check with the button visible flips the badge between 1
    // and 1.25.
    hud->_offerBadge->setScale(1);
    hud->TrySpawnVideo();
    EXPECT_FLOAT_EQ(hud->_offerBadge->scale(), 1.25f);
    hud->TrySpawnVideo();
    EXPECT_FLOAT_EQ(hud->_offerBadge->scale(), 1.0f);
}

TEST_F(Hud, OfferButtonForAVipWhoCollectsDirectly) {
    RVPlayer::isVip = true;
    services.prefs.setInt("progOptOut", 1);
    hud->HandleOfferBtn(nullptr);
    settle();
    EXPECT_EQ(dialogText(), "Here are 5 free bux! Available again in 5m!");
    ASSERT_EQ(dialog()->_buttons.size(), 2u);
    const int bux = RVPlayer::bux();
    // Taken before the answer, so the time the collect handler reads cannot be earlier, and the
    // lower bound below holds however long the answer takes.
    const int64_t before = now();
    answer(1);  // "collect"
    EXPECT_EQ(RVPlayer::bux(), bux + 5);
    EXPECT_GE(RVPlayer::nextFreeBuxTime, before + RVProgGifts::TICKS_BETWEEN_FREEBUX());
    EXPECT_TRUE(RVMenuContainer::menus().empty());

    // Collecting has just moved the next gift into the future, and for an opted-out VIP the button
    // asks nothing until it is due.
    RVPlayer::nextFreeBuxTime = now() - DateTime::TicksPerSecond;  // due again
    hud->HandleOfferBtn(nullptr);
    settle();
    answer(0);  // "vid offers"
    // Choosing the video offers also withdraws the opt-out, which is why the last tap in this test
    // meets no dialog.
    EXPECT_FALSE(services.prefs.hasKey("progOptOut"));
    ASSERT_EQ(RVMenuContainer::menus().size(), 1u);
    EXPECT_TRUE(dynamic_cast<RVProgGifts*>(RVMenuContainer::topMenu()));
    // The stack has to be empty here, or the final check would find this reward screen instead of
    // a newly opened one.
    hud->_closeButton->simulateTap();

    // Without the opt-out the button goes straight to the reward screen.
    hud->HandleOfferBtn(nullptr);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_TRUE(dynamic_cast<RVProgGifts*>(RVMenuContainer::topMenu()));
}

TEST_F(Hud, TheVipFreeBuxPayOncePerDueGiftAndTheButtonGoesAtOnce) {
    RVPlayer::isVip = true;
    services.prefs.setInt("progOptOut", 1);
    KWAdManager::setAdsDisabled(false);
    RVPlayer::curProgRewIndex = 0;  // a ladder reward is open too, but the VIP button follows the gift
    RVPlayer::nextFreeBuxTime = now() - DateTime::TicksPerSecond;
    hud->TrySpawnVideo();
    ASSERT_TRUE(hud->_offerBtn->visible());
    // Quick taps ask once: a second question would promise bux its collect cannot pay.
    hud->HandleOfferBtn(nullptr);
    hud->HandleOfferBtn(nullptr);
    settle();
    // The first question is already on screen, so an empty waiting queue proves that the second
    // tap added none.
    EXPECT_EQ(RVDialogQueue::waitingDialogs().size(), 0u);
    const int bux = RVPlayer::bux();
    answer(1);
    EXPECT_EQ(RVPlayer::bux(), bux + 5);
    // TrySpawnVideo has not run since the answer, so the collect itself must have hidden the
    // button.
    EXPECT_FALSE(hud->_offerBtn->visible()) << "gone before the next check";
    EXPECT_EQ(dialog(), nullptr);
    // A tap before the button's next check finds the gift not due and asks nothing.
    hud->HandleOfferBtn(nullptr);
    settle();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(RVPlayer::bux(), bux + 5);
    EXPECT_FALSE(hud->_offerBtn->visible());
}

TEST_F(Hud, ManyMapOpeningsThenOneMenuCloseRestoreTheBarOnce) {
    for (int i = 0; i < 3; ++i) {
        hud->mapButton(nullptr);
        hud->_closeButton->simulateTap();
    }
    hud->menuButton(nullptr);
    EXPECT_TRUE(hud->isShowingClose());
    EXPECT_TRUE(dynamic_cast<RVMainMenu*>(RVMenuContainer::topMenu()));
    // A binding left over from one of the three map rounds would answer this tap as well as the
    // menu's own.
    hud->_closeButton->simulateTap();
    EXPECT_TRUE(RVMenuContainer::menus().empty());
    EXPECT_FALSE(hud->isShowingClose());
    EXPECT_TRUE(hud->_menuButton->visible());
    EXPECT_TRUE(hud->_mapButton->visible());
}

TEST_F(Hud, CloseHandsTheTutorialOnToTheMenuButton) {
    // Closing completes Step20 only as the follow-up to this step, so the tutorial is brought to
    // that point first.
    RVTutorial::Complete(RVTutorialStep::Step19);
    int closes = 0;
    hud->SignalClose.connect([&](RVButton*) { ++closes; });
    hud->closeButton(nullptr);
    EXPECT_TRUE(RVTutorial::ItemComplete(RVTutorialStep::Step20));
    ASSERT_NE(RVTutorial::_currentTutorial, nullptr);
    EXPECT_EQ(RVTutorial::_currentTutorial->step, RVTutorialStep::Step21);
    // The next banner must point at the menu button, so its rectangle is compared with the
    // sprite's global one.
    const auto target = SpriteExtension::GlobalRect(*hud->_menuButton->sprite());
    EXPECT_FLOAT_EQ(RVTutorial::_currentTutorial->item.x, target.x);
    EXPECT_FLOAT_EQ(RVTutorial::_currentTutorial->item.width, target.width);
    // Moving the tutorial on does not swallow the close: listeners still hear it exactly once.
    EXPECT_EQ(closes, 1);
}

TEST_F(Hud, CloseOnTheTrainViewResumesTheRollingSound) {
    auto t = RVPlayer::trains().front();
    sendOffAgain(*t);
    RVGame::viewTrain(t);
    // Without a loop playing at this point, the check for silence under the menu would pass for no
    // reason.
    ASSERT_TRUE(KWSoundManager::IsPlayingLoop());
    hud->menuButton(nullptr);
    EXPECT_FALSE(KWSoundManager::IsPlayingLoop()) << "paused under the menu";
    hud->_closeButton->simulateTap();
    EXPECT_TRUE(KWSoundManager::IsPlayingLoop());
}

// Every opening of the map or a menu binds the close button; every way of closing gives the binding back.
TEST_F(Hud, OpenAndCloseCyclesLeaveNoCloseBinding) {
    // Compared with a starting count rather than zero, since other listeners may be connected. One
    // binding leaked per round would show up as a difference of 100.
    const size_t before = hud->SignalClose.size();
    auto& menus = *game->menuContainer;
    for (int i = 0; i < 100; ++i) {
        hud->mapButton(nullptr);
        // The map page is checked only after a frame has run, both when it opens and when it goes.
        host->step(1);
        ASSERT_NE(game->_mapPage, nullptr);
        hud->closeButton(nullptr);
        host->step(1);
        ASSERT_EQ(game->_mapPage, nullptr);
    }
    EXPECT_EQ(hud->SignalClose.size(), before) << "map";
    EXPECT_FALSE(hud->isShowingClose());

    for (int i = 0; i < 100; ++i) {
        hud->menuButton(nullptr);
        menus.addMenu(std::make_shared<RVBankMenu>(), true);
        host->step(1);
        ASSERT_EQ(RVMenuContainer::menus().size(), 2u);
        hud->closeButton(nullptr);  // one tap closes both
        host->step(1);
        ASSERT_TRUE(RVMenuContainer::menus().empty());
    }
    EXPECT_EQ(hud->SignalClose.size(), before) << "two stacked menus";
    EXPECT_FALSE(hud->isShowingClose());

    // Menus taken off by their own screens, not by the close button.
    for (int i = 0; i < 100; ++i) {
        hud->menuButton(nullptr);
        menus.addMenu(std::make_shared<RVBankMenu>(), true);
        // One menu is removed singly and the rest together; neither path goes through the close
        // button, so the binding must be released by the removal itself.
        menus.remMenu(RVMenuContainer::topMenu());
        menus.dismissAllMenus();
        host->step(1);
    }
    EXPECT_EQ(hud->SignalClose.size(), before) << "menus dismissed";
}
