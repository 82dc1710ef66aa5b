/*
 * Presses the back key in each situation the game can be in and checks who answers it: an open
 * menu, the map, a dialog, a tutorial banner or, with nothing open, the quit question. Each test
 * boots its own world, presses back through the host and runs a frame before looking at the menu
 * stack, the dialog or the quit request. The last test uses the same frame stepping to pin down
 * when the HUD checks its offer.
 */
#include <functional>
#include <typeinfo>

#include "RootWorld.h"
#include "menus/RVBankMenu.h"
#include "menus/RVCityInfoMenu.h"
#include "menus/RVMainMenu.h"
#include "menus/RVProgGifts.h"
#include "screens/RVJobsMapList.h"
#include "screens/RVTrainInfoMenu.h"
#include "screens/RVTrainsList.h"
#include "ui/RVMenuContainer.h"
#include "ui/RVTutorialItem.h"
#include "views/RVHudPage.h"

namespace {

// Returns the base pointer type, so makers of different menus fit in one table and each case gets
// a new object.
template <class M>
std::shared_ptr<RVMenu> make() {
    return std::make_shared<M>();
}

}  // namespace

TEST_F(RootWorld, BackKeyWithMenusOpen) {
    boot(storedBlock());
    struct Case {
        const char* name;
        std::function<std::shared_ptr<RVMenu>()> top;
        // True where back puts a main menu on top instead of closing: the two menus become three,
        // and one tap on the close button then clears them all. In the other cases back empties
        // the stack by itself.
        bool pushesMainMenu;
    };
    const Case cases[] = {
        {"bank", make<RVBankMenu>, true},           {"reward screen", make<RVProgGifts>, true},
        {"main menu", make<RVMainMenu>, false},     {"city info", make<RVCityInfoMenu>, false},
        {"trains list", make<RVTrainsList>, false}, {"train info", make<RVTrainInfoMenu>, false},
        {"job picker", make<RVJobsMapList>, false},
    };
    auto& menus = *game->menuContainer;
    for (const auto& c : cases) {
        menus.addMenu(std::make_shared<RVMainMenu>(), true);
        menus.addMenu(c.top(), true);
        host->pressBack();
        host->step(1);
        if (c.pushesMainMenu) {
            ASSERT_EQ(RVMenuContainer::menus().size(), 3u) << c.name;
            // typeid compares the exact class, so a menu derived from RVMainMenu would not pass.
            EXPECT_EQ(typeid(*RVMenuContainer::topMenu()), typeid(RVMainMenu)) << c.name;
            game->gameHud->_closeButton->simulateTap();
        }
        EXPECT_TRUE(RVMenuContainer::menus().empty()) << c.name;
        EXPECT_FALSE(game->gameHud->isShowingClose()) << c.name;
        EXPECT_EQ(dialog(), nullptr) << c.name;
    }
}

TEST_F(RootWorld, BackKeyClosesTheMapThenAsksToQuit) {
    boot(storedBlock());
    game->gameHud->mapButton(nullptr);
    host->pressBack();
    host->step(1);
    EXPECT_FALSE(game->isMapShowing());
    EXPECT_FALSE(game->gameHud->isShowingClose());
    EXPECT_EQ(dialog(), nullptr);

    host->pressBack();
    host->step(1);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialogText(), "Would you like to quit?");
    ASSERT_EQ(dialog()->_buttons.size(), 2u);
    // With no close button, the dialog can be left only through its two answers.
    EXPECT_EQ(dialog()->_closeButton, nullptr);
    settle();

    // The back key answers the dialog with its first button: "Cancel".
    host->pressBack();
    host->step(1);
    settle();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_FALSE(host->quitRequested());
}

TEST_F(RootWorld, QuitLeavesFirst) {
    boot(storedBlock());
    host->pressBack();
    host->step(1);
    settle();
    // The key is removed so that finding it later proves the way out wrote it, not some earlier
    // save.
    services.prefs.deleteKey("RVBLOCK");
    const int flushes = services.prefs.flushCount();
    // Button 0 is "Cancel", the one the back key picks, so button 1 is the one that quits.
    answer(1);
    EXPECT_GT(services.prefs.flushCount(), flushes) << "the save is made durable before the end";
    EXPECT_TRUE(host->quitRequested());
    EXPECT_EQ(services.prefs.getString("RVBLOCK"), RVPlayer::ToBlockStr()) << "saved on the way out";
    EXPECT_TRUE(services.prefs.hasKey("time"));
}

TEST_F(RootWorld, BackKeyDoesNothingUnderATutorialBanner) {
    boot(storedBlock());
    RVTutorial::Show(std::make_shared<RVTutorialItem>(RVTutorialStep::Step16, platform::Rect{0, 0, 10, 10}));
    host->pressBack();
    host->step(1);
    EXPECT_EQ(dialog(), nullptr) << "no quit dialog under a banner";

    // A banner on a dialog's button: the player taps there, the back key does not answer for them.
    auto boost = std::make_shared<RVDialog>("boost?", std::string("NO,YES"), false, RVDlgEffect::None);
    // The banner sits on button 1, "YES". Back would pick button 0, "NO", and so answer against
    // what the tutorial asks for.
    RVTutorial::ShowOnDialog(RVTutorialStep::Step14, *boost, 1);
    RVDialogQueue::addDialog(boost);
    settle();
    host->pressBack();
    host->step(1);
    settle();
    EXPECT_EQ(dialogText(), "boost?") << "the dialog stays unanswered under its banner";
}

TEST_F(RootWorld, BackKeyAnswersADialogWhileABannerWaitsBehindIt) {
    boot(storedBlock());
    RVTutorial::Show(std::make_shared<RVTutorialItem>(RVTutorialStep::Step16, platform::Rect{0, 0, 10, 10}));
    RVDialogQueue::Dlg("a notice");
    settle();
    // The open dialog holds the banner back without dropping it; once the dialog is answered, the
    // banner returns with the same step.
    ASSERT_FALSE(RVTutorial::BannerOnScreen());
    host->pressBack();
    host->step(1);
    settle();
    EXPECT_EQ(dialog(), nullptr) << "the back key answers the dialog the player sees";
    EXPECT_TRUE(RVTutorial::BannerOnScreen());
    EXPECT_EQ(RVTutorial::CurrentStep(), RVTutorialStep::Step16);
}

TEST_F(RootWorld, OfferCheckRunsOnTheFirstFrameAndEvery60th) {
    boot(storedBlock());
    auto& hud = *game->gameHud;
    EXPECT_FALSE(hud._offerAvailable);
    host->step(1);
    EXPECT_TRUE(hud._offerAvailable) << "the first frame checks; the free gift has been due since forever";
    // Clearing the flag by hand makes the next true value proof of a new check. The first frame
    // ran with counter 0, the next 59 cover 1 to 59, and the one after them reaches 60.
    hud.ToggleOffer(false);
    host->step(59);
    EXPECT_FALSE(hud._offerAvailable);
    host->step(1);
    EXPECT_TRUE(hud._offerAvailable) << "the 61st frame (counter 60)";
}
