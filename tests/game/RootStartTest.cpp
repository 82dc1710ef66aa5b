/*
 * Checks what a start builds and how the screen changes afterwards: layers, opening page, map
 * overlay and the rebuild after the game is deleted. RVGame keeps the current page at index 0 of
 * the main stage, with the map, menus and HUD above it, and the tests read those child indices
 * together with the page's type. The plain tests need no boot; the RootWorld ones must call it
 * before they touch game, scene or host.
 */
#include <typeinfo>

#include "RootWorld.h"
#include "core/KWUtils.h"
#include "game/RVGameShell.h"
#include "menus/RVMainMenu.h"
#include "menus/RVOptionsMenu.h"
#include "screens/RVStationPage.h"
#include "ui/RVMenuContainer.h"
#include "ui/RVTutorialItem.h"
#include "views/RVHudPage.h"
#include "views/RVMapPage.h"
#include "views/RVTrainPage.h"

TEST(RootDisplayScale, ShortestSideToScale) {
    // In-between sizes fall to the lower step, 800 to 4 like 720 and 1200 to 6 like 1080, and a
    // side as short as 100 still gets 1 instead of 0.
    const std::pair<int, int> cases[] = {{100, 1},  {320, 2},  {720, 4}, {800, 4},
                                         {1080, 6}, {1200, 6}, {1440, 8}};
    for (auto [side, scale] : cases) EXPECT_EQ(RVGame::DisplayScaleFor(side), scale) << side;
}

TEST(RootPrices, NewRailroadCost) {
    platform::testing::TestServices services;
    RVGame game;
    ASSERT_TRUE(game.LoadModel(services.resources.text("Text/defblock").value()));
    // The price is 1000 times n to the power 1.5, rounded up, for n trains owned: two give 2828.4
    // and so 2829, four give exactly 8000.
    const int expected[] = {1000, 2829, 5197, 8000, 11181, 14697, 18521, 22628, 27000, 31623};
    RVPlayer::trains().resize(1);
    for (int n = 1; n <= 10; ++n) {
        // Growing the list repeats the pointer to the first train, so all entries are the same
        // object; only the number of trains matters for the price.
        RVPlayer::trains().resize(size_t(n), RVPlayer::trains().front());
        EXPECT_EQ(RVGame::newRRCost(), expected[n - 1]) << n;
    }
}

// The root is the screens' shell while it lives, and knows how every screen is made.
TEST(RootShell, TheRootIsTheShellAndMakesEveryScreen) {
    platform::testing::TestServices services;
    {
        // Lives in its own scope so that the last check runs after the game is destroyed, when the
        // current shell must no longer be the one it owned.
        RVGame game;
        EXPECT_EQ(&RVShell::current(), &game.shell());
        // Walks the ids up to Count, so a screen id added without a maker fails here.
        for (int id = 0; id < int(RVScreenId::Count); ++id)
            EXPECT_TRUE(game.shell().screens.knows(RVScreenId(id))) << "screen id " << id;
    }
    EXPECT_EQ(RVShell::current().closeSignal(), nullptr) << "the null shell again";
}

TEST_F(RootWorld, NewGameBuildsTheLayersAndOpensOnTheStation) {
    boot(std::nullopt, /*adsAnswered=*/false);
    // The shorter side of 360 pixels gives scale 2, and 360 / 2 leaves 180 units of height.
    EXPECT_EQ(scene->screen().displayScale(), 2);
    EXPECT_FLOAT_EQ(scene->screen().height(), 180);
    EXPECT_EQ(RVGame::instance, game.get());
    EXPECT_TRUE(RVGame::gameStarted);

    // Stages back to front: main, "dialog", "tutorial".
    ASSERT_EQ(scene->stages().size(), 3u);
    EXPECT_EQ(scene->stages()[1]->name(), "dialog");
    EXPECT_EQ(scene->stages()[2]->name(), "tutorial");
    EXPECT_TRUE(dynamic_cast<RVDialogQueue*>(scene->stages()[1]->childAt(0).get()));
    EXPECT_TRUE(dynamic_cast<RVTutorial*>(scene->stages()[2]->childAt(0).get()));

    // Main stage: page, menu stack, HUD on top.
    auto& main = scene->mainStage();
    ASSERT_EQ(main.numChildren(), 3);
    EXPECT_TRUE(dynamic_cast<RVStationPage*>(main.childAt(0).get())) << "a new game's trains stand in a city";
    EXPECT_EQ(main.childAt(1).get(), game->menuContainer.get());
    EXPECT_EQ(main.childAt(2).get(), game->gameHud.get());
    EXPECT_EQ(game->_currentPageType, RVPageType::StationPage);
    EXPECT_EQ(game->playerData->viewingTrain, 1);

    EXPECT_EQ(game->gameHud->coinsText, KWUtils::NumberWithCommas(game->playerData->_coins));
    EXPECT_EQ(KWSoundManager::numTracks(), 4);

    // The first tutorial banner shows, so the age and ads agreement waits for the tutorial to ask.
    ASSERT_NE(RVTutorial::_currentTutorial, nullptr);
    EXPECT_EQ(RVTutorial::_currentTutorial->step, RVTutorialStep::Step1);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_TRUE(KWAdManager::adsDisabled()) << "never answered: no video offers";
    EXPECT_FALSE(services.ads.isStarted());
    EXPECT_FALSE(services.attribution.isStarted());
    EXPECT_TRUE(RVTutorial::checkAgePrompt) << "the tutorial can ask later";

    // The services that need engine callbacks hang their objects on the host.
    for (const char* name : {"RVGiftClient", "KW Social", "KWAdManager", "URLScheme", "RV Sync Items"})
        EXPECT_NE(host->findPersistent(name), nullptr) << name;
}

TEST_F(RootWorld, AgreementIsAskedAtStartWhenNoBannerShows) {
    boot(storedBlock(false), /*adsAnswered=*/false);
    EXPECT_EQ(RVTutorial::_currentTutorial, nullptr);
    EXPECT_EQ(dialogText(), RVOptionsMenu::AD_AGREEMENT());
    EXPECT_FALSE(services.ads.isStarted());
    // The first button accepts, and only then do the ads start; until this point the dialog merely
    // waits.
    answer(0);
    EXPECT_TRUE(KWAdManager::adsOffered());
    EXPECT_FALSE(KWAdManager::adsDisabled());
    EXPECT_TRUE(services.ads.isStarted());
    EXPECT_TRUE(services.attribution.isStarted());
}

TEST_F(RootWorld, StoredGameOpensOnTheTravellingTrain) {
    boot(storedBlock());
    EXPECT_EQ(dialog(), nullptr) << "agreement answered earlier, nothing earned";
    EXPECT_TRUE(services.attribution.isStarted());
    auto* page = dynamic_cast<RVTrainPage*>(game->_currentPage.get());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->_trainInfo, train(1));
    EXPECT_TRUE(KWSoundManager::IsPlayingLoop());
    EXPECT_EQ(KWSoundManager::currentLoopName(), "trainroll");
}

TEST_F(RootWorld, ViewedTrainMissingShowsTheFirstTrain) {
    std::string b = storedBlock();
    // No train has the id 77, so the start falls back to the first train and stores its id as the
    // viewed one.
    replace(b, "[curTrain]1[curTrain]", "[curTrain]77[curTrain]");
    boot(b);
    EXPECT_EQ(game->playerData->viewingTrain, 1);
    EXPECT_TRUE(dynamic_cast<RVTrainPage*>(game->_currentPage.get()));
}

TEST_F(RootWorld, FadeArgumentsAndPageKinds) {
    boot(storedBlock());
    RVGame::viewTrain(RVPlayer::trains()[1], true);
    EXPECT_EQ(game->playerData->viewingTrain, RVPlayer::trains()[1]->trainID);
    EXPECT_TRUE(dynamic_cast<RVStationPage*>(game->_currentPage.get()));
    EXPECT_FALSE(KWSoundManager::IsPlayingLoop()) << "a station stops the rolling loop";

    auto before = game->_currentPage;
    game->GoToPage(RVPageType::None, {});
    EXPECT_EQ(game->_currentPage, before) << "no page of that kind: nothing changes";
    // A number outside the page kinds handled, which must leave the current page in place just
    // like None.
    game->GoToPage(static_cast<RVPageType>(9), {});
    EXPECT_EQ(game->_currentPage, before);
    EXPECT_EQ(scene->mainStage().childIndex(before.get()), 0);
}

TEST_F(RootWorld, MapOverlaySitsAboveThePageAndClosesWithTheButton) {
    boot(storedBlock());
    auto& hud = *game->gameHud;
    hud.mapButton(nullptr);
    ASSERT_TRUE(game->isMapShowing());
    EXPECT_EQ(scene->mainStage().childIndex(game->_mapPage.get()), 1);
    EXPECT_EQ(game->_mapPage->_focusTrain, train(1));
    EXPECT_TRUE(hud.isShowingClose());
    // A page switch goes in below the open overlay.
    RVGame::viewTrain(RVPlayer::trains()[1]);
    EXPECT_EQ(scene->mainStage().childIndex(game->_currentPage.get()), 0);
    EXPECT_EQ(scene->mainStage().childIndex(game->_mapPage.get()), 1);

    hud._closeButton->simulateTap();
    EXPECT_FALSE(game->isMapShowing());
    EXPECT_FALSE(hud.isShowingClose());
    // Closing also has to disconnect hideMap from the close signal; otherwise a later close, meant
    // for something else, would still call it.
    EXPECT_EQ(hud.SignalClose.count(game.get(), &RVGame::hideMap), 0);
    game->hideMap(nullptr);  // nothing open: nothing happens
    EXPECT_FALSE(game->isMapShowing());
}

TEST_F(RootWorld, DeletingTheGameRebuildsTheScreenFromTheNewGame) {
    boot(storedBlock());
    // VIP status, an open menu and the marker value of 99 coins are planted first, so that the
    // checks can tell what the reset keeps and what it replaces. The booted train is under way, so
    // the station page below also proves a page change.
    RVPlayer::isVip = true;
    game->menuContainer->addMenu(std::make_shared<RVMainMenu>(), true);
    RVPlayer::setCoins(99);
    game->playerData->HandleGameReset();
    EXPECT_TRUE(RVPlayer::isVip) << "the VIP status survives";
    EXPECT_TRUE(RVMenuContainer::menus().empty());
    EXPECT_FALSE(game->gameHud->isShowingClose());
    EXPECT_NE(RVPlayer::coins(), 99);
    EXPECT_EQ(game->gameHud->coinsText, KWUtils::NumberWithCommas(RVPlayer::coins()));
    EXPECT_TRUE(dynamic_cast<RVStationPage*>(game->_currentPage.get()))
        << "a new game's trains stand in a city";
    EXPECT_EQ(scene->mainStage().childIndex(game->_currentPage.get()), 0);
}
