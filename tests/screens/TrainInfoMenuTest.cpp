/*
 * Drives the train info menu through its buttons and name box, and checks what is left in the
 * train, the yard, the player's coins and the dialogs. A test prepares yard and train, opens the
 * menu with open(), raises a button's signal and answers the dialogs in the order they come up.
 * Yard and player data are shared static state, so the tests set them directly and read the menu's
 * effect back from them.
 */
#include "TrainScreensWorld.h"
#include "core/model/RVCity.h"
#include "core/model/RVTrack.h"
#include "core/model/RVTracks.h"
#include "menus/RVBankMenu.h"
#include "screens/RVStationPage.h"
#include "screens/RVTrainInfoMenu.h"
#include "screens/RVYardList.h"
#include "ui/RVButton.h"
#include "ui/RVPageType.h"
#include "views/RVEngine.h"

namespace {

using E = RVYardType;

// Train 1 runs one Blue Belle (engine 2: 8 cars, at most 2 engines and 1 fuel car).
class TrainInfoMenuTest : public TrainScreensWorld {
protected:
    // Connects before a button is pressed, so reloads misses no signal that a press causes. A true
    // adds 1 and a false 100, so an expected 2 also proves that both signals carried true.
    std::shared_ptr<RVTrainInfoMenu> open(int trainId = 1) {
        auto m = push<RVTrainInfoMenu>(RVTrainInfoMenuParams{train(trainId)});
        m->SignalReloadTrain.connect([this](bool b) { reloads += b ? 1 : 100; });
        return m;
    }
    // Raises the signal directly instead of tapping. The ASSERT leaves only this helper: a null
    // button is recorded as a failure and the test runs on.
    static void release(const std::shared_ptr<RVButton>& b) {
        ASSERT_NE(b, nullptr);
        b->SignalRelease.raise(b.get());
    }
    static std::string caption(const std::shared_ptr<RVButton>& b) {
        return b->label() ? b->label()->text() : "";
    }
    static void stock(std::vector<std::tuple<int, RVYardType, int>> entries) {
        RVYard::ItemList items;
        for (auto [id, type, n] : entries) items.push_back(std::make_shared<RVYardInfo>(id, type, n));
        RVYard::Adopt(items);
    }
    // -1 means the yard has no entry for that unit, while 0 means the entry exists with no units
    // left.
    static int yard(int id, E type) {
        auto e = RVYard::getYardInfo(id, type);
        return e ? e->count : -1;
    }
    int reloads = 0;
};

}  // namespace

TEST_F(TrainInfoMenuTest, AddingUnitsFromTheYardStopsAtTheEnginesLimits) {
    stock({{2, E::engine, 1}, {2, E::fuel, 1}});
    auto m = open();
    EXPECT_EQ(caption(m->addEngine), "Add Engine (1/2)");
    EXPECT_EQ(caption(m->addFuel), "add Fuelcar (0/1)");
    const RVEngine* picture = m->mintuEngine.get();

    release(m->addEngine);
    EXPECT_EQ(dialogText(), "Add a Blue Belle engine from your Yard to this train?");
    answer(1);
    EXPECT_EQ(train(1)->engineInfo.loadout, "EE");
    EXPECT_EQ(yard(2, E::engine), 0);  // the entry stays at 0
    EXPECT_EQ(caption(m->addEngine), "add Engine (2/2)");
    EXPECT_NE(m->mintuEngine.get(), picture);
    EXPECT_EQ(reloads, 1);

    // The train is full at 2/2 and the yard has run out as well; the yard is the reason given.
    // With a unit back in stock the limit is reported instead, and only after the player has
    // confirmed.
    release(m->addEngine);
    EXPECT_EQ(dialogText(), "You do not have any Blue Belle Engines in your Yard, sorry!");
    answer(0);

    RVYard::getYardInfo(2, E::engine)->count = 1;
    release(m->addEngine);
    answer(1);
    EXPECT_EQ(dialogText(), "You have the maximum number of Engines on this train!");
    answer(0);
    EXPECT_EQ(train(1)->engineInfo.loadout, "EE");
    EXPECT_EQ(yard(2, E::engine), 1);

    release(m->addFuel);
    EXPECT_EQ(dialogText(), "Add a Blue Belle fuelcar from your Yard to this train?");
    answer(0);  // "no"
    EXPECT_EQ(yard(2, E::fuel), 1);
    release(m->addFuel);
    answer(1);
    EXPECT_EQ(train(1)->engineInfo.loadout, "EEF");
    EXPECT_EQ(caption(m->addFuel), "add Fuelcar (1/1)");
    // One for the second engine and one for the fuel car; the refusals and the "no" raised
    // nothing.
    EXPECT_EQ(reloads, 2);
}

// The coins are checked after the player confirms: 2,500 - 1,500 leaves 1,000 to find. The yard
// picker must not have opened by then.
TEST_F(TrainInfoMenuTest, ASwapWithoutEnoughCoinsOffersTheBank) {
    stock({{1, E::engine, 1}});
    RVPlayer::setCoins(1500);
    auto m = open();
    release(m->swapEngine);
    EXPECT_EQ(
        dialogText(),
        "Swap this Blue Belle engine out for another engine type in your yard at a cost of 2,500 coins?");
    answer(1);
    EXPECT_EQ(dialogText(), "You need 1,000 more coins to swap engines.");
    answer(0);  // "Get Coins"
    EXPECT_NE(dynamic_cast<RVBankMenu*>(RVMenuContainer::topMenu()), nullptr);
    EXPECT_EQ(RVPlayer::coins(), 1500);
    EXPECT_EQ(m->_yardPicker, nullptr);
}

// Coins go only when the picked engine can carry the train's cars: 6 cars are too many for engine
// 1 with its 5, but fit engine 9 with its 14. Opening the picker and the refused pick both leave
// the 6,000 untouched.
TEST_F(TrainInfoMenuTest, ASwapChargesOnlyForAnEngineThatFitsAndReturnsTheOldUnits) {
    // Engine 1 carries 5 cars, engine 9 fourteen; the train has two Blue Belle units, a fuel car and 6 cars.
    stock({{1, E::engine, 1}, {9, E::engine, 1}, {2, E::engine, 3}});
    auto t = train(1);
    t->engineInfo.loadout = "EEF";
    t->jobs.push_back(std::make_shared<RVJobInfo>(1, 52, 53, 6, RVJobType::Standard, 1));
    // Differs in case from the engine's "Blue Belle", yet must still count as the engine's own
    // name and be replaced by the swap.
    t->name = "BLUE BELLE";
    RVPlayer::setCoins(6000);
    auto m = open();

    release(m->swapEngine);
    answer(1);
    auto* picker = dynamic_cast<RVYardList*>(RVMenuContainer::topMenu());
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(picker->_list->itemCount(), 2);  // its own type is not offered
    EXPECT_EQ(RVYardList::rowEntry(*picker->_list->itemAtIndex(0))->engineID, 1);
    EXPECT_EQ(RVPlayer::coins(), 6000);

    tap(*picker->_list->itemAtIndex(0));
    EXPECT_EQ(dialogText(), "The engine you've selected can only carry 5 cars.");
    answer(0);
    EXPECT_EQ(RVPlayer::coins(), 6000);
    EXPECT_EQ(RVMenuContainer::topMenu(), picker);

    tap(*picker->_list->itemAtIndex(1));
    step(2);
    EXPECT_EQ(RVPlayer::coins(), 3500);
    EXPECT_EQ(RVMenuContainer::topMenu(), m.get());
    EXPECT_EQ(t->engineInfo.engineID, 9);
    // The new engine starts as a single unit. The old loadout EEF goes back to the yard: Blue
    // Belle engines rise from 3 to 5, and a fuel car entry appears with 1.
    EXPECT_EQ(t->engineInfo.loadout, "E");
    EXPECT_EQ(t->name, "Orange Hauler");  // it was named after its engine
    EXPECT_EQ(m->_trainName->text(), "Orange Hauler");
    EXPECT_EQ(yard(9, E::engine), 0);
    EXPECT_EQ(yard(2, E::engine), 5);
    EXPECT_EQ(yard(2, E::fuel), 1);
    EXPECT_EQ(caption(m->addEngine), "add Engine (1/3)");
    EXPECT_EQ(caption(m->addFuel), "add Fuelcar (0/2)");
    // The yard entries held by the menu follow the new engine type; engine 9 has no fuel car
    // entry, hence the null.
    EXPECT_EQ(m->yInfoE, RVYard::getYardInfo(9, E::engine));
    EXPECT_EQ(m->yInfoF, nullptr);
    EXPECT_EQ(reloads, 1);

    // A name the player chose stays.
    t->name = "Express";
    release(m->swapEngine);
    answer(1);
    picker = dynamic_cast<RVYardList*>(RVMenuContainer::topMenu());
    ASSERT_NE(picker, nullptr);
    // Engine 9 is now the train's own type and out of stock, so the rows are engine 1 and Blue
    // Belle.
    tap(*picker->_list->itemAtIndex(1));  // Blue Belle
    EXPECT_EQ(t->engineInfo.engineID, 2);
    EXPECT_EQ(t->name, "Express");
    EXPECT_EQ(RVPlayer::coins(), 1000);
    EXPECT_EQ(yard(9, E::engine), 1);
}

TEST_F(TrainInfoMenuTest, RenamingTakesCleanUpperCaseTextOfAtMostTwentyCharacters) {
    auto m = open();
    EXPECT_FALSE(m->_cursor->visible()) << "no caret before the name is tapped";
    tap(*m->textbox);
    ASSERT_TRUE(m->_typeing);
    EXPECT_TRUE(m->_cursor->visible());
    EXPECT_EQ(m->_oldName, "Blue Belle");
    EXPECT_EQ(m->_trainName->text(), "Blue Belle") << "the tap keeps the name to edit";

    host->type("\b\b\b\b\b\b\b\b\b\b\b");  // the whole name, and once more with nothing to delete
    step(1);
    EXPECT_EQ(m->_trainName->text(), "");
    // Comma, brackets and bar are dropped, while the space stays.
    host->type("north, [line]|");
    step(1);
    EXPECT_EQ(m->_trainName->text(), "NORTH LINE");
    EXPECT_GT(m->_cursor->x(), 0);
    // Four backspaces take off LINE and leave the space, so the text becomes 9 characters long. Of
    // the 26 letters that follow, 11 fit below the limit of 20, which ends the name at K.
    host->type("\b\b\b\b- 2");
    step(1);
    EXPECT_EQ(m->_trainName->text(), "NORTH - 2");
    host->type("abcdefghijklmnopqrstuvwxyz");
    step(1);
    EXPECT_EQ(m->_trainName->text(), "NORTH - 2ABCDEFGHIJK");
    EXPECT_EQ(reloads, 0);
    host->type("\n");
    step(1);
    EXPECT_FALSE(m->_typeing);
    EXPECT_FALSE(m->_cursor->visible());
    EXPECT_EQ(train(1)->name, "NORTH - 2ABCDEFGHIJK");
    EXPECT_EQ(reloads, 1);

    // An empty name puts the previous one back and tells nobody, also after a second tap on the box.
    tap(*m->textbox);
    host->type(std::string(20, '\b'));
    step(1);
    // This tap comes while the box is empty; it must not make the empty text the name to go back
    // to.
    tap(*m->textbox);
    host->type("\n");
    step(1);
    EXPECT_EQ(m->_trainName->text(), "NORTH - 2ABCDEFGHIJK");
    EXPECT_EQ(train(1)->name, "NORTH - 2ABCDEFGHIJK");
    EXPECT_EQ(reloads, 1);
}

// Keys typed for a name follow the rule of every typed text: a letter outside ASCII and the control
// characters tab, CR, VT and FF are refused (as in the friend-name field).
TEST_F(TrainInfoMenuTest, TypedNamesRefuseWhatIsNotPrintableAscii) {
    auto m = open();
    tap(*m->textbox);
    host->type(std::string(12, '\b'));
    // The first two escapes are one accented letter in UTF-8, and both bytes must go. The text
    // after the carriage return still arrives, so that character does not end the entry as a
    // newline does.
    host->type("A\xc3\xab\t\r\v\fB C");
    step(1);
    EXPECT_EQ(m->_trainName->text(), "AB C");
}

TEST_F(TrainInfoMenuTest, OnAHandheldTheKeyboardTypesTheNameAndItsDoneSavesIt) {
    TouchScreenKeyboard::handheldOverride = true;
    auto m = open();
    tap(*m->textbox);
    auto kb = TouchScreenKeyboard::current();
    ASSERT_NE(kb, nullptr);
    EXPECT_EQ(kb->text, "Blue Belle") << "the keyboard starts from the name";
    // The bar is dropped before the cut to 20 characters: cutting first would leave only 19. The
    // trailing space counts and is kept.
    kb->text = "coast express|line 9 and more";
    step(1);
    EXPECT_EQ(m->_trainName->text(), "COAST EXPRESSLINE 9 ");
    kb->done = true;
    step(1);
    EXPECT_EQ(train(1)->name, "COAST EXPRESSLINE 9 ");
    EXPECT_EQ(TouchScreenKeyboard::current(), nullptr);

    // Closing the menu while renaming keeps the name.
    tap(*m->textbox);
    // This text is not marked done, so it must not reach the train.
    TouchScreenKeyboard::current()->text = "gone";
    step(1);
    hud().closeButton(nullptr);
    step(2);
    EXPECT_EQ(train(1)->name, "COAST EXPRESSLINE 9 ");
}

// The palette has 12 colours: one step back from 0 lands on 11, and two steps forward from there
// on 1. Each press changes the train at once and signals a reload.
TEST_F(TrainInfoMenuTest, ColourArrowsCycleThroughThePaletteBothWays) {
    auto m = open();
    ASSERT_EQ(train(1)->colorIndex, 0);
    release(m->prevColorBtn);
    EXPECT_EQ(train(1)->colorIndex, 11);
    EXPECT_EQ(m->_colorSq->color(), train(1)->trainColor);
    release(m->nextColorBtn);
    release(m->nextColorBtn);
    EXPECT_EQ(train(1)->colorIndex, 1);
    EXPECT_EQ(m->_colorSq->color(), train(1)->trainColor);
    EXPECT_EQ(reloads, 3);
}

TEST_F(TrainInfoMenuTest, ShutdownReleasesTracksAndUnitsButNeverTheLastRailroad) {
    auto t = train(1);
    t->engineInfo.loadout = "EEF";
    t->jobs.push_back(std::make_shared<RVJobInfo>(1, 52, 53, 2, RVJobType::Standard, 1));
    // Read now, because the train is gone after the shutdown and the station page must then show
    // this city.
    const int endCity = t->trip->endCityID;
    auto m = open();

    release(m->shutDown);
    EXPECT_EQ(
        dialogText(),
        "Are you sure you want to shutdown this railroad? Train cars will be placed in your yard and job cars "
        "will be lost!");
    answer(0);
    EXPECT_EQ(RVPlayer::trains().size(), 2u);

    release(m->shutDown);
    answer(1);
    EXPECT_EQ(RVPlayer::trains().size(), 1u);
    EXPECT_EQ(train(1), nullptr);
    // The loadout EEF comes back as two engines and one fuel car. Track 92 loses its owner, marked
    // -1, while track 91 stays with train 2.
    EXPECT_EQ(yard(2, E::engine), 2);
    EXPECT_EQ(yard(2, E::fuel), 1);
    EXPECT_EQ(RVTracks::trackWithID(92)->ownerID, -1);
    EXPECT_EQ(RVTracks::trackWithID(91)->ownerID, 2);
    EXPECT_TRUE(RVMenuContainer::menus().empty());
    EXPECT_FALSE(hud().isShowingClose());
    ASSERT_EQ(game->_currentPageType, RVPageType::StationPage);
    auto* station = dynamic_cast<RVStationPage*>(game->_currentPage.get());
    ASSERT_NE(station, nullptr);
    EXPECT_EQ(station->_trainInfo, nullptr);
    ASSERT_NE(station->_city, nullptr);
    EXPECT_EQ(station->_city->cityID, endCity);
    step(2);

    // Train 2 is the last one left. The refusal comes after the confirmation, and its track keeps
    // its owner.
    m = open(2);
    release(m->shutDown);
    answer(1);
    EXPECT_EQ(dialogText(), "Cannot shutdown railroad, you must have at least one railroad in operation!");
    EXPECT_EQ(RVPlayer::trains().size(), 1u);
    EXPECT_EQ(RVTracks::trackWithID(91)->ownerID, 2);
}

TEST_F(TrainInfoMenuTest, TheInfoButtonShowsTheTrainsFiguresUnlessABannerShows) {
    train(1)->engineInfo.loadout = "EF";
    auto m = open();
    m->infoButton->SignalPress.raise(m->infoButton.get());
    EXPECT_EQ(dialogText(),
              "Blue Belle\n\nSpeed: 55 MPH\nCapacity: 8 cars\nFuel: 840\nMax engines: 2\nMax fuelcars: 1");
    answer(0);
    RVTutorial::Show(std::make_shared<RVTutorialItem>(RVTutorialStep::Step40, platform::Rect{}));
    m->infoButton->SignalPress.raise(m->infoButton.get());
    EXPECT_EQ(RVDialogQueue::currentDialog(), nullptr);
}

TEST_F(TrainInfoMenuTest, Screenshot) {
    train(1)->engineInfo.loadout = "EEF";
    open();
    EXPECT_TRUE(saveShot("traininfo"));
}
