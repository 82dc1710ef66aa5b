/*
 * Plays trip planning on the job picker's mini map: taps on cities add legs, and dialogs sell
 * fuel, claims and tracks on the way. The fixture builds the picker for train 2 in Munich and
 * exposes its map and the plan, a trip kept apart from the train's own until departure. A tap
 * passes several checks, among them whether the city is adjacent, who owns the track and whether
 * the fuel suffices; a leg is added when they all allow it. Tests that need claims or building
 * complete the tutorial steps for them first, as those offers stay silent before that.
 */
#include <gtest/gtest.h>

#include "MapWorld.h"
#include "core/KWUtils.h"
#include "screens/RVJobsMapList.h"
#include "ui/RVButton.h"
#include "ui/RVTutorialItem.h"
#include "views/RVCityDot.h"
#include "views/RVTrackLine.h"
#include "views/RVTrainMap.h"

// The job picker's mini map for train 2, which stands in Munich (its last trip came over Munich - Milan).
class MapPlan : public MapGame {
protected:
    MapPlan() {
        train = RVPlayer::trainInfo(2);
        // The arrival time and fuel are set before the picker is built, so its map starts planning
        // from a known tank.
        train->lastArrive = platform::DateTime::Now();
        train->fuel = 100;
        RVJobsMapListParams params;
        params.trainInfo = train;
        params.cityID = 54;
        picker = std::make_shared<RVJobsMapList>(params);
        fx.stage().addChild(picker);
        map = picker->_map;
        // The picker opens the first-run script's banner here; these tests play later steps.
        RVTutorial::FromBlock(RVTutorial::ToBlock());
        // The tutorial state has just been written out and read back, which drops the banner and
        // keeps the progress; otherwise it would stand in the way of the taps.
        frames(1);
    }
    ~MapPlan() override { picker->removeFromParent(); }
    // Taps the centre of the city's dot, then runs twenty frames so that a resulting dialog can be
    // read straight away.
    void tapCity(int id) {
        tapMap(*map, city(id)->cityDot->position);
        frames(20);
    }
    void completeTutorialTo(int last) {
        for (int s = 1; s <= last; ++s) RVTutorial::Complete(RVTutorialStep(s));
    }
    // Follows the map's pointer on each call, so it gives the trip being planned at that moment.
    RVTrip& plan() { return *map->_departTrip; }

    std::shared_ptr<RVTrainInfo> train;
    std::shared_ptr<RVJobsMapList> picker;
    std::shared_ptr<RVMapPage> map;
};

TEST_F(MapPlan, PlanningStartsEmptyAtTheTrainsCity) {
    EXPECT_TRUE(map->_departMode);
    EXPECT_EQ(map->_focusTrain, train);
    EXPECT_EQ(plan().startCityID, 54);
    EXPECT_EQ(plan().endCityID, 54);
    EXPECT_TRUE(plan().complete);
    EXPECT_TRUE(plan().legs.empty());
    // The train has only its planning icon, at Munich, heading as it arrived.
    for (const auto& icon : map->mapTrains) EXPECT_NE(icon->trainInfo, train);
    ASSERT_TRUE(map->_departTrainMap);
    EXPECT_EQ(map->_departTrainMap->position(), city(54)->cityDot->position);
    // Track 91 entered from Milan and followed for its full length gives the direction of arrival
    // in Munich. An empty plan has no leg of its own to take a heading from.
    EXPECT_FLOAT_EQ(map->_departTrainMap->heading(), track(91)->rotationTrain(52, track(91)->distance));
    EXPECT_FALSE(map->_undoBtn->visible());
    // The icon pulses.
    frames(15);
    EXPECT_GT(map->_departTrainMap->scale(), 1.1f);
}

TEST_F(MapPlan, AnOwnTrackAddsALegAndUndoTakesItBack) {
    tapCity(52);  // Milan, over Munich - Milan, owned by this train
    ASSERT_EQ(plan().legs.size(), 1u);
    EXPECT_FALSE(shown());
    EXPECT_EQ(services.audio.effects().back(), "Audio/addLeg");
    EXPECT_FLOAT_EQ(plan().distance, track(91)->distance);
    EXPECT_EQ(map->_departTrainMap->position(), city(52)->cityDot->position);
    EXPECT_TRUE(map->_undoBtn->visible());
    EXPECT_TRUE(track(91)->mapLine->occupied);
    EXPECT_EQ(track(91)->mapLine->_img->borderCount(), 2);
    // The leg now runs from Munich, so the same track gives the heading at its Milan end. Undo has
    // to bring back the earlier one, not just the position.
    EXPECT_FLOAT_EQ(map->_departTrainMap->heading(), track(91)->rotationTrain(54, track(91)->distance));
    // The status text contains " @ " while a leg is planned, and loses it again after the undo.
    EXPECT_NE(picker->statusLabel->text().find(" @ "), std::string::npos) << picker->statusLabel->text();

    map->_undoBtn->simulateTap();
    EXPECT_TRUE(plan().legs.empty());
    EXPECT_EQ(plan().endCityID, 54);
    EXPECT_EQ(map->_departTrainMap->position(), city(54)->cityDot->position);
    EXPECT_FALSE(map->_undoBtn->visible());
    EXPECT_FALSE(track(91)->mapLine->occupied);
    EXPECT_FLOAT_EQ(map->_departTrainMap->heading(), track(91)->rotationTrain(52, track(91)->distance));
    EXPECT_EQ(picker->statusLabel->text().find(" @ "), std::string::npos) << picker->statusLabel->text();
}

TEST_F(MapPlan, TheCityItselfAndCitiesFarAwayAreNotAdjacent) {
    // Tapping the city where the plan already ends gets the same refusal as an unconnected one,
    // since no leg can lead from a city to itself.
    tapCity(54);
    EXPECT_EQ(shownText(), "The next leg must be through a city adjacent to Munich.");
    answer(0);
    tapCity(53);  // Rome: no track from Munich
    EXPECT_EQ(shownText(), "The next leg must be through a city adjacent to Munich.");
    EXPECT_TRUE(plan().legs.empty());
}

TEST_F(MapPlan, FuelDecidesBetweenTheLegTheRefuelOfferAndTheCapacityNotice) {
    const float d = track(91)->distance;
    const int capacity = train->engineInfo.fuelCapacity();
    // Exactly enough fuel (the need is compared with the whole units in the tank).
    train->fuel = int(std::ceil(d));
    // Rounding the distance up gives the smallest whole number of units that suffices: a track
    // 41.3 long needs 42.
    tapCity(52);
    EXPECT_EQ(plan().legs.size(), 1u);
    // Removes the leg so that the next tap starts from Munich again with nothing planned.
    map->HandleUndo(nullptr);

    train->fuel = int(std::ceil(d)) - 3;
    tapCity(52);
    EXPECT_TRUE(plan().legs.empty());
    // Each missing unit takes ten seconds. With a distance of 41.3 and 39 units in the tank, 2.3
    // are missing, which rounds up to 3 and gives 30 seconds.
    const int missing = int(std::ceil(d - float(train->fuel)));
    EXPECT_EQ(shownText(), "This train needs " + KWUtils::secondsToString(missing * 10) +
                               " more refueling time to make this trip.\n\nRefuel now for " +
                               KWUtils::NumberWithCommas(train->fuelCost()) + " bux?");
    // Refuelling fills the tank for bux; the leg needs another tap.
    RVPlayer::setBux(0);
    answer(1);
    EXPECT_EQ(shownText(),
              "You need " + KWUtils::NumberWithCommas(train->fuelCost()) + " more bux to buy fuel.");
    answer(0);
    tapCity(52);
    RVPlayer::setBux(100);
    // The cost is read before the answer, because the tank is full afterwards.
    const int cost = train->fuelCost();
    answer(1);
    EXPECT_EQ(RVPlayer::bux(), 100 - cost);
    EXPECT_EQ(train->currentFuel(), capacity);
    EXPECT_EQ(shownText(), "\n\n\n\n\nYour train has been fully refueled!");
    answer(0);
    EXPECT_TRUE(plan().legs.empty());

    // More than a full tank can hold.
    plan().distance = float(capacity);
    // The plan already uses up a full tank, so the next leg exceeds the capacity whatever its
    // length. The whole trip is weighed, not just the new leg.
    tapCity(52);
    EXPECT_EQ(
        shownText(),
        "This train doesn't have the fuel capacity to reach that desination. Adding fuel cars to a train will "
        "increase its range!");
}

TEST_F(MapPlan, ClaimingAnotherTrainsTrack) {
    tapCity(52);  // to Milan over its own track
    ASSERT_EQ(plan().legs.size(), 1u);
    // Milan - Rome belongs to train 1: nothing happens before the claiming tutorial.
    tapCity(53);
    EXPECT_FALSE(shown());
    EXPECT_EQ(plan().legs.size(), 1u);

    completeTutorialTo(42);
    // The price is worked out for the engine of the train that claims, not for that of the present
    // owner.
    const int price = track(92)->BuyCost(train->engineInfo);
    RVPlayer::setCoins(price + 5);
    tapCity(53);
    EXPECT_EQ(shownText(),
              "This track section is already owned by " + RVPlayer::trainInfo(1)->name +
                  ". Only one train can operate on a track section!\n\nSwitch ownership of track "
                  "section to current train for " +
                  KWUtils::NumberWithCommas(price) + " coins?");
    int changed = 0;
    // Connected just before the answer, the counter sees just the changes that the claim causes.
    // It must reach 1, although both the owner and the plan change.
    map->SignalMapChanged.connect([&] { ++changed; });
    answer(1);
    EXPECT_EQ(track(92)->ownerID, 2);
    EXPECT_EQ(RVPlayer::coins(), 5);
    ASSERT_EQ(plan().legs.size(), 2u);
    EXPECT_EQ(plan().endCityID, 53);
    EXPECT_EQ(changed, 1);
}

// A track that belongs to another train is told before fuel is sold for the trip; once it is claimed, the
// tank that cannot take the train on is offered its fuel, and the leg waits for the next tap.
TEST_F(MapPlan, TheRoutesClaimIsAskedBeforeItsFuel) {
    completeTutorialTo(42);
    train->fuel = int(std::ceil(track(91)->distance));  // enough for Milan only
    tapCity(52);
    ASSERT_EQ(plan().legs.size(), 1u);
    const int price = track(92)->BuyCost(train->engineInfo);
    // The exact price is enough and leaves nothing over.
    RVPlayer::setCoins(price);
    tapCity(53);  // Rome, over train 1's Milan - Rome
    EXPECT_EQ(shownText().rfind("This track section is already owned by", 0), 0u) << shownText();
    answer(1);
    EXPECT_EQ(track(92)->ownerID, 2);
    EXPECT_EQ(plan().legs.size(), 1u);
    EXPECT_EQ(shownText().rfind("This train needs ", 0), 0u) << shownText();
    RVPlayer::setBux(100);
    // The first answer buys the fuel and the second closes the notice about the full tank. The
    // track is the train's own by now, so the next tap adds the leg without a question.
    answer(1);
    answer(0);
    tapCity(53);
    EXPECT_EQ(plan().legs.size(), 2u);
    EXPECT_EQ(plan().endCityID, 53);
}

TEST_F(MapPlan, ClaimRulesForFreeBusyAndPricyTracks) {
    completeTutorialTo(42);
    tapCity(52);
    // A track nobody owns.
    track(92)->ownerID = -1;
    const int price = track(92)->BuyCost(train->engineInfo);
    tapCity(53);
    EXPECT_EQ(shownText(), "This track section is not currently owned by any train.\n\nPay " +
                               KWUtils::NumberWithCommas(price) +
                               "  coins to claim track section for this train?");
    // Ten coins short, so the notice has to name 10 and the track must stay unowned.
    RVPlayer::setCoins(price - 10);
    answer(1);
    EXPECT_EQ(shownText(), "You need 10 more coins to buy this track.");
    EXPECT_EQ(track(92)->ownerID, -1);
    answer(1);

    // A track whose owner is running over it cannot be claimed.
    track(92)->ownerID = 1;
    auto owner = RVPlayer::trainInfo(1);
    auto trip = std::make_shared<RVTrip>();
    trip->trainID = 1;
    // A running trip from Rome to Milan is built by hand and given to the owner, which puts train
    // 1 on the track that train 2 wants.
    trip->startCityID = trip->endCityID = 53;
    ASSERT_TRUE(trip->addLeg(52));
    trip->startTime = platform::DateTime::Now();
    trip->updateEndTime();
    owner->trip = trip;
    tapCity(53);
    EXPECT_EQ(shownText(), "You cannot purchase a track while another train is on it!");
    answer(0);
    EXPECT_FALSE(shown());
    // Once that trip has ended, it can.
    services.clock.advance(trip->secondsLeft() + 1);
    // The owner is no longer under way, so the same tap brings the offer where it brought the
    // refusal before.
    tapCity(53);
    EXPECT_EQ(shownText().rfind("This track section is already owned by", 0), 0u) << shownText();
}

TEST_F(MapPlan, TheClaimTutorialPaysForTheFirstClaim) {
    completeTutorialTo(38);
    tapCity(52);
    const int coins = RVPlayer::coins();
    const int price = track(92)->BuyCost(train->engineInfo);
    tapCity(53);
    // The tutorial hands over the price as the dialog opens and the answer spends it, so the
    // player ends with the starting balance.
    EXPECT_EQ(RVPlayer::coins(), coins + price);
    EXPECT_TRUE(RVTutorial::ItemComplete(RVTutorialStep::Step39));
    EXPECT_EQ(RVTutorial::CurrentStep(), RVTutorialStep::Step40);
    // The banner points at the claim button.
    EXPECT_EQ(RVTutorial::_currentTutorial->item,
              SpriteExtension::GlobalRect(*shown()->ButtonWithIndex(1)->sprite()));
    answer(1);
    EXPECT_EQ(RVPlayer::coins(), coins);
    EXPECT_EQ(RVTutorial::CurrentStep(), RVTutorialStep::Step41);
}

// A restart that lost the claim dialog: the claim is asked again and paid for once.
TEST_F(MapPlan, AClaimAskedAgainAfterARestartIsPaidForOnce) {
    completeTutorialTo(38);
    tapCity(52);
    const int coins = RVPlayer::coins();
    const int price = track(92)->BuyCost(train->engineInfo);
    tapCity(53);
    ASSERT_EQ(RVPlayer::coins(), coins + price);
    // The dialog goes away unanswered and the tutorial is rebuilt from its saved form, while the
    // coins already given stay with the player.
    RVDialogQueue::removeCurrentDialog();
    RVTutorial::FromBlock(RVTutorial::ToBlock());
    frames(20);
    tapCity(53);
    // With 500 coins and a price of 200, the balance is 700 after the first question, still 700
    // after the second and 500 once the claim is made. Paying again would give 900.
    EXPECT_EQ(RVPlayer::coins(), coins + price);
    ASSERT_EQ(RVTutorial::CurrentStep(), RVTutorialStep::Step40);
    answer(1);
    EXPECT_EQ(RVPlayer::coins(), coins);
    EXPECT_EQ(RVTutorial::CurrentStep(), RVTutorialStep::Step41);
}

TEST_F(MapPlan, ALockedNeighbourOffersItsTrack) {
    tapCity(48);  // Paris, over the locked Paris - Munich: only from tutorial step 16 on
    EXPECT_FALSE(shown());
    completeTutorialTo(16);
    tapCity(48);
    // The text names the city where the plan ends first, so it reads Munich to Paris here, while a
    // tap on the line itself names Paris first.
    EXPECT_EQ(shownText(), "Build a track from Munich to Paris for " +
                               KWUtils::NumberWithCommas(track(67)->Cost()) + " coins?");
    RVPlayer::setCoins(1000000);
    answer(1);
    EXPECT_TRUE(track(67)->unlocked);
    EXPECT_TRUE(city(48)->unlocked);
}

TEST_F(MapPlan, DepartingHandsTheTripToTheTrain) {
    struct Case {
        int level;
        bool repaired;
    } cases[] = {{3, true}, {4, false}};
    // Departing repairs the train up to level 3; from level 4 the wear adds up and the broken part
    // stays. Each round resets the wear and opens a fresh page for the train.
    for (const auto& c : cases) {
        RVPlayer::setLevel(c.level);
        train->fuel = 100;
        train->lastArrive = platform::DateTime::Now();
        train->lastRepair = 0;
        train->brokenPart = 2;
        RVMapParams params;
        params.trainInfo = train;
        params.miniMode = true;
        auto m = std::make_shared<RVMapPage>(params);
        fx.stage().addChild(m);
        // An empty plan must not replace the train's finished trip.
        m->HandleDepart(nullptr);  // nothing planned
        EXPECT_TRUE(train->trip->complete);
        // The first round runs from Munich to Milan and the second back again, so the leg starts
        // where the last trip ended.
        m->addLeg(train->trip->endCityID == 54 ? 52 : 54);
        // Keeps hold of the trip before departure, so that the test can check that the train
        // receives this very object and not a copy.
        const auto planned = m->_departTrip;
        const int trips = train->numTrips;
        m->HandleDepart(nullptr);
        EXPECT_EQ(train->trip, planned);
        EXPECT_FALSE(planned->complete);
        // The distance is cut to whole units, so a trip of 41.3 uses 41.
        EXPECT_EQ(train->fuel, 100 - int(planned->distance));
        EXPECT_EQ(train->numTrips, trips + 1);
        // The arrival time is set at departure already and therefore lies in the future.
        EXPECT_EQ(train->lastArrive, planned->endTime());
        EXPECT_EQ(train->lastRepair, c.repaired ? 0 : int(planned->distance));
        EXPECT_EQ(train->brokenPart == 0, c.repaired) << c.level;
        EXPECT_EQ(services.audio.effects().back(), "Audio/horn_" + train->engineInfo.chugSound);
        // Arrive for the next round.
        services.clock.advance(planned->secondsLeft() + 1);
        // The clock alone does not finish the trip; this call does, and the next page can then
        // plan from the city reached.
        train->trip->checkComplete();
        m->removeFromParent();
    }
}

TEST_F(MapPlan, CitiesWhereLoadedJobsEndTurnYellow) {
    auto job = std::make_shared<RVJobInfo>();
    job->endCityID = 53;
    train->jobs.push_back(job);
    // The map does not watch the job list, so it is told after each change. The second call must
    // also take the colour off a city that no longer has a job.
    map->updateWithJobs();
    EXPECT_EQ(city(53)->cityDot->_cityLbl->color(), RVCityDot::pulseColor());
    EXPECT_EQ(city(52)->cityDot->_cityLbl->color(), platform::Color{});
    train->jobs.clear();
    map->updateWithJobs();
    EXPECT_EQ(city(53)->cityDot->_cityLbl->color(), platform::Color{});
}
