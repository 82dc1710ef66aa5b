/*
 * Drives the purchase of a new railroad from the main menu to a tap on the map. The New RR button
 * opens a picker over the engines in the yard, picking one queues a price question, and Yes swaps
 * the menus for the map, which holds the new train until a city is chosen. Coins and the yard
 * engine are taken at that last tap, so the tests check them at each earlier point as well. The
 * tutorial variants start with no coins and follow steps 32 to 36 along the same path.
 */
#include "MenusFromSaveWorld.h"
#include "core/model/RVCities.h"
#include "core/model/RVCity.h"
#include "core/model/RVTrip.h"
#include "menus/RVMainMenu.h"
#include "screens/RVYardList.h"
#include "views/RVCityDot.h"
#include "views/RVMapPage.h"

namespace {

constexpr int kNewRR = 1;
constexpr int kEngine = 2;

class NewRailroadTest : public MenusFromSaveWorld {
protected:
    // Copies of the first train under other ids, so the fleet has those ids.
    void addTrains(std::initializer_list<int> ids) {
        // Held by value, so growing the list in the loop cannot leave it dangling.
        const auto first = RVPlayer::trains().front();
        for (int id : ids) {
            // Going through the save block gives a separate train, so changing its id leaves the
            // first train alone.
            auto t = RVTrainInfo::FromBlock(first->ToBlock());
            ASSERT_TRUE(t);
            t->trainID = id;
            // A trip carries its own copy of the train id, and the two have to agree.
            if (t->trip) t->trip->trainID = id;
            RVPlayer::trains().push_back(t);
        }
    }
    RVMainMenu* openMenu() {
        game->gameHud->menuButton(nullptr);
        host->step(1);
        drainDialogs();
        return top<RVMainMenu>();
    }
    // Taps the first row of the engine picker.
    void pickFirstEngine() {
        // The ASSERTs here leave this helper only, so a test goes on after a failure in it.
        auto* picker = top<RVYardList>();
        ASSERT_NE(picker, nullptr);
        ASSERT_GE(picker->_list->itemCount(), 1);
        picker->itemClicked(picker->_list->itemAtIndex(0), {});
        host->step(2);
    }
    // Tutorial step 32 with an engine in the yard and no coins: New RR opened and its engine picked.
    // Returns what a new railroad costs, which the tutorial pays.
    int pickTheTutorialEngine() {
        // The main menu is opened directly and its handler called, without the HUD button. One
        // engine must be in the yard before the picker opens, since pickFirstEngine() needs a row
        // to pick.
        boot(block(2, 32));
        RVYard::addItem(kEngine, RVYardType::engine, 1);
        RVPlayer::setCoins(0);
        open(std::make_shared<RVMainMenu>())->HandleNewRRButton();
        host->step(1);
        pickFirstEngine();
        return RVGame::newRRCost();
    }
    std::string engineName() const { return RVEngineInfo(kEngine, "E").name.value_or("?"); }
    // A real tap on the dot of a city of the open map.
    void tapCity(int cityID) {
        ASSERT_TRUE(game->_mapPage);
        RVCityDot* dot = game->_mapPage->cityDotForCityID(cityID);
        ASSERT_NE(dot, nullptr);
        // The tap lands on the centre of the dot in stage coordinates, so the press reaches the
        // city through the map's own input handling.
        const auto r = dot->GlobalRect();
        host->tapStage(r.x + r.width / 2, r.y + r.height / 2);
        host->step(3);
    }
    int homeCity() const { return RVPlayer::trains().front()->trainInCity(); }
};

TEST_F(NewRailroadTest, PickEngineConfirmPriceAndPlaceOnTheMap) {
    boot(block(5));
    addTrains({7});
    ASSERT_EQ(RVPlayer::trains().size(), 3u);
    RVYard::addItem(kEngine, RVYardType::engine, 1);
    // One coin short of the 5,197 asked for with three trains in the fleet, so Yes has to be
    // refused.
    RVPlayer::setCoins(5196);

    RVMainMenu* m = openMenu();
    ASSERT_NE(m, nullptr);
    tap(*m->buttonAt(kNewRR));
    ASSERT_NE(top<RVYardList>(), nullptr);
    EXPECT_EQ(top<RVYardList>(), m->_yardPicker.get());
    EXPECT_EQ(menuCount(), 2u);
    screenshot("new_rr_picker");

    // The price asked is the price required.
    pickFirstEngine();
    EXPECT_EQ(dialogText(), "Start a new railroad with a " + engineName() + " Train for 5,197 coins?");
    EXPECT_EQ(dialogButtons(), (std::vector<std::string>{"No", "Yes"}));
    answer(1);
    EXPECT_EQ(dialogText(), "You do not have enough coins to start a new railroad.");
    EXPECT_EQ(dialogButtons(), std::vector<std::string>{"ok"});
    answer(0);
    EXPECT_EQ(menuCount(), 2u);
    EXPECT_FALSE(game->isMapShowing());

    // With enough coins, No still returns to the same picker and buys nothing.
    RVPlayer::setCoins(6000);
    pickFirstEngine();
    answer(0);
    EXPECT_EQ(top<RVYardList>(), m->_yardPicker.get());

    pickFirstEngine();
    answer(1);
    EXPECT_EQ(menuCount(), 0u);
    ASSERT_TRUE(game->isMapShowing());
    // The train exists on the map page alone at this point: the fleet does not know id 8 and the
    // coins are still 6000.
    const auto train = game->_mapPage->_placeTrain;
    ASSERT_TRUE(train);
    // The new id follows the highest one in the fleet, 7, and not the number of trains, 3.
    EXPECT_EQ(train->trainID, 8);
    EXPECT_EQ(train->engineInfo.engineID, kEngine);
    EXPECT_EQ(train->numTrips, 0);
    EXPECT_EQ(train->fuel, 0);
    EXPECT_EQ(RVPlayer::TrainInfoWithId(8), nullptr);
    EXPECT_EQ(RVPlayer::coins(), 6000);
    EXPECT_TRUE(game->gameHud->isShowingClose());
    EXPECT_EQ(dialogText(), "Select the city to start your new railroad in!");
    EXPECT_EQ(dialogButtons(), std::vector<std::string>{"Continue"});
    answer(0);
    screenshot("new_rr_map");

    // The tap completes the purchase: 6000 - 5197 leaves 803 coins, and the yard entry is gone
    // because its one engine was used.
    tapCity(homeCity());
    drainDialogs();
    ASSERT_NE(RVPlayer::TrainInfoWithId(8), nullptr);
    EXPECT_EQ(RVPlayer::coins(), 6000 - 5197);
    EXPECT_EQ(RVYard::getYardInfo(kEngine, RVYardType::engine), nullptr);
}

// Nothing has to be refunded on closing, because neither coins nor engine were taken when Yes was
// answered.
TEST_F(NewRailroadTest, ClosingTheMapBeforeATapCostsNothing) {
    boot(block(5));
    RVYard::addItem(kEngine, RVYardType::engine, 1);
    RVPlayer::setCoins(5000);
    const size_t trains = RVPlayer::trains().size();
    RVMainMenu* m = openMenu();
    m->HandleMenuButton(m->buttonAt(kNewRR));
    host->step(1);
    pickFirstEngine();
    answer(1);
    drainDialogs();
    ASSERT_TRUE(game->isMapShowing());
    game->gameHud->closeButton(nullptr);
    host->step(2);
    EXPECT_FALSE(game->isMapShowing());
    EXPECT_FALSE(game->gameHud->isShowingClose());
    EXPECT_EQ(RVPlayer::trains().size(), trains);
    EXPECT_EQ(RVPlayer::coins(), 5000);
    ASSERT_NE(RVYard::getYardInfo(kEngine, RVYardType::engine), nullptr);
    EXPECT_EQ(RVYard::getYardInfo(kEngine, RVYardType::engine)->count, 1);
}

TEST_F(NewRailroadTest, TheTutorialPaysForTheFirstAndWalksToTheMap) {
    using S = RVTutorialStep;
    const int price = pickTheTutorialEngine();
    EXPECT_EQ(RVPlayer::coins(), price);
    EXPECT_TRUE(RVTutorial::ItemComplete(S::Step33));
    ASSERT_EQ(RVTutorial::CurrentStep(), S::Step34);
    // The banner frames the second button, Yes, so the tutorial leads into the purchase.
    EXPECT_EQ(RVTutorial::_currentTutorial->item,
              SpriteExtension::GlobalRect(*dialog()->ButtonWithIndex(1)->sprite()));

    answer(1);
    ASSERT_TRUE(game->isMapShowing());
    EXPECT_TRUE(RVTutorial::ItemComplete(S::Step34));
    ASSERT_EQ(RVTutorial::CurrentStep(), S::Step35);
    EXPECT_EQ(dialogText(), "Select the city to start your new railroad in!");
    answer(0);
    // Dismissing the city prompt is what completes step 35.
    EXPECT_TRUE(RVTutorial::ItemComplete(S::Step35));
    EXPECT_EQ(RVTutorial::CurrentStep(), S::Step36);
    EXPECT_FLOAT_EQ(game->_mapPage->_currentZoom, 1);
}

// A restart that lost the purchase question: the picker and the question point the way again, and the
// railroad the tutorial pays for is paid for once.
TEST_F(NewRailroadTest, ARestartBeforeThePurchasePaysOnceAndAsksAgain) {
    using S = RVTutorialStep;
    const int price = pickTheTutorialEngine();
    ASSERT_EQ(RVPlayer::coins(), price);

    // Stands in for the restart: menus and question are dropped and the tutorial is read back from
    // its own block, while the player's coins stay as they are.
    RVMenuContainer::instance->dismissAllMenus();
    RVDialogQueue::removeCurrentDialog();
    RVTutorial::FromBlock(RVTutorial::ToBlock());
    host->step(3);

    RVMainMenu* m = open(std::make_shared<RVMainMenu>());
    // The tutorial resumes at step 32 although step 34 had been reached, so the player is led
    // through the picker again.
    ASSERT_EQ(RVTutorial::CurrentStep(), S::Step32);
    m->HandleNewRRButton();
    host->step(1);
    auto* picker = top<RVYardList>();
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(RVTutorial::CurrentStep(), S::Step33);
    EXPECT_EQ(RVTutorial::_currentTutorial->item, picker->_list->itemAtIndex(0)->GlobalRect());
    pickFirstEngine();
    // Still one price, not two: picking the engine again adds no second payment.
    EXPECT_EQ(RVPlayer::coins(), price);
    ASSERT_EQ(RVTutorial::CurrentStep(), S::Step34);
    answer(1);
    ASSERT_TRUE(game->isMapShowing());
    EXPECT_EQ(RVTutorial::CurrentStep(), S::Step35);
}

}  // namespace
