/*
 * Checks the order, status line, picture and tap of the rows in the trains list. Trains are built
 * with makeTrain and put into the shared RVPlayer::trains() before the list is pushed, because the
 * list sorts them when it opens; later frames refresh the rows but not their order. A second
 * fixture runs the list with the tutorial unfinished.
 */
#include "TrainScreensWorld.h"
#include "core/KWUtils.h"
#include "core/model/RVCities.h"
#include "core/model/RVCity.h"
#include "platform/Text.h"
#include "screens/RVTrainsList.h"
#include "ui/RVPageType.h"

namespace {

class TrainsListTest : public TrainScreensWorld {
protected:
    // A train like train 1 with its own trip; travelling trains end secondsAway from now.
    std::shared_ptr<RVTrainInfo> makeTrain(int id, int missingFuel, double secondsAway = 0) {
        // The copy shares train 1's trip pointer, so it gets a trip of its own below; otherwise
        // the changes to the trip would reach train 1 as well.
        auto t = std::make_shared<RVTrainInfo>(*train(1));
        t->trainID = id;
        t->trip = std::make_shared<RVTrip>(*train(1)->trip);
        t->trip->trainID = id;
        t->lastArrive = platform::DateTime::Now();
        t->fuel = t->engineInfo.fuelCapacity() - missingFuel;
        if (secondsAway > 0) {
            t->trip->complete = false;
            t->trip->offloadComplete = false;
            t->trip->startTime = platform::DateTime::Now();
            // Travel time works out as distance / (2 * speed) seconds, so this distance makes the
            // trip last secondsAway: 630 gives 1,260 times the speed.
            t->trip->distance = float(secondsAway * 2 * t->trainSpeed());
        }
        return t;
    }

    static std::vector<int> rowIds(const RVTrainsList& list) {
        std::vector<int> ids;
        for (int i = 0; i < list._list->itemCount(); ++i)
            ids.push_back(RVTrainsList::rowTrain(*list._list->itemAtIndex(i))->trainID);
        return ids;
    }
    // Relies on the status label being the row's last child.
    static std::string statusOf(const RVListItem& row) {
        return labelText(row.childAt(row.numChildren() - 1).get());
    }
    // Gives "?" when the child is not a sprite or has no picture, so a comparison fails with a
    // readable value instead of crashing.
    static std::string pictureOf(const RVListItem& row) {
        auto* s = dynamic_cast<const platform::Sprite*>(row.childAt(RVTrainsList::kStatusImgChild).get());
        return s && s->element() ? s->element()->name : "?";
    }
};

}  // namespace

TEST_F(TrainsListTest, ArrivedTrainsComeFirstByMissingFuelThenTheRestByArrival) {
    auto missing40 = makeTrain(3, 40);
    auto full7 = makeTrain(7, 0);
    auto soon = makeTrain(4, 100, 630);
    auto sameTimeA = makeTrain(5, 0, 900);
    auto sameTimeB = makeTrain(6, 0, 900);
    // Two calls to Now() may differ, so the start is copied to make a true tie; 5 must then come
    // before 6.
    sameTimeB->trip->startTime = sameTimeA->trip->startTime;
    RVPlayer::trains() = {sameTimeA, soon, full7, sameTimeB, missing40};

    auto list = push<RVTrainsList>(RVTrainsListParams{"5 railroads"});
    // Arrived trains sort by small tick counts: the missing fuel, 40 here, or a larger number when
    // full. Travelling trains use their end time, whose ticks are far greater, so they come last.
    EXPECT_EQ(missing40->sortTime.ticks, 40);
    EXPECT_EQ(full7->sortTime.ticks, 99992);
    EXPECT_EQ(soon->sortTime, soon->trip->endTime());
    EXPECT_EQ(rowIds(*list), (std::vector<int>{3, 7, 4, 5, 6}));

    const std::string city = platform::toUpper(RVCities::cityWithID(soon->trip->endCityID)->name);
    const int cap = missing40->engineInfo.fuelCapacity();
    const RVListItem& first = *list->_list->itemAtIndex(0);
    EXPECT_EQ(statusOf(first), city + ": " + KWUtils::NumberWithCommas(cap - 40) + "/" +
                                   KWUtils::NumberWithCommas(cap) + " F");
    EXPECT_EQ(pictureOf(first), "list_fueling");
    EXPECT_EQ(pictureOf(*list->_list->itemAtIndex(1)), "list_fueled");
    // 630 seconds are 10 and a half minutes, shown as whole minutes.
    EXPECT_EQ(statusOf(*list->_list->itemAtIndex(2)), city + ": 10M");
    EXPECT_EQ(pictureOf(*list->_list->itemAtIndex(2)), "list_enroute");
    EXPECT_EQ(labels(first)[0], platform::toUpper(missing40->name));
}

TEST_F(TrainsListTest, AnArrivalWhileOpenChangesTheRowNotTheOrder) {
    auto arrived = makeTrain(3, 0);
    auto soon = makeTrain(4, 100, 120);
    RVPlayer::trains() = {soon, arrived};
    auto list = push<RVTrainsList>();
    ASSERT_EQ(rowIds(*list), (std::vector<int>{3, 4}));
    // Kept across the refresh, as the row is updated in place. Sorting again would put train 4
    // first, since it lacks fuel and train 3 is full.
    const RVListItem& row = *list->_list->itemAtIndex(1);

    EXPECT_EQ(pictureOf(row), "list_enroute");
    // The root marks the trip complete at its arrival; the next refresh shows the fuel line.
    services.clock.advance(150);
    // The clock is now 30 seconds past the end of the 120-second trip, and 70 frames are enough
    // for a refresh.
    step(70);
    EXPECT_EQ(rowIds(*list), (std::vector<int>{3, 4}));
    EXPECT_EQ(pictureOf(row), "list_fueling");
    EXPECT_NE(statusOf(row).find(" F"), std::string::npos) << statusOf(row);
}

TEST_F(TrainsListTest, TheStatusIsRebuiltAtMostOnceASecond) {
    auto soon = makeTrain(4, 100, 3 * 3600);
    RVPlayer::trains() = {soon};
    auto list = push<RVTrainsList>();
    const float first = list->lastUpdate;
    // Waiting for a refresh gives the count a known start: 30 frames later none is due yet, after
    // 70 one has come.
    ASSERT_TRUE(host->stepUntil([&] { return list->lastUpdate != first; }, 120));
    const RVListItem& row = *list->_list->itemAtIndex(0);
    const std::string before = statusOf(row);
    soon->trip->complete = true;  // read by the next refresh only
    step(30);
    EXPECT_EQ(statusOf(row), before);
    step(40);
    EXPECT_NE(statusOf(row), before);
}

TEST_F(TrainsListTest, TappingARowOpensThatTrainAndClosesEveryMenu) {
    auto soon = makeTrain(4, 100, 600);
    RVPlayer::trains().push_back(soon);
    auto list = push<RVTrainsList>();
    ASSERT_TRUE(hud().isShowingClose());
    // The travelling train sorts behind the arrived ones, so it is the last row, and its tap opens
    // the train page.
    ASSERT_EQ(rowIds(*list).back(), 4);
    const RVListItem* last = list->_list->itemAtIndex(list->_list->itemCount() - 1);
    tap(*last);
    EXPECT_TRUE(RVMenuContainer::menus().empty());
    EXPECT_FALSE(hud().isShowingClose());
    EXPECT_EQ(game->_currentPageType, RVPageType::TrainPage);
    EXPECT_EQ(game->playerData->viewingTrain, 4);

    // Again on an arrived train: its station.
    list = push<RVTrainsList>();
    tap(*list->_list->itemAtIndex(0));
    EXPECT_EQ(game->_currentPageType, RVPageType::StationPage);
    EXPECT_TRUE(RVMenuContainer::menus().empty());
}

// The row's tap closes the list that is running it: the list lives to the end of that frame, then goes.
TEST_F(TrainsListTest, AListClosedByItsOwnRowLivesToTheEndOfTheFrame) {
    auto list = push<RVTrainsList>();
    const RVListItem* row = list->_list->itemAtIndex(0);
    std::weak_ptr<RVTrainsList> weak = list;
    // Drops the test's own reference, so that weak tells whether the game still holds the list.
    list.reset();
    bool aliveAfterClosing = false;
    const auto id = scene->SignalEnterFrame.connect([&] {
        if (RVMenuContainer::menus().empty() && !weak.expired()) aliveAfterClosing = true;
    });
    tap(*row);
    // The handler captures local variables by reference and must not outlive them.
    scene->SignalEnterFrame.disconnect(id);
    ASSERT_TRUE(RVMenuContainer::menus().empty());
    EXPECT_TRUE(aliveAfterClosing) << "gone within the frame it closed in";
    EXPECT_TRUE(weak.expired()) << "kept beyond the frame";
}

TEST_F(TrainsListTest, Screenshot) {
    RVPlayer::trains().push_back(makeTrain(4, 100, 4000));
    train(1)->brokenPart = 1;
    push<RVTrainsList>(RVTrainsListParams{"3 railroads"});
    EXPECT_TRUE(saveShot("trainslist"));
}

class TrainsListTutorialTest : public TrainScreensWorld {
protected:
    TrainsListTutorialTest() : TrainScreensWorld(false) {}
};

// Opening the list completes step 1 and moves on to step 2, whose banner takes its y and width
// from the first row.
TEST_F(TrainsListTutorialTest, StepTwoPointsAtTheFirstRow) {
    RVTutorial::Show(std::make_shared<RVTutorialItem>(RVTutorialStep::Step1, platform::Rect{}));
    auto list = push<RVTrainsList>();
    EXPECT_TRUE(RVTutorial::ItemComplete(RVTutorialStep::Step1));
    ASSERT_EQ(RVTutorial::CurrentStep(), RVTutorialStep::Step2);
    const platform::Rect r = list->_list->itemAtIndex(0)->GlobalRect();
    EXPECT_EQ(RVTutorial::_currentTutorial->item.y, r.y);
    EXPECT_EQ(RVTutorial::_currentTutorial->item.width, r.width);
}
