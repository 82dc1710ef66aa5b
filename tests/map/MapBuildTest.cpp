/*
 * Drives the open map page with taps and dialog answers, then checks what track building,
 * scrapping, train icons, licences and train placement leave in the global game state. The first
 * fixture completes tutorial steps and reads the sounds played; the second extends it with an
 * unplaced train and the parameters that put the map in place mode. A typical test sets tutorial
 * progress, coins and unlocked flags, opens the map, taps, runs some frames and answers the
 * dialog. Tutorial progress has to come first, since it decides whether a tap on a track has any
 * effect.
 */
#include <gtest/gtest.h>

#include "MapWorld.h"
#include "core/KWUtils.h"
#include "core/model/RVTrackPiece.h"
#include "core/model/RVYardInfo.h"
#include "menus/RVLicenseMenu.h"
#include "screens/RVStationPage.h"
#include "ui/RVButton.h"
#include "ui/RVTutorialItem.h"
#include "views/RVCityDot.h"
#include "views/RVTrackLine.h"
#include "views/RVTrainMap.h"
#include "views/RVTrainPage.h"

namespace {
// A pixel of the map picture in map units.
Vector2 px(float x, float y) { return {x - 1024, 1024 - y}; }
// Picture pixel (1024, 1024) is the map origin and y is flipped, so (944, 813) becomes (-80, 211).
const Vector2 onParisMunich = px(944, 813);      // track 67, clear of both dots
const Vector2 onMilanRome = px(961.5f, 864.5f);  // track 92
const Vector2 onMunichMilan = px(959, 843);      // track 91
}  // namespace

class MapBuild : public MapGame {
protected:
    // Marks steps 1 to last, both included, in ascending order; 15 leaves step 16 as the next one.
    // With last below 1 the loop does nothing.
    void completeTutorialTo(int last) {
        for (int s = 1; s <= last; ++s) RVTutorial::Complete(RVTutorialStep(s));
    }
    // Returns the list by value. A caller that needs both begin and end must keep one copy, as
    // iterators from two calls would belong to different vectors.
    std::vector<std::string> effects() const { return services.audio.effects(); }
};

// With no step completed, a tap on the locked Paris - Munich line and one on the unlocked Milan -
// Rome line are both ignored, and the map page stays open.
TEST_F(MapBuild, TracksDoNothingBeforeTheTutorialReachesThem) {
    auto& map = openMap();
    tapMap(map, onParisMunich);
    tapMap(map, onMilanRome);
    frames(2);
    EXPECT_FALSE(shown());
    EXPECT_TRUE(game._mapPage);
}

TEST_F(MapBuild, TheTutorialBuildsParisToMunich) {
    completeTutorialTo(15);
    // The banner of step 16 has to be up before the map opens; the assertion after openMap expects
    // the tutorial to have moved on to step 17 by then.
    RVTutorial::Show(std::make_shared<RVTutorialItem>(RVTutorialStep::Step16, platform::Rect{}));
    auto& map = openMap();
    ASSERT_EQ(RVTutorial::CurrentStep(), RVTutorialStep::Step17);
    RVTutorial::tutorialShowing = false;  // let the taps through the banner

    // During step 17 a dot ends the tap, and only track 67 may be built.
    tapMap(map, city(54)->cityDot->position);
    tapMap(map, px(967, 875));  // the joint of Milan - Rome, no dot
    frames(2);
    EXPECT_FALSE(shown());
    EXPECT_EQ(game._mapPage.get(), &map);
    // The midpoint of the track's first piece lies on its line, so the silence that follows comes
    // from the step's rule and not from a tap that missed.
    const Vector2 frankfurtMunich = (track(74)->pieces()[0]->point1 + track(74)->pieces()[0]->point2) * 0.5f;
    tapMap(map, frankfurtMunich);
    frames(2);
    EXPECT_FALSE(shown());

    const int cost = track(67)->Cost();
    tapMap(map, onParisMunich);
    frames(20);
    ASSERT_TRUE(shown());
    EXPECT_EQ(shownText(),
              "Build a track from Paris to Munich for " + KWUtils::NumberWithCommas(cost) + " coins?");
    EXPECT_EQ(RVTutorial::CurrentStep(), RVTutorialStep::Step18);
    EXPECT_TRUE(RVTutorial::ItemComplete(RVTutorialStep::Step17));

    // With seven coins over the cost, the purchase goes through and must leave 7, which tells a
    // subtraction from a balance reset to zero.
    RVPlayer::setCoins(cost + 7);
    const int coins = RVPlayer::coins();
    answer(1);
    EXPECT_EQ(RVPlayer::coins(), coins - cost);
    EXPECT_TRUE(track(67)->unlocked);
    EXPECT_EQ(track(67)->ownerID, -1);
    EXPECT_TRUE(city(48)->unlocked);
    // The build sound may be followed by others, so the whole list is searched instead of its last
    // entry.
    const auto played = effects();
    EXPECT_NE(std::find(played.begin(), played.end(), "Audio/buildTrack"), played.end());
    EXPECT_EQ(RVTutorial::CurrentStep(), RVTutorialStep::Step20);
    EXPECT_TRUE(RVTutorial::ItemComplete(RVTutorialStep::Step18));
    EXPECT_EQ(shownText(),
              "Great work! Your railroad network has been expanded to include the city of Paris!");
    // Every track at Paris is revealed with its far cities.
    for (const auto& t : RVTracks::tracksWithCityID(48)) {
        EXPECT_TRUE(t->shouldShow) << t->trackID;
        // One child means the line has its drawn image; a track that should not show has a line
        // with no children.
        EXPECT_TRUE(t->mapLine->numChildren() == 1) << t->trackID;
        EXPECT_TRUE(map.cityDotForCityID(t->trackEnd(48))) << t->trackID;
    }
    // The dot added last must hang in the same container as the other cities, or it would not move
    // and scale with them.
    EXPECT_EQ(map.mapCities.back()->cityDot->parent(), map._cityContain.get());
    answer(0);
    EXPECT_FALSE(shown());
}

TEST_F(MapBuild, BuildingRefusesTheShortfallAndNamesIt) {
    completeTutorialTo(42);
    auto& map = openMap();
    // A balance of 100 is below the cost, so the notice must name the cost less 100, and neither
    // the coins nor the track may change.
    RVPlayer::setCoins(100);
    tapMap(map, onParisMunich);
    frames(20);
    answer(1);
    EXPECT_EQ(shownText(), "You need " + KWUtils::NumberWithCommas(track(67)->Cost() - 100) +
                               " more coins to build this track.");
    EXPECT_EQ(RVPlayer::coins(), 100);
    EXPECT_FALSE(track(67)->unlocked);
    // "Get Coins" opens the bank.
    answer(0);
    EXPECT_EQ(RVMenuContainer::menus().size(), 1u);
}

TEST_F(MapBuild, BuildingBetweenTwoNetworkCitiesUnlocksNoCity) {
    completeTutorialTo(42);
    // Munich - Milan scrapped, then built again: both ends are still in the network through other tracks.
    track(67)->unlocked = true;
    city(48)->unlocked = true;
    track(91)->unlocked = false;
    auto& map = openMap();
    RVPlayer::setCoins(1000000);
    tapMap(map, onMunichMilan);
    frames(20);
    // rfind with position 0 can match only at the start of the text, so this is a prefix test that
    // leaves the price out.
    EXPECT_EQ(shownText().rfind("Build a track from Munich to Milan", 0), 0u) << shownText();
    answer(1);
    EXPECT_TRUE(track(91)->unlocked);
    EXPECT_FALSE(shown());
}

TEST_F(MapBuild, RegionAwardsCountUnlockedCities) {
    completeTutorialTo(42);
    // Twelve open European cities; the thirteenth completes the first award.
    int open = 0;
    // Counts the cities already open, so the next loop adds just the difference: with 3 open it
    // unlocks nine more. Paris is skipped there, because building its track has to supply the
    // thirteenth city.
    for (const auto& c : RVCities::cities())
        if (c->region == "Europe" && c->unlocked) ++open;
    for (const auto& c : RVCities::cities()) {
        if (open >= 12) break;
        if (c->region == "Europe" && !c->unlocked && c->cityID != 48) {
            c->unlocked = true;
            ++open;
        }
    }
    auto& map = openMap();
    RVPlayer::setCoins(1000000);
    tapMap(map, onParisMunich);
    frames(20);
    answer(1);
    EXPECT_TRUE(KWAchievement::IsComplete(RVAchievementType::OperationEurope));
    // The larger award for the same region must not be granted at thirteen cities.
    EXPECT_FALSE(KWAchievement::IsComplete(RVAchievementType::MonopolyEurope));
}

TEST_F(MapBuild, ScrappingRefundsAndLocksALonelyCity) {
    completeTutorialTo(42);
    auto& map = openMap();
    const int coins = RVPlayer::coins();
    tapMap(map, onMilanRome);
    frames(20);
    // The refund is read while the track is still unlocked and owned, before the answer changes
    // both.
    const int refund = track(92)->SellCost();
    EXPECT_EQ(shownText(), "Scrap and sell this track between Milan and Rome for " +
                               KWUtils::NumberWithCommas(refund) + " coins?");
    answer(1);
    EXPECT_EQ(RVPlayer::coins(), coins + refund);
    EXPECT_EQ(effects().back(), "Audio/scrap");
    EXPECT_FALSE(track(92)->unlocked);
    EXPECT_EQ(track(92)->ownerID, -1);
    EXPECT_FALSE(city(53)->unlocked);  // Rome had no other track
    EXPECT_TRUE(city(52)->unlocked);   // Milan keeps Munich - Milan
    EXPECT_FLOAT_EQ(city(53)->cityDot->_img->alpha(), 0.5f);
    EXPECT_EQ(track(92)->mapLine->_img->lineColor(), RVTrackLine::lockedColor());
    EXPECT_TRUE(map.cityDotForCityID(53));  // stays on the open map

    // The last track cannot go.
    tapMap(map, onMunichMilan);
    frames(20);
    EXPECT_EQ(shownText(), "Cannot scrap track, you must keep at least one track section open at all times!");
    answer(0);
    EXPECT_TRUE(track(91)->unlocked);
}

TEST_F(MapBuild, ATrackWithARunningTrainOpensTheTrain) {
    completeTutorialTo(42);
    auto train = RVPlayer::trainInfo(1);
    auto trip = std::make_shared<RVTrip>();
    trip->trainID = 1;
    // The trip begins as a single point, with Rome as both start and end; addLeg then extends it
    // to Milan over track 92, the line tapped below.
    trip->startCityID = trip->endCityID = 53;
    ASSERT_TRUE(trip->addLeg(52));
    trip->startTime = platform::DateTime::Now();
    trip->updateEndTime();
    train->trip = trip;
    auto& map = openMap();
    // The train arrives while the map is open: the line still counts as occupied.
    services.clock.advance(trip->secondsLeft() + 5);
    frames(2);
    ASSERT_TRUE(train->trip->complete);
    // The finished trip does not free the line, so the tap leads to train 1 and not to the offer
    // to scrap the track.
    tapMap(map, onMilanRome);
    frames(2);
    EXPECT_FALSE(shown());
    EXPECT_FALSE(game._mapPage);
    EXPECT_EQ(game.playerData->viewingTrain, 1);
}

TEST_F(MapBuild, TappingATrainIconOpensIt) {
    auto& map = openMap();
    ASSERT_FALSE(map.mapTrains.empty());
    // The icon is copied out of the list because it is read again after the map page has closed,
    // when a reference into the list would no longer be valid.
    const auto icon = map.mapTrains.back();
    // Converting the icon's own origin to global coordinates hits it at whatever scroll and zoom
    // the map opened with.
    fx.tap(icon->localToGlobal({0, 0}));
    frames(1);
    EXPECT_FALSE(game._mapPage);
    EXPECT_EQ(game.playerData->viewingTrain, icon->trainInfo->trainID);
    EXPECT_TRUE(std::dynamic_pointer_cast<RVStationPage>(game._currentPage));  // its trip is complete
}

TEST_F(MapBuild, AMissingLicenceIsOfferedFromTheLicenceScreen) {
    auto& map = openMap();
    std::shared_ptr<RVCity> abroad;
    for (const auto& c : RVCities::cities())
        if (c->region == "Africa") abroad = c;
    ASSERT_TRUE(abroad);
    // A city in a licensed region passes without a dialog. For the African city the check returns
    // false and also queues the offer, whose first button swaps the map for the licence menu.
    EXPECT_TRUE(map.LicenseCheck(city(48)));
    EXPECT_FALSE(shown());
    EXPECT_FALSE(map.LicenseCheck(abroad));
    frames(20);
    EXPECT_EQ(shownText(), "You need to purchase a Africa region license to unlock this track.");
    answer(0);
    EXPECT_FALSE(game._mapPage);
    ASSERT_EQ(RVMenuContainer::menus().size(), 1u);
    EXPECT_TRUE(dynamic_cast<RVLicenseMenu*>(RVMenuContainer::topMenu()));
}

// Adds what placing needs: a train that is not yet among the player's trains, and parameters that
// carry it into the map page.
class MapPlace : public MapBuild {
protected:
    std::shared_ptr<RVTrainInfo> newTrain() {
        auto train = std::make_shared<RVTrainInfo>();
        train->trainID = 3;
        train->engineInfo = RVEngineInfo(1, "E");
        train->name = "New";
        return train;
    }
    static RVMapParams placing(const std::shared_ptr<RVTrainInfo>& train) {
        RVMapParams params;
        params.placeTrain = train;
        return params;
    }
};

TEST_F(MapPlace, ANewRailroadStartsInAnOpenCity) {
    // The yard must hold the engine that the new train uses, because placing the train takes it
    // out again; the count is checked further down.
    RVYard::addItem(1, RVYardType::engine, 1);
    auto train = newTrain();
    auto& map = openMap(placing(train));
    tapMap(map, city(48)->cityDot->position);  // Paris is not in the network
    frames(20);
    EXPECT_EQ(shownText(), "Trains can only be placed in cities connected by tracks.");
    answer(0);
    EXPECT_EQ(RVPlayer::trains().size(), 2u);

    // The tutorial has built Paris - Munich by now and points at Paris.
    track(67)->unlocked = true;
    city(48)->unlocked = true;
    // Completing step 35 makes 36 the next step, which startTut36 then shows while setting the
    // zoom to 1.
    RVTutorial::Complete(RVTutorialStep::Step35);
    map.startTut36();
    EXPECT_EQ(RVTutorial::CurrentStep(), RVTutorialStep::Step36);
    EXPECT_FLOAT_EQ(map._currentZoom, 1);
    const int coins = RVPlayer::coins();
    // The price depends on the number of trains owned, so it has to be read before the third one
    // joins.
    const int price = RVGame::newRRCost();  // with two trains
    tapMap(map, city(48)->cityDot->position);
    frames(20);
    EXPECT_EQ(RVPlayer::coins(), coins - price);
    ASSERT_EQ(RVPlayer::trains().size(), 3u);
    EXPECT_EQ(RVPlayer::trains().back(), train);
    ASSERT_TRUE(train->trip);
    EXPECT_TRUE(train->trip->complete);
    EXPECT_TRUE(train->trip->offloadComplete);
    EXPECT_EQ(train->trip->endCityID, 48);
    // A placed train gets a finished, unloaded trip that ends in the tapped city. Its one leg runs
    // backwards along the city's first track, which is why a train placed in Paris appears to have
    // come from Munich.
    EXPECT_EQ(train->trip->legs.front()->trackID, 67);  // the first track at Paris
    EXPECT_EQ(train->trip->startCityID, 54);
    // Both a missing yard record and one with a count of zero mean the engine has been used.
    auto left = RVYard::getYardInfo(1, RVYardType::engine);
    EXPECT_TRUE(!left || left->count == 0);
    EXPECT_FALSE(game._mapPage);
    auto station = std::dynamic_pointer_cast<RVStationPage>(game._currentPage);
    ASSERT_TRUE(station);
    EXPECT_EQ(station->_trainInfo, train);
    EXPECT_EQ(
        shownText(),
        "Congratulations on starting a new Railroad!\n\nYou can re-name your new railroad on the train info screen.");
    EXPECT_TRUE(RVTutorial::ItemComplete(RVTutorialStep::Step36));
    EXPECT_EQ(RVTutorial::CurrentStep(), RVTutorialStep::Step37);
    EXPECT_FALSE(KWAchievement::IsComplete(RVAchievementType::MintuTycoon));
    // The station takes the tutorial on when the dialog is answered.
    answer(0);
    EXPECT_EQ(RVTutorial::CurrentStep(), RVTutorialStep::Step38);
    // A later railroad does not bring the placement banner back.
    RVMapPage again(placing(newTrain()));
    again.startTut36();
    EXPECT_EQ(RVTutorial::CurrentStep(), RVTutorialStep::Step38);
}

// A placement is paid for as the city is tapped: without the coins it is refused and the map stays in place
// mode; the tutorial's railroad makes up what the player spent of the coins it gave.
TEST_F(MapPlace, APlacementWithoutTheCoinsIsRefusedButTheTutorialsIsPaid) {
    RVTutorial::CompleteAll();
    RVYard::addItem(1, RVYardType::engine, 1);
    auto train = newTrain();
    auto& map = openMap(placing(train));
    // One coin short is the closest balance that must be refused; the train count, the coins and
    // the waiting train stay as they were.
    RVPlayer::setCoins(RVGame::newRRCost() - 1);
    tapMap(map, city(53)->cityDot->position);
    frames(20);
    EXPECT_EQ(shownText(), "You do not have enough coins to start a new railroad.");
    answer(0);
    EXPECT_EQ(RVPlayer::trains().size(), 2u);
    EXPECT_EQ(RVPlayer::coins(), RVGame::newRRCost() - 1);
    EXPECT_EQ(map._placeTrain, train);

    RVTutorial::FromBlock("");
    for (int s = 1; s <= 35; ++s) RVTutorial::Complete(RVTutorialStep(s));
    track(67)->unlocked = true;
    city(48)->unlocked = true;
    // The refused map is still in place mode with the same train, so the tutorial step can start
    // on it without opening another page.
    map.startTut36();
    ASSERT_EQ(RVTutorial::CurrentStep(), RVTutorialStep::Step36);
    RVPlayer::setCoins(0);
    tapMap(map, city(48)->cityDot->position);
    frames(20);
    EXPECT_EQ(RVPlayer::trains().size(), 3u);
    // Starting and ending at 0 shows that the tutorial adds just the missing price: any surplus
    // would remain here.
    EXPECT_EQ(RVPlayer::coins(), 0);
}

TEST_F(MapPlace, TheFourthTrainCompletesTheFirstFleetAward) {
    // make_shared copies the record, so the new ID and the later push_back leave train 1 itself
    // untouched. Two trains, this copy and the placed one make the four that the award needs.
    auto extra = std::make_shared<RVTrainInfo>(*RVPlayer::trainInfo(1));
    extra->trainID = 9;
    RVPlayer::trains().push_back(extra);
    RVPlayer::setCoins(100000);
    auto train = newTrain();
    auto& map = openMap(placing(train));
    tapMap(map, city(53)->cityDot->position);
    frames(20);
    EXPECT_EQ(RVPlayer::trains().size(), 4u);
    EXPECT_TRUE(KWAchievement::IsComplete(RVAchievementType::MintuTycoon));
    EXPECT_FALSE(KWAchievement::IsComplete(RVAchievementType::TrainEmpire));
}
