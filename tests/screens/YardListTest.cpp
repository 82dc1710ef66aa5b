/*
 * Checks the yard list both as a picker of engines and as the list where units are sold and
 * scrapped. Tests fill the shared yard with stock(), push the list with the parameters for its
 * role, then press row buttons found by their picture names. A sale or scrapping lowers the count
 * in the yard entry, and an entry at 0 stays in the yard but gets no row when the list is built. A
 * fixture with the tutorial unfinished covers the empty yard and the hidden scrap button.
 */
#include "TrainScreensWorld.h"
#include "core/model/RVPartsInfo.h"
#include "screens/RVYardList.h"
#include "ui/RVButton.h"
#include "views/RVEngine.h"

namespace {

// Counts how often the list tells its host to recount.
struct CountingCraftMenu : RVYardListHost {
    int recounts = 0;
    void updateCounts() override { ++recounts; }
};

class YardListTest : public TrainScreensWorld {
protected:
    explicit YardListTest(bool tutorialDone = true) : TrainScreensWorld(tutorialDone) {}

    // Rows come up in the order given here, which the checks by index rely on.
    static void stock(std::vector<std::tuple<int, RVYardType, int>> entries) {
        RVYard::ItemList items;
        for (auto [id, type, n] : entries) items.push_back(std::make_shared<RVYardInfo>(id, type, n));
        RVYard::Adopt(items);
    }
    static std::vector<std::pair<int, RVYardType>> rows(const RVYardList& list) {
        std::vector<std::pair<int, RVYardType>> out;
        for (int i = 0; i < list._list->itemCount(); ++i) {
            auto e = RVYardList::rowEntry(*list._list->itemAtIndex(i));
            out.emplace_back(e->engineID, e->partType);
        }
        return out;
    }
    // Finds a button by the name of its picture. Null means the row does not offer it, which the
    // tests use to prove a button absent.
    static RVButton* button(const RVListItem& row, const std::string& picture) {
        for (const auto& c : row.children())
            if (auto* b = dynamic_cast<RVButton*>(c.get());
                b && b->sprite()->element() && b->sprite()->element()->name == picture)
                return b;
        return nullptr;
    }
    // The list's buttons act on SignalPress, so no release is raised.
    static void press(RVButton* b) {
        ASSERT_NE(b, nullptr);
        b->SignalPress.raise(b);
    }
    // Looked up anew for each use, because a sale or scrapping can move another entry to the same
    // index.
    RVListItem& row(const RVYardList& list, int i) { return *list._list->itemAtIndex(i); }
};

using E = RVYardType;

}  // namespace

TEST_F(YardListTest, TheEnginePickerListsOnlyOtherEngineTypesWithUnitsLeft) {
    // Only 1 and 99 pass the picker: 2 is the excluded type, 3 has no units and 5 is a fuel car.
    stock({{2, E::engine, 2}, {1, E::engine, 1}, {3, E::engine, 0}, {5, E::fuel, 3}, {99, E::engine, 1}});
    RVYardListParams engines;
    engines.typeFilter = E::engine;
    engines.excludeEngineID = 2;
    auto picker = push<RVYardList>(engines);
    ASSERT_EQ(rows(*picker), (std::vector<std::pair<int, E>>{{1, E::engine}, {99, E::engine}}));

    // Only the info button; the unknown engine shows nothing but its label.
    EXPECT_EQ(button(row(*picker, 0), "sell_button"), nullptr);
    EXPECT_EQ(button(row(*picker, 0), "scrap_button"), nullptr);
    EXPECT_NE(button(row(*picker, 0), "info_button"), nullptr);
    EXPECT_EQ(labels(row(*picker, 0)), (std::vector<std::string>{"CHERRY STEAMER ENGINE", "X 1"}));
    EXPECT_EQ(labels(row(*picker, 1)), (std::vector<std::string>{"UNKNOWN ENGINE"}));
    EXPECT_EQ(button(row(*picker, 1), "info_button"), nullptr);

    std::vector<std::shared_ptr<RVYardInfo>> picked;
    picker->SignalYardPick.connect([&](std::shared_ptr<RVYardInfo> e) { picked.push_back(e); });
    // Engine 99 is unknown, so its row is shown but cannot be picked.
    tap(row(*picker, 1));
    EXPECT_TRUE(picked.empty());
    tap(row(*picker, 0));
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_EQ(picked[0], RVYard::getYardInfo(1, E::engine));  // the yard's own entry, not a copy
    EXPECT_EQ(RVMenuContainer::topMenu(), picker.get());      // the picker never closes itself

    // Unfiltered, every kind is listed and known rows can be sold and scrapped.
    auto all = push<RVYardList>();
    // Only engine 3 is missing, as it has 0 units; the fuel car is now row 2.
    EXPECT_EQ(rows(*all), (std::vector<std::pair<int, E>>{
                              {2, E::engine}, {1, E::engine}, {5, E::fuel}, {99, E::engine}}));
    EXPECT_NE(button(row(*all, 2), "sell_button"), nullptr);
    EXPECT_NE(button(row(*all, 2), "scrap_button"), nullptr);
    EXPECT_EQ(labels(row(*all, 2))[0], "TEAL ARROW FUELCAR");
}

TEST_F(YardListTest, SellingPaysAndTheLastUnitStaysInTheYardUnlisted) {
    std::vector<std::tuple<int, RVYardType, int>> many{{1, E::engine, 1}, {1, E::fuel, 2}};
    // Eleven more engines give 13 rows, so the list is long enough to scroll and the test can see
    // whether a sale keeps the position.
    for (int id = 2; id <= 12; ++id) many.emplace_back(id, E::engine, 1);
    stock(many);
    CountingCraftMenu craft;
    RVYardListParams tab;
    tab.craftMenu = &craft;
    tab.bottomHeight = 20;
    auto list = push<RVYardList>(tab);
    const float margin = list->_list->marginBottom;
    // The tab's 20 is added to the HUD's bottom height, and the sale below must keep that margin.
    EXPECT_EQ(margin, hud().bottomHeight + 20);
    list->_list->setY(40);  // scrolled down, within reach
    step(5);
    // The list may settle a little in those frames, so the position is read back instead of
    // assumed to be 40.
    const float scrolled = list->_list->y();
    ASSERT_GT(scrolled, 30);
    const int coins = RVPlayer::coins();

    press(button(row(*list, 1), "sell_button"));
    EXPECT_EQ(dialogText(), " \n\nSell a Cherry Steamer fuelcar for 4,500 coins?");
    answer(0);
    // Answering no leaves the stock alone and asks for no recount.
    EXPECT_EQ(RVYard::getYardInfo(1, E::fuel)->count, 2);
    EXPECT_EQ(craft.recounts, 0);

    press(button(row(*list, 0), "sell_button"));
    EXPECT_EQ(dialogText(), " \n\nSell a Cherry Steamer engine for 4,500 coins?");
    answer(1);
    EXPECT_EQ(RVPlayer::coins(), coins + 4500);
    ASSERT_NE(RVYard::getYardInfo(1, E::engine), nullptr);
    // The entry remains at 0 and only its row goes: 13 rows become 12, and the fuel car moves up
    // to the first.
    EXPECT_EQ(RVYard::getYardInfo(1, E::engine)->count, 0);
    EXPECT_EQ(rows(*list).front(), std::make_pair(1, E::fuel));
    EXPECT_EQ(list->_list->itemCount(), 12);
    EXPECT_EQ(labels(row(*list, 0))[1], "X 2");
    EXPECT_EQ(list->_list->y(), scrolled);
    EXPECT_EQ(list->_list->marginBottom, margin);
    EXPECT_EQ(craft.recounts, 1);
    EXPECT_EQ(RVDialogQueue::currentDialog(), nullptr);

    // A row whose units went elsewhere meanwhile has nothing to sell.
    RVYard::getYardInfo(1, E::fuel)->count = 0;
    // The row is still shown although its count was set to 0 without telling the list, so the
    // count must be checked again at the press.
    press(button(row(*list, 0), "sell_button"));
    EXPECT_EQ(dialogText(), "You don't have any Cherry Steamers left to sell!");
}

TEST_F(YardListTest, ScrappingAFuelCarGivesTheEnginesCraftCostInParts) {
    stock({{1, E::fuel, 1}, {1, E::engine, 1}});
    auto list = push<RVYardList>();
    press(button(row(*list, 0), "scrap_button"));
    EXPECT_EQ(dialogText(),
              " \n\n\n\n\nWould you like to scrap this Cherry Steamer FuelCar\nback to 4 parts?");
    answer(1);
    EXPECT_EQ(RVParts::partsForEngineID(1).count, 4);
    EXPECT_EQ(RVYard::getYardInfo(1, E::fuel)->count, 0);
    EXPECT_EQ(services.audio.effects().back(), "Audio/scrap");

    // The fuel car's row has gone, so row 0 is now the engine. Both kinds give 4 parts for engine
    // 1, which brings the total from 4 to 8.
    press(button(row(*list, 0), "scrap_button"));
    EXPECT_NE(dialogText().find("Cherry Steamer Engine\nback to 4 parts?"), std::string::npos);
    answer(1);
    EXPECT_EQ(RVParts::partsForEngineID(1).count, 8);
    EXPECT_EQ(list->_list->itemCount(), 0);
}

TEST_F(YardListTest, InfoShowsTheBaseFiguresUnlessABannerShows) {
    stock({{1, E::fuel, 1}});
    auto list = push<RVYardList>();
    press(button(row(*list, 0), "info_button"));
    EXPECT_EQ(
        dialogText(),
        "Cherry Steamer\n\nSpeed: 50 MPH\nBase Capacity: 5 cars\nBase Fuel: 400\nMax engines: 2\nMax fuelcars: 1");
    answer(0);
    RVTutorial::Show(std::make_shared<RVTutorialItem>(RVTutorialStep::Step40, platform::Rect{}));
    press(button(row(*list, 0), "info_button"));
    EXPECT_EQ(RVDialogQueue::currentDialog(), nullptr);
}

TEST_F(YardListTest, Screenshots) {
    stock({{1, E::engine, 1}, {9, E::fuel, 1200}, {30, E::engine, 2}, {34, E::fuel, 1}});
    push<RVYardList>();
    EXPECT_TRUE(saveShot("yardlist"));
    // A second list goes on top of the first. The pointer from push lasts only for this statement;
    // after it the menu container keeps the list for the shot.
    press(button(row(*push<RVYardList>(), 1), "sell_button"));
    step(20);
    EXPECT_TRUE(saveShot("yardlist_sell"));
    // The sell dialog has to go first, or it would still be up when the picker's shot is taken.
    drainDialogs();
    RVYardListParams picker;
    picker.typeFilter = E::engine;
    picker.title = "Select an engine from your yard";
    push<RVYardList>(picker);
    EXPECT_TRUE(saveShot("yardpicker"));
}

namespace {
class YardTutorialTest : public YardListTest {
protected:
    YardTutorialTest() : YardListTest(false) {}
};
}  // namespace

TEST_F(YardTutorialTest, AnEmptyYardSaysSoAndPointsStepThirtyAtTheCloseButton) {
    // Nothing is stocked before this, as the new-game yard starts empty.
    auto list = push<RVYardList>();
    ASSERT_NE(list->_emptyLabel, nullptr);
    EXPECT_EQ(list->_emptyLabel->text(),
              "Your yard is empty, craft together\nparts to make new engine cars!");
    EXPECT_EQ(list->_emptyLabel->y(), hud().bottomHeight / 2);
    // Opening the list is enough to complete step 29.
    EXPECT_TRUE(RVTutorial::ItemComplete(RVTutorialStep::Step29));
    ASSERT_EQ(RVTutorial::CurrentStep(), RVTutorialStep::Step30);
    const platform::Rect close = SpriteExtension::GlobalRect(*hud()._closeButton->sprite());
    EXPECT_EQ(RVTutorial::_currentTutorial->item.x, close.x);
    EXPECT_EQ(RVTutorial::_currentTutorial->item.y, close.y);
    EXPECT_TRUE(saveShot("yardlist_empty"));
}

TEST_F(YardTutorialTest, BeforeStepThirtyThreeNoRowCanBeScrappedAndTheBannerPointsAtTheFirstRow) {
    std::string done;
    // Builds "1,2,...,32", the text form of the finished steps, so that opening the list brings up
    // step 33.
    for (int i = 1; i <= 32; ++i) done += (i > 1 ? "," : "") + std::to_string(i);
    RVTutorial::FromBlock(done);
    stock({{1, E::engine, 1}, {2, E::fuel, 1}});
    auto list = push<RVYardList>();
    for (int i = 0; i < 2; ++i) {
        // Selling stays possible while scrapping is hidden.
        EXPECT_EQ(button(row(*list, i), "scrap_button"), nullptr);
        EXPECT_NE(button(row(*list, i), "sell_button"), nullptr);
    }
    ASSERT_EQ(RVTutorial::CurrentStep(), RVTutorialStep::Step33);
    EXPECT_EQ(RVTutorial::_currentTutorial->item.y, row(*list, 0).GlobalRect().y);
}
