/*
 * Boots a game world from a saved block, opens the station page for a train or a city, and checks
 * what the page shows and what its handlers do to the world behind it. The tests call the page's
 * handlers directly or step the host, then read the page's fields, the current dialog, the open
 * menu and the player's coins. Job and crate offers hang on the train's trip count, so tests
 * search trip counts until one gives the situation they need. Tutorial, player and sound state is
 * static and outlives a booted game, so a test that boots in a loop has to tear down the game
 * objects and clear the tutorial by hand between rounds.
 */
#include <string>
#include <vector>

#include "StationWorld.h"
#include "core/RVUtils.h"
#include "core/model/RVCities.h"
#include "core/model/RVTracks.h"
#include "core/model/RVTripLeg.h"
#include "menus/RVCityInfoMenu.h"
#include "screens/RVTrainInfoMenu.h"
#include "ui/RVButton.h"
#include "ui/RVList.h"
#include "ui/RVTutorialItem.h"
#include "views/RVHudPage.h"
#include "views/RVMapPage.h"
#include "views/RVTrain.h"

namespace {

class StationPageTest : public StationWorld {
protected:
    // A trip count at which this train rolls an offer of that kind in its city.
    int tripsWithOffer(RVJobType kind) {
        auto t = train();
        // Tries trip counts from 0 upwards and returns the first hit. The train keeps that count
        // on return, so a roll straight afterwards gives the offer that was found.
        for (int n = 0; n < 5000; ++n) {
            t->numTrips = n;
            auto offer = RVStationPage::rollCrate(t->trainInCity(), *t);
            if (offer && offer->jobType == kind) return n;
        }
        // This failure does not stop the caller: the test is marked failed and carries on with
        // trip count 0.
        ADD_FAILURE() << "no offer in 5000 trip counts";
        return 0;
    }
};

// Offers are dealt among the visible cities, so a start that knew fewer cities than the map would
// deal other jobs before and after the map is opened. The test compares both the city count and
// the offers.
TEST_F(StationPageTest, OffersFromStartUpAreTheOnesAfterAMapHasBeenOpened) {
    boot(block());
    const auto offers = [&] {
        // Each offer becomes a string of end city and car, such as "53:7", so the comparison
        // covers content and order rather than the identity of the job records.
        std::vector<std::string> out;
        for (const auto& j : RVUtils::trainJobs(*train(1)))
            out.push_back(std::to_string(j->endCityID) + ":" + std::to_string(j->carID));
        return out;
    };
    const auto atStart = offers();
    const size_t shownAtStart = RVCities::visableCities().size();
    game->showMap();
    host->step(2);
    game->hideMap(nullptr);
    host->step(2);
    EXPECT_EQ(RVCities::visableCities().size(), shownAtStart) << "the map found cities the start did not";
    EXPECT_EQ(offers(), atStart);
}

TEST_F(StationPageTest, ArrivalPaysEachLegOnceHoweverOftenThePageOpens) {
    boot(block());
    auto t = train();
    const int here = t->trainInCity();
    // The cargo ends in the city where the train stands, so it is due for payment. Its origin is
    // 52, or 53 when the train is already in 52, so that origin and destination differ.
    auto cargo = job(52 == here ? 53 : 52, here, 2, 99);
    t->jobs.push_back(cargo);
    // Both flags are cleared so that the last leg counts as not yet unloaded and the first opening
    // has something to pay out.
    t->trip->legs.back()->legOffload = false;
    t->trip->offloadComplete = false;
    const int coinsBefore = RVPlayer::coins();
    const int reward = RVUtils::jobReward(*cargo);
    // With a reward of zero the coin checks below would pass even if nothing had been paid.
    ASSERT_GT(reward, 0);

    openStation(t);
    EXPECT_EQ(RVPlayer::coins(), coinsBefore + reward);
    EXPECT_TRUE(t->trip->legs.back()->legOffload);
    EXPECT_TRUE(t->jobs.empty());

    // The leg is now marked as unloaded and the cargo is gone, so opening the page again must
    // leave the coins alone.
    openStation(t);
    openStation(t);
    game->HandleTrainUpdates();  // nor does the next world tick
    EXPECT_EQ(RVPlayer::coins(), coinsBefore + reward);
}

TEST_F(StationPageTest, JobListKeepsUnlockedDestinationsThenTheStoredCars) {
    boot(block());
    auto t = train();
    auto here = RVCities::cityWithID(t->trainInCity());
    auto stored = job(52, here->cityID == 53 ? 54 : 53, 1, 7);
    here->layovers.push_back(stored);

    // Builds the expected list with the filter the page should apply: dealt jobs in their dealt
    // order, minus those that lead to locked cities. The stored car is left out here and accounted
    // for by the + 1 below.
    RVJobList expected;
    for (const auto& j : RVUtils::trainJobs(*t))
        if (RVCities::cityWithID(j->endCityID)->unlocked) expected.push_back(j);
    const size_t offered = RVUtils::trainJobs(*t).size();

    auto* p = openStation(t);
    // A fatal check, because the loop below indexes the page's list by the expected size.
    ASSERT_EQ(p->_jobs.size(), expected.size() + 1);
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_TRUE(RVJobsMapList::jobsMatch(*p->_jobs[i], *expected[i])) << i;
        EXPECT_TRUE(RVCities::cityWithID(p->_jobs[i]->endCityID)->unlocked);
    }
    EXPECT_LE(expected.size(), offered);
    EXPECT_EQ(p->_jobs.back(), stored);  // the very record, not a copy
    EXPECT_EQ(p->_jobsLbl->text(), "Jobs (" + std::to_string(expected.size() + 1) + ")");
    EXPECT_EQ(p->statusLabel->text(), here->name);
}

// The Jobs button counts the rows its picker lists: the tutorial's fixed jobs on the first two trips, and
// later the offers with the train's load (a job carried from elsewhere is a row of its own).
TEST_F(StationPageTest, TheJobsButtonCountsThePickersRows) {
    // Steps 2 and 7 cover the two tutorial stages with fixed jobs, and 42 covers ordinary play,
    // where a carried job is added as a row of its own.
    for (const int lastStep : {2, 7, 42}) {
        boot(block(1, lastStep));
        auto t = train();
        if (lastStep == 42) t->jobs.push_back(job(52, t->trainInCity() == 53 ? 54 : 53, 1, 4242));
        auto* p = openStation(t);
        ASSERT_NE(p, nullptr);
        // The label is copied before the picker opens, so it is the count the page worked out
        // itself.
        const std::string label = p->_jobsLbl->text();
        auto* list = openPicker();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(label, "Jobs (" + std::to_string(list->list->itemCount()) + ")")
            << "after step " << lastStep;
        // The row count is known in advance only for the tutorial rounds: one row after step 2,
        // two after step 7. Later offers vary, so there the label is checked against the list
        // alone.
        if (lastStep < 9) {
            EXPECT_EQ(list->list->itemCount(), lastStep < 4 ? 1 : 2);
        }
        // The next round boots a fresh world, so the old objects go first and then the static
        // tutorial state, which would otherwise carry progress over.
        game.reset();
        host.reset();
        scene.reset();
        RVTutorial::FromBlock("");
        RVTutorial::tutorialShowing = false;
    }
}

TEST_F(StationPageTest, StationWithoutATrainOffersOnlyStoredCars) {
    boot(block());
    auto* p = openCity(53);
    EXPECT_FALSE(p->_trainInfo);
    EXPECT_FALSE(p->infoBtn);
    EXPECT_FALSE(p->_crate);
    EXPECT_TRUE(p->_jobs.empty());
    EXPECT_EQ(p->_jobsLbl->text(), "Jobs (0)");
    // Half alpha marks the button as disabled. It takes both conditions, no train and no stored
    // cars; the parked train test below has zero jobs and a fully opaque button.
    EXPECT_FLOAT_EQ(p->jobsBtn->alpha(), 0.5f);
    p->HandleAddCars(nullptr);
    EXPECT_TRUE(RVMenuContainer::menus().empty());  // a dimmed button is inert

    auto stored = job(52, 54, 2, 3);
    RVCities::cityWithID(53)->layovers.push_back(stored);
    // The page is opened again so that it picks up the car stored after the first opening.
    p = openCity(53);
    host->saveScreenshot(std::string(RV_BINARY_DIR) + "/station_no_train.png");
    ASSERT_EQ(p->_jobs.size(), 1u);
    EXPECT_FLOAT_EQ(p->jobsBtn->alpha(), 1.0f);
    // Dragging does nothing without a train.
    p->HandleSingleTouchBegan(platform::Touch{});
    platform::Touch moved;
    moved.position = {50, 0};
    p->HandleSingleTouchMoved(moved);
    EXPECT_FALSE(p->_isDragging);
    p->HandleAddCars(nullptr);
    host->step(1);
    ASSERT_NE(picker(), nullptr);
    // Stored cars can be looked at without a train, but there is nothing to send off, so the
    // picker has no depart button.
    EXPECT_FALSE(picker()->departBtn);
}

TEST_F(StationPageTest, AParkedTrainWithNoOffersCanStillOpenItsPickerAndDepart) {
    boot(block());
    auto t = train();
    // A trip count whose dealt jobs all lead to locked cities.
    auto* p = openStation(t);
    // The page is reopened for each trip count because its job list is built on opening. The loop
    // ends at the first count that leaves the list empty.
    for (int n = 0; n < 5000 && !p->_jobs.empty(); ++n) {
        t->numTrips = n;
        p = openStation(t);
    }
    ASSERT_TRUE(p->_jobs.empty()) << "no trip count without offers";
    EXPECT_EQ(p->_jobsLbl->text(), "Jobs (0)");
    EXPECT_FLOAT_EQ(p->jobsBtn->alpha(), 1.0f);
    p->HandleAddCars(nullptr);
    host->step(1);
    ASSERT_NE(picker(), nullptr);
    ASSERT_NE(picker()->departBtn, nullptr);

    // And it leaves, empty.
    const int here = t->trainInCity();
    const auto ends = RVCities::citiesOnTrack(*RVTracks::trackWithID(92));
    // Picks the end of the track where the train is not standing, so the leg leads away from the
    // current city.
    const int next = ends[0]->cityID == here ? ends[1]->cityID : ends[0]->cityID;
    picker()->_map->addLeg(next);
    drainDialogs();
    picker()->HandleDepart(nullptr);
    host->step(1);
    EXPECT_FALSE(t->trip->complete);
    EXPECT_EQ(t->trip->endCityID, next);
}

TEST_F(StationPageTest, CrateOfferIsFixedUntilTheTripCountChanges) {
    boot(block(5));
    auto t = train();
    // The helper leaves the train on this trip count, so both rolls below run under the same
    // conditions and must agree.
    const int n = tripsWithOffer(RVJobType::Crate);
    auto a = RVStationPage::rollCrate(t->trainInCity(), *t);
    auto b = RVStationPage::rollCrate(t->trainInCity(), *t);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->passSeed, b->passSeed);
    EXPECT_EQ(a->endCityID, b->endCityID);
    // A crate offer names one city as both start and end, and that city is never the one the train
    // is in.
    EXPECT_EQ(a->startCityID, a->endCityID);
    EXPECT_NE(a->endCityID, t->trainInCity());
    EXPECT_EQ(a->carID, 1);
    EXPECT_EQ(a->numCars, 1);
    EXPECT_FLOAT_EQ(a->valueModifier, 0);

    t->numTrips = n;
    auto* p = openStation(t);
    ASSERT_TRUE(p->_crate);
    EXPECT_EQ(p->_crate->passSeed, a->passSeed);
    ASSERT_TRUE(p->_crateBtn && p->_crateBadge && p->_crateBadgeLbl);
    EXPECT_EQ(p->_crateBtn->sprite()->element()->name, "crate_small");
    host->saveScreenshot(std::string(RV_BINARY_DIR) + "/station_crate.png");
}

TEST_F(StationPageTest, NoCrateOfferBelowLevelThree) {
    boot(block(2));
    auto t = train();
    // The helper finds an offer even at level 2, so the level limit is applied by the page and not
    // by the roll. Without a real offer here, an empty page would prove nothing.
    t->numTrips = tripsWithOffer(RVJobType::Crate);
    auto* p = openStation(t);
    EXPECT_FALSE(p->_crate);
    EXPECT_FALSE(p->_crateBtn);
    EXPECT_FALSE(p->_crateBadge);
}

// A plain crate costs 400 per level and a special one 2,000, with the level capped at 24. At level
// 30 the plain price is therefore 400 * 24 = 9,600 and the special one 2,000 * 24 = 48,000.
TEST_F(StationPageTest, CratePriceCountsTheLevelUpToTwentyFour) {
    boot(block(1));
    struct Case {
        int level;
        bool special;
        int price;
    } cases[] = {{1, false, 400}, {10, false, 4000}, {24, true, 48000}, {30, true, 48000}, {30, false, 9600}};
    for (const auto& c : cases) {
        RVPlayer::setLevel(c.level);
        EXPECT_EQ(RVStationPage::crateCost(c.special), c.price) << c.level << " " << c.special;
    }
}

TEST_F(StationPageTest, BuyingTheCrateAsksChargesAndRollsAnew) {
    boot(block(5));
    auto t = train();
    const int n = tripsWithOffer(RVJobType::Crate);
    t->numTrips = n;
    auto* p = openStation(t);
    ASSERT_TRUE(p->_crate);

    // At level 5 the price is 5 * 400 = 2,000, so 100 coins leave 1,900 missing. Declining and
    // falling short must both keep the offer on the page.
    RVPlayer::setCoins(100);
    p->HandleBuyCrate(nullptr);
    EXPECT_EQ(dialogText(), "Purchase a crate for 2,000 coins?");
    EXPECT_EQ(dialogButtons(), (std::vector<std::string>{"no", "yes"}));
    answer(0);
    EXPECT_TRUE(p->_crate);
    p->HandleBuyCrate(nullptr);
    answer(1);
    EXPECT_EQ(dialogText(), "You need 1,900 more coins to purchase this crate.");
    EXPECT_EQ(dialogButtons(), (std::vector<std::string>{"Get Coins", "OK"}));
    answer(1);
    EXPECT_TRUE(p->_crate);

    RVPlayer::setCoins(5000);
    const int crates = RVCrates::crateCount();
    p->HandleBuyCrate(nullptr);
    answer(1);
    EXPECT_EQ(RVCrates::crateCount(), crates + 1);
    EXPECT_EQ(RVPlayer::coins(), 3000);
    // The offer is fixed for a given trip count, so the purchase moves the count on. Otherwise the
    // same crate would turn up again the next time the page opened.
    EXPECT_EQ(t->numTrips, n + 1);
    EXPECT_FALSE(p->_crate);
    EXPECT_FALSE(p->_crateBtn);
    EXPECT_FALSE(p->_crateBadge);
    EXPECT_FALSE(p->_crateBadgeLbl);
    p->HandleBuyCrate(nullptr);  // nothing left to buy
    EXPECT_EQ(RVDialogQueue::currentDialog(), nullptr);
}

TEST_F(StationPageTest, SpecialCrateCostsMoreAndGoesToTheSpecialCount) {
    boot(block(5));
    auto t = train();
    t->numTrips = tripsWithOffer(RVJobType::SpecialCrate);
    auto* p = openStation(t);
    ASSERT_TRUE(p->_crate);
    EXPECT_EQ(p->_crateBtn->sprite()->element()->name, "specialcrate_small");
    RVPlayer::setCoins(20000);
    const int special = RVCrates::specialCrateCount();
    // The special price at level 5 is 5 * 2,000 = 10,000, which leaves 10,000 of the 20,000 coins.
    p->HandleBuyCrate(nullptr);
    EXPECT_EQ(dialogText(), "Purchase a special crate for 10,000 coins?");
    answer(1);
    EXPECT_EQ(RVCrates::specialCrateCount(), special + 1);
    EXPECT_EQ(RVPlayer::coins(), 10000);
}

TEST_F(StationPageTest, BrokenTrainOffersTheRepairAboveThePicker) {
    boot(block(2));  // below the level of the picker's tips
    auto t = train();
    t->lastRepair = 1500;
    t->breakTrain();
    ASSERT_TRUE(t->isBroken());
    auto* p = openStation(t);
    const int engine = t->engineInfo.engineID;
    // Zero parts makes the dialog show "have 0" and sends the Parts answer to the refusal checked
    // below, with the train still broken.
    RVParts::partsForEngineID(engine).count = 0;

    p->HandleAddCars(nullptr);
    host->step(2);
    EXPECT_NE(picker(), nullptr);
    EXPECT_EQ(dialogText(), " \n\n\nYour " + t->brakeStr() + "\n\nRepair using 1 parts or " +
                                KWUtils::NumberWithCommas(t->repairCost()) + " Coins.");
    EXPECT_EQ(dialogButtons(), (std::vector<std::string>{"Parts (have 0)", "Coins"}));
    EXPECT_TRUE(RVDialogQueue::currentDialog()->_closeButton);
    answer(0);
    EXPECT_EQ(dialogText(), "You do not have any parts to repair the train.");
    answer(0);
    EXPECT_TRUE(t->isBroken());

    // Parts: one is used.
    RVParts::partsForEngineID(engine).count = 2;
    services.audio.clear();
    // The handler reads only the index of the pressed button here, 0 for parts. The temporary
    // shared pointer lives until the end of the full expression, so the raw pointer stays valid
    // for the whole call.
    p->HandleRepairDlg([&] {
        auto d = std::make_shared<RVDialog>("", "a,b", true, RVDlgEffect::None);
        d->buttonIdx = 0;
        return d;
    }()
                           .get());
    EXPECT_FALSE(t->isBroken());
    EXPECT_EQ(RVParts::partsForEngineID(engine).count, 1);
    EXPECT_EQ(services.audio.effects().back(), "Audio/crafting");
}

TEST_F(StationPageTest, RepairWithCoinsChargesTheCostOrSaysWhatIsMissing) {
    boot(block());
    auto t = train();
    t->lastRepair = 1500;
    t->breakTrain();
    auto* p = openStation(t);
    const int cost = t->repairCost();
    ASSERT_GT(cost, 0);
    auto coinsAnswer = std::make_shared<RVDialog>("", "a,b", true, RVDlgEffect::None);
    coinsAnswer->buttonIdx = 1;

    // One coin short is the tightest refusal: nothing may be charged and the train must stay
    // broken. Further down, cost + 5 must leave exactly 5.
    RVPlayer::setCoins(cost - 1);
    p->HandleRepairDlg(coinsAnswer.get());
    host->step(2);
    EXPECT_EQ(dialogText(), "You do not have enough coins to repair the train.");
    EXPECT_EQ(dialogButtons(), (std::vector<std::string>{"Get Coins", "OK"}));
    EXPECT_TRUE(t->isBroken());
    EXPECT_EQ(RVPlayer::coins(), cost - 1);
    answer(1);

    RVPlayer::setCoins(cost + 5);
    services.audio.clear();
    p->HandleRepairDlg(coinsAnswer.get());
    EXPECT_FALSE(t->isBroken());
    EXPECT_EQ(RVPlayer::coins(), 5);
    EXPECT_EQ(services.audio.effects().back(), "Audio/crafting");

    // The close button does nothing.
    t->lastRepair = 1500;
    t->breakTrain();
    // The two labels take indices 0 and 1, so 2 stands for the close button.
    coinsAnswer->buttonIdx = 2;
    p->HandleRepairDlg(coinsAnswer.get());
    EXPECT_TRUE(t->isBroken());
    EXPECT_EQ(RVPlayer::coins(), 5);
}

TEST_F(StationPageTest, ADraggedShortTrainGlidesBackTowardsTheRightEdge) {
    boot(block());
    auto* p = openStation(train());
    ASSERT_TRUE(p->_train);
    const float hw = scene->screen().width() / 2;
    const float start = p->_train->x();
    // The glide towards the right edge is tested for a train narrower than the screen, so that has
    // to hold first.
    ASSERT_LT(p->_train->trainLength, scene->screen().width());

    // Letting go without motion leaves it where it is.
    p->HandleSingleTouchBegan(platform::Touch{});
    p->HandleSingleTouchEnded(platform::Touch{});
    host->step(5);
    EXPECT_FLOAT_EQ(p->_train->x(), start);

    platform::Touch t;
    t.position = {0, 0};
    p->HandleSingleTouchBegan(t);
    t.position = {60, 0};
    p->HandleSingleTouchMoved(t);
    EXPECT_TRUE(p->_isDragging);
    EXPECT_FLOAT_EQ(p->_train->x(), start + 60);
    // The velocity is the distance of the latest move, here 60 - 0.
    EXPECT_FLOAT_EQ(p->_dragVel, 60);
    p->HandleSingleTouchEnded(t);

    const float x0 = p->_train->x();
    // Called directly instead of through the host, so exactly one update is measured. With x0 =
    // 100 and hw = 500, the pull gives 100 + 400 / 8 = 150, the velocity drops from 60 to 52.5,
    // and the train ends at 202.5.
    p->HandleUpdate();
    // Pulled an eighth of the way back to the edge, then moved by the shrunk velocity.
    const float pulled = x0 + (hw - x0) / 8;
    EXPECT_NEAR(p->_dragVel, 60 - 60.0f / 8, 1e-4);
    EXPECT_NEAR(p->_train->x(), pulled + p->_dragVel, 1e-3);
    for (int i = 0; i < 400; ++i) p->HandleUpdate();
    // Losing an eighth per update never reaches zero by itself within 400 rounds, so exact
    // equality also checks that a tiny velocity is cut to zero.
    EXPECT_EQ(p->_dragVel, 0);
    EXPECT_LE(p->_train->x(), x0 + 60 * 8);
}

TEST_F(StationPageTest, RefuellingLoopPlaysWhileTheTankIsNotFull) {
    boot(block());
    auto t = train();
    // An empty tank and an arrival stamped with the current time leave no time in which the train
    // could have refuelled.
    t->fuel = 0;
    t->lastArrive = platform::DateTime::Now();
    // The loop state is static, so one left playing earlier would make the check below pass for
    // the wrong reason.
    KWSoundManager::StopLoop();
    openStation(t);
    host->step(2);
    EXPECT_TRUE(KWSoundManager::IsPlayingLoop());
    EXPECT_EQ(KWSoundManager::currentLoopName(), "refueling");
}

TEST_F(StationPageTest, NewGameStationPointsAtTheTrainsListButton) {
    boot(block(1, 0));
    ASSERT_NE(page(), nullptr);
    ASSERT_TRUE(RVTutorial::_currentTutorial);
    EXPECT_EQ(RVTutorial::_currentTutorial->step, RVTutorialStep::Step1);
}

TEST_F(StationPageTest, TutorialStepsTheStationOwns) {
    struct Case {
        int lastStep;
        RVTutorialStep shown;
    } cases[] = {{2, RVTutorialStep::Step3}, {7, RVTutorialStep::Step8}};
    for (const auto& c : cases) {
        boot(block(1, c.lastStep));
        ASSERT_TRUE(RVTutorial::_currentTutorial) << c.lastStep;
        EXPECT_EQ(RVTutorial::_currentTutorial->step, c.shown);
        // The highlighted area must match the button's on-screen rectangle, so moving the button
        // without the tutorial would fail here.
        EXPECT_EQ(RVTutorial::_currentTutorial->item,
                  SpriteExtension::GlobalRect(*page()->jobsBtn->sprite()));
        game.reset();
        host.reset();
        scene.reset();
        RVTutorial::FromBlock("");
        RVTutorial::tutorialShowing = false;
    }
}

TEST_F(StationPageTest, StepFifteenGivesTwentyBuxAndExperience) {
    // The gift is handed out while the world boots, so the expected experience is built from the
    // level 1 threshold and not from a reading taken afterwards.
    const int64_t xp = RVPlayer::xpToLevel(1);
    boot(block(1, 14));
    EXPECT_EQ(RVPlayer::bux(), 20);
    EXPECT_EQ(RVPlayer::xp(), xp + 1100);
    ASSERT_TRUE(RVTutorial::_currentTutorial);
    EXPECT_EQ(RVTutorial::_currentTutorial->step, RVTutorialStep::Step15);
}

TEST_F(StationPageTest, StepThirtyEightPointsAtTheJobsButton) {
    boot(block(2, 36));  // from level 3 on the whole tutorial counts as done
    auto* p = page();
    // This one handler both completes step 37 and brings up step 38.
    p->HandleStartTut38(nullptr);
    EXPECT_TRUE(RVTutorial::ItemComplete(RVTutorialStep::Step37));
    ASSERT_TRUE(RVTutorial::_currentTutorial);
    EXPECT_EQ(RVTutorial::_currentTutorial->step, RVTutorialStep::Step38);
    EXPECT_EQ(RVTutorial::_currentTutorial->item, SpriteExtension::GlobalRect(*p->jobsBtn->sprite()));
}

TEST_F(StationPageTest, MapStepWaitsForAClearScreenAtLevelTwo) {
    boot(block(2, 15));
    auto* p = page();
    // Sets the progress back to fourteen completed steps, whatever the boot has already shown, and
    // then puts up step 15 by hand.
    RVTutorial::FromBlock("1,2,3,4,5,6,7,8,9,10,11,12,13,14");
    RVTutorial::Show(std::make_shared<RVTutorialItem>(RVTutorialStep::Step15, platform::Rect{}));
    p->HandleAddCars(nullptr);  // a menu is open
    host->step(1);
    p->HandleUpdate();
    EXPECT_EQ(RVTutorial::CurrentStep(), RVTutorialStep::Step15);
    // With the menus gone the screen is clear, but step 15 is still showing. Step 16 needs both a
    // clear screen and step 15 completed, and it appears on the next update.
    RVMenuContainer::instance->dismissAllMenus();
    host->step(1);
    p->HandleUpdate();
    EXPECT_EQ(RVTutorial::CurrentStep(), RVTutorialStep::Step15) << "step 15 waits for its tap";
    RVTutorial::CompleteCurrent();
    p->HandleUpdate();
    EXPECT_TRUE(RVTutorial::ItemComplete(RVTutorialStep::Step15));
    ASSERT_EQ(RVTutorial::CurrentStep(), RVTutorialStep::Step16);
    EXPECT_EQ(RVTutorial::_currentTutorial->item,
              SpriteExtension::GlobalRect(*game->gameHud->_mapButton->sprite()));
}

TEST_F(StationPageTest, StationAndTrainButtonsOpenTheirMenus) {
    boot(block());
    auto* p = page();
    ASSERT_TRUE(p->infoBtn && p->cityBtn);
    p->HandleStationButton(nullptr);
    EXPECT_NE(dynamic_cast<RVCityInfoMenu*>(RVMenuContainer::topMenu()), nullptr);
    // Clears the city menu so that the top menu read next can only come from the info button.
    RVMenuContainer::instance->dismissAllMenus();
    p->HandleInfoButton(nullptr);
    auto* info = dynamic_cast<RVTrainInfoMenu*>(RVMenuContainer::topMenu());
    ASSERT_NE(info, nullptr);

    // A changed train is drawn again in the same place.
    RVTrain* before = p->_train.get();
    // The position is copied while the old train still exists. After the reload its pointer is
    // used as an address to compare and is not dereferenced.
    const platform::Vec2 at = before->position();
    train()->jobs.push_back(job(52, 53, 2, 5));
    info->SignalReloadTrain.raise(true);
    ASSERT_TRUE(p->_train);
    EXPECT_NE(p->_train.get(), before);
    EXPECT_EQ(p->_train->position(), at);
    // The old sprite has to leave the container, or two trains would be drawn on top of each
    // other.
    EXPECT_EQ(p->_trainContain->numChildren(), 1);
}

}  // namespace
