/*
 * Tests the job picker, RVJobsMapList, inside a game booted by the StationWorld base. A tapped row
 * moves a job between the train's jobs, the page's offers and the city's stockyard, and the checks
 * follow it through those lists as well as through row art, status line, sounds and dialogs. Each
 * test calls start before it opens the picker, since start boots the world and fills t, here and
 * elsewhere. Tests reach into the page and the picker directly to set up cases that ordinary play
 * would seldom produce.
 */
#include "StationWorld.h"
#include "core/model/RVTrack.h"
#include "core/model/RVTracks.h"
#include "menus/RVCityInfoMenu.h"
#include "ui/RVButton.h"
#include "ui/RVList.h"
#include "ui/RVListItem.h"
#include "ui/RVTutorialItem.h"
#include "views/RVCityDot.h"
#include "views/RVHudPage.h"
#include "views/RVMapPage.h"
#include "views/RVTrain.h"

namespace {

class JobsMapListTest : public StationWorld {
protected:
    // Null until start has run.
    std::shared_ptr<RVTrainInfo> t;
    std::shared_ptr<RVCity> here;
    // A city the train is not in: 52, or 53 when the train stands in 52.
    int elsewhere = 0;

    // Level 2: past the crate level's tips, before the picker's; the tutorial is done.
    void start(int level = 2, int lastStep = 42) {
        boot(block(level, lastStep));
        t = train();
        here = RVCities::cityWithID(t->trainInCity());
        elsewhere = here->cityID == 52 ? 53 : 52;
        // Clears dialogs left from the boot, so that a later dialogText reads one the test caused.
        drainDialogs();
    }

    // Opens the picker on exactly these jobs.
    RVJobsMapList* pickerWith(const RVJobList& jobs) {
        // Replaces the offers only. Jobs the train already carries still get rows beside them.
        page()->_jobs = jobs;
        page()->jobsBtn->setAlpha(1);
        return openPicker();
    }

    // Finds the row by the identity of the job record, so a new record with the same seed does not
    // match. It searches afresh on each call and gives null when the job has no row.
    RVListItem* rowOf(const std::shared_ptr<RVJobInfo>& j) const {
        RVList& l = *picker()->list;
        for (int i = 0; i < l.itemCount(); ++i)
            if (RVJobsMapList::rowJob(l.itemAtIndex(i)) == j) return l.itemAtIndex(i);
        return nullptr;
    }

    // The art tells the state: job_list_item2 for a job on the train, job_list_item for one that
    // is not. The row must have an image with an element set.
    static std::string bg(const RVListItem* row) { return row->_img->element()->name; }

    // Looks for the layover sprite that marks a stored car, among the row's direct children only.
    static bool hasMarker(const RVListItem* row) {
        for (const auto& c : row->children()) {
            auto* s = dynamic_cast<platform::Sprite*>(c.get());
            if (s && s->element() && s->element()->name == "layover") return true;
        }
        return false;
    }

    // Calls the picker's handler directly, without the touch dispatcher. The default point lies
    // outside the corner that discards stored cars. A missing row ends this helper but not the
    // test that called it.
    void tap(const std::shared_ptr<RVJobInfo>& j, platform::Vec2 at = {-30, -5}) {
        RVListItem* row = rowOf(j);
        ASSERT_NE(row, nullptr);
        picker()->itemTapped(row, at);
    }

    bool carried(const std::shared_ptr<RVJobInfo>& j) const {
        return std::find(t->jobs.begin(), t->jobs.end(), j) != t->jobs.end();
    }
    // Looks in the stockyard of here, so a test that opens another city must point here at it
    // first.
    bool stored(const std::shared_ptr<RVJobInfo>& j) const {
        return std::find(here->layovers.begin(), here->layovers.end(), j) != here->layovers.end();
    }
};

TEST_F(JobsMapListTest, LoadedOffersComeBackOnceAsTheTrainsJobs) {
    start();
    // The first mini map settles which cities show; from then on the station deals the same list.
    openPicker();
    RVMenuContainer::instance->dismissAllMenus();
    openStation(t);
    // Two offers that fit the train together.
    RVJobList offers;
    // Takes the first job that fits alone and the next one that fits beside it. With room for 6
    // cars and offers of 4, 3 and 2, it picks 4 and 2.
    for (const auto& j : page()->_jobs)
        if (offers.size() < 2 && j->numCars + (offers.empty() ? 0 : offers[0]->numCars) <= t->maxCars())
            offers.push_back(j);
    ASSERT_EQ(offers.size(), 2u);
    auto* p = openPicker();
    const size_t rows = size_t(p->list->itemCount());
    tap(offers[0]);
    tap(offers[1]);
    ASSERT_TRUE(carried(offers[0]) && carried(offers[1]));
    RVMenuContainer::instance->dismissAllMenus();
    host->step(1);

    // The station regenerates the same offers as new records with the same seeds.
    auto* again = openStation(t);
    auto* p2 = openPicker();
    ASSERT_NE(p2, nullptr);
    // If the loaded jobs were not matched with their regenerated twins, each would appear twice
    // and the list would grow by two.
    EXPECT_EQ(size_t(p2->list->itemCount()), rows);
    // Makes sure the page really holds new records; with the old ones the matching would not be
    // tested.
    EXPECT_NE(again->_jobs[0], offers[0]);
    int loadedRows = 0;
    for (int i = 0; i < p2->list->itemCount(); ++i) {
        RVListItem* row = p2->list->itemAtIndex(i);
        auto j = RVJobsMapList::rowJob(row);
        // Compares pointers: the row must show the train's own record, not the new twin from the
        // station.
        if (j == offers[0] || j == offers[1]) {
            ++loadedRows;
            EXPECT_EQ(bg(row), "job_list_item2");
        } else {
            EXPECT_EQ(bg(row), "job_list_item");
        }
    }
    EXPECT_EQ(loadedRows, 2);
}

TEST_F(JobsMapListTest, RowsComeFarthestFirst) {
    start();
    auto* p = openPicker();
    // Compares neighbours, which is enough to prove the whole order. Equal distances may come in
    // either order.
    for (int i = 1; i < p->list->itemCount(); ++i) {
        auto a = RVJobsMapList::rowJob(p->list->itemAtIndex(i - 1));
        auto b = RVJobsMapList::rowJob(p->list->itemAtIndex(i));
        EXPECT_GE(RVUtils::cityDistance(here->cityID, a->endCityID),
                  RVUtils::cityDistance(here->cityID, b->endCityID));
    }
}

TEST_F(JobsMapListTest, LoadsUpToTheEngineMaximumAndFlashesBeyond) {
    start();
    const int max = t->maxCars();
    ASSERT_GE(max, 2);
    // With a maximum of 4 cars these are 3, 1 and 1: the first two fill the train exactly and the
    // third would make 5. The check above keeps the big job from having no cars.
    auto big = job(here->cityID, elsewhere, max - 1, 501);
    auto one = job(here->cityID, elsewhere, 1, 502);
    auto extra = job(here->cityID, elsewhere, 1, 503);
    pickerWith({big, one, extra});
    // Drops earlier sounds, so the last effect comes from the taps below.
    services.audio.clear();
    tap(big);
    tap(one);
    EXPECT_EQ(t->carCount(), max);
    EXPECT_EQ(bg(rowOf(one)), "job_list_item2");
    EXPECT_EQ(services.audio.effects().back(), "Audio/carAdd");

    tap(extra);
    EXPECT_FALSE(carried(extra));
    // The refusal shows as an error image at full strength on the row, which has faded out 40
    // steps later.
    EXPECT_FLOAT_EQ(rowOf(extra)->_errImg->alpha(), 1);
    EXPECT_EQ(bg(rowOf(extra)), "job_list_item");
    host->step(40);
    EXPECT_FLOAT_EQ(rowOf(extra)->_errImg->alpha(), 0);
}

TEST_F(JobsMapListTest, UnloadingAJobFromHereMakesItAnOfferAgain) {
    start();
    auto local = job(here->cityID, elsewhere, 2, 601);
    pickerWith({local});
    tap(local);
    ASSERT_TRUE(carried(local));
    // The second tap unloads. The job is still among this visit's offers, so it goes back there
    // and takes no room in the stockyard.
    tap(local);
    EXPECT_FALSE(carried(local));
    EXPECT_FALSE(stored(local));
    EXPECT_EQ(bg(rowOf(local)), "job_list_item");
    EXPECT_FALSE(hasMarker(rowOf(local)));
}

TEST_F(JobsMapListTest, AJobFromHereThatIsNoOfferOfThisVisitIsStoredNotLost) {
    start();
    // Loaded here on an earlier visit, it rode a round trip and came back; today's offers are others.
    auto rodeThrough = job(here->cityID, elsewhere, 2, 611);
    // Placed on the train directly and left out of the offers, which is the one difference from
    // the test before.
    t->jobs.push_back(rodeThrough);
    auto offer = job(here->cityID, elsewhere, 1, 612);
    pickerWith({offer});
    ASSERT_NE(rowOf(rodeThrough), nullptr);
    tap(rodeThrough);
    EXPECT_FALSE(carried(rodeThrough));
    EXPECT_TRUE(stored(rodeThrough));
    EXPECT_TRUE(hasMarker(rowOf(rodeThrough)));
    // The page's list gets the job as well, so it keeps its row.
    EXPECT_EQ(page()->_jobs.back(), rodeThrough);
    // The stored car is in the save, so it outlives the visit.
    EXPECT_NE(RVPlayer::ToBlockStr().find("[p]611[p]"), std::string::npos);
}

TEST_F(JobsMapListTest, UnloadingAJobFromElsewhereStoresItWhenItFits) {
    start();
    // Carried in from another city, two cars; the stockyard holds five.
    auto through = job(elsewhere, 54 == here->cityID ? 53 : 54, 2, 701);
    t->jobs.push_back(through);
    // Leaves exactly two places free: with five in all, 3 are taken and the 2 cars of the other
    // job make 5.
    auto filler = job(elsewhere, through->endCityID, here->maxLayovers() - 2, 702);
    here->layovers.push_back(filler);
    // The station page is already open, so a car put in the stockyard now has to be added to its
    // list by hand.
    page()->_jobs.push_back(filler);
    auto* p = openPicker();
    ASSERT_NE(rowOf(through), nullptr);
    EXPECT_EQ(bg(rowOf(through)), "job_list_item2");

    // Exactly enough room is enough.
    tap(through);
    EXPECT_FALSE(carried(through));
    EXPECT_TRUE(stored(through));
    EXPECT_TRUE(hasMarker(rowOf(through)));
    EXPECT_EQ(page()->_jobs.back(), through);
    const std::string full = std::to_string(here->maxLayovers());
    // Compares only the first line of the label, since the train's load follows after the line
    // break.
    EXPECT_EQ(p->statusLabel->text().substr(0, p->statusLabel->text().find('\n')),
              here->name + " YARD: " + full + "/" + full + " cars");

    // Loading it again takes it out of the stockyard in the same tap.
    tap(through);
    EXPECT_TRUE(carried(through));
    EXPECT_FALSE(stored(through));
    EXPECT_FALSE(hasMarker(rowOf(through)));
    // The job must leave the page's list too, or it would count as both carried and on offer.
    EXPECT_EQ(std::find(page()->_jobs.begin(), page()->_jobs.end(), through), page()->_jobs.end());
}

TEST_F(JobsMapListTest, AFullStockyardRefusesAndOffersTheUpgrade) {
    start();
    auto through = job(elsewhere, 54 == here->cityID ? 53 : 54, 2, 801);
    t->jobs.push_back(through);
    // Leaves a single place for two cars: with five in all, 4 + 2 = 6 is one too many.
    here->layovers.push_back(job(elsewhere, through->endCityID, here->maxLayovers() - 1, 802));
    openPicker();
    tap(through);
    EXPECT_TRUE(carried(through));
    EXPECT_FALSE(stored(through));
    EXPECT_EQ(dialogText(),
              "The stockyard in " + here->name + " doesn't have enough space for this many cars!");
    EXPECT_EQ(dialogButtons(), (std::vector<std::string>{"Upgrade", "Continue"}));
    // Answers go by button position. Here 0 is Upgrade, while in the next dialog 0 is Cancel and 1
    // is Upgrade.
    answer(0);
    EXPECT_EQ(dialogText(),
              "Upgrade the number of cars you can leave in this station's stockyard by 5 for 10 bux?");
    EXPECT_EQ(dialogButtons(), (std::vector<std::string>{"Cancel", "Upgrade"}));

    // The price is 10, so 4 bux leave 6 missing.
    RVPlayer::setBux(4);
    answer(1);
    EXPECT_EQ(dialogText(), "You need 6 more bux to upgrade this stockyard.");
    EXPECT_EQ(dialogButtons(), (std::vector<std::string>{"OK"}));
    answer(0);
    const int capacity = here->maxLayovers();

    RVPlayer::setBux(15);
    // Brings the first dialog back without another tap on the row.
    picker()->layoversFullError();
    host->step(1);
    answer(0);
    services.audio.clear();
    answer(1);
    // 15 - 10 = 5 bux are left, and the stockyard has grown by five places.
    EXPECT_EQ(RVPlayer::bux(), 5);
    EXPECT_EQ(here->maxLayovers(), capacity + 5);
    EXPECT_EQ(services.audio.effects().back(), "Audio/buildTrack");
    // The car that did not fit waits for another tap.
    EXPECT_TRUE(carried(through));
    // Now 4 + 2 = 6 cars fit into ten places.
    tap(through);
    EXPECT_TRUE(stored(through));
}

TEST_F(JobsMapListTest, VipUpgradeOffersTenSlots) {
    start();
    RVPlayer::isVip = true;
    openPicker();
    const int before = here->maxLayovers();
    // Exactly the price is enough. A VIP pays the same 10 bux but gets ten places instead of five.
    RVPlayer::setBux(10);
    picker()->layoversFullError();
    host->step(1);
    answer(0);
    EXPECT_EQ(dialogText(),
              "Upgrade the number of cars you can leave in this station's stockyard by 10 for 10 bux?");
    answer(1);
    EXPECT_EQ(here->maxLayovers(), before + 10);
}

TEST_F(JobsMapListTest, StoredCarsAreDiscardedFromTheirCornerAndLoadedElsewhere) {
    start();
    auto keep = job(elsewhere, 54 == here->cityID ? 53 : 54, 1, 901);
    auto gone = job(elsewhere, keep->endCityID, 1, 902);
    here->layovers = {keep, gone};
    // Opens the station again, so that the page picks up the cars just put into the stockyard.
    openStation(t);
    auto* p = openPicker();
    const int rows = p->list->itemCount();
    ASSERT_NE(rowOf(gone), nullptr);
    ASSERT_TRUE(hasMarker(rowOf(gone)));

    // Away from the upper left quarter a stored row loads.
    tap(keep, {-50, 5});
    EXPECT_TRUE(carried(keep));
    EXPECT_FALSE(stored(keep));

    // The same height as the tap before but further left, which lands in the corner: the picker
    // asks instead of loading.
    tap(gone, {-100, 5});
    EXPECT_FALSE(carried(gone));
    EXPECT_EQ(dialogText(), "Remove this car from storage in the Railyard?");
    EXPECT_EQ(dialogButtons(), (std::vector<std::string>{"Cancel", "Remove"}));
    answer(0);
    EXPECT_TRUE(stored(gone));
    // Cancelling keeps the row, and the job loaded before kept its row as well.
    EXPECT_EQ(p->list->itemCount(), rows);

    tap(gone, {-100, 5});
    const size_t carriedBefore = t->jobs.size();
    answer(1);
    EXPECT_FALSE(stored(gone));
    // Discarding must not load the car by mistake.
    EXPECT_EQ(t->jobs.size(), carriedBefore);
    EXPECT_EQ(p->list->itemCount(), rows - 1);
    EXPECT_EQ(rowOf(gone), nullptr);
}

TEST_F(JobsMapListTest, WithoutATrainOnlyTheCornerDoesAnything) {
    start();
    auto car = job(elsewhere, 54, 2, 1001);
    RVCities::cityWithID(53 == here->cityID ? 52 : 53)->layovers.push_back(car);
    openCity(53 == here->cityID ? 52 : 53);
    auto* p = openPicker();
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->departBtn);
    // From here on, here is the opened city, so that stored and the labels look at the right
    // stockyard. The choices between 52 and 53 above depend on the old value and must come first.
    here = RVCities::cityWithID(p->cityID);
    tap(car, {-30, -5});
    EXPECT_TRUE(stored(car));
    // Without a train the text ends after the yard line.
    EXPECT_EQ(p->statusLabel->text(), here->name + " YARD: 2/5 cars\n");
    tap(car, {-100, 5});
    answer(1);
    EXPECT_FALSE(stored(car));
    EXPECT_EQ(p->list->itemCount(), 0);
    EXPECT_EQ(p->statusLabel->text(), here->name + " YARD: 0/5 cars\n");
}

TEST_F(JobsMapListTest, TutorialListsReplaceTheOffers) {
    struct Case {
        int lastStep;
        std::vector<std::pair<int, int>> fromToSeed;  // start city, pass seed
    } cases[] = {{3, {{54, 1}}}, {8, {{53, 1}, {53, 2}}}};
    for (const auto& c : cases) {
        start(1, c.lastStep);
        // Finishes the step that is current after the boot, before the picker reads the tutorial's
        // state.
        RVTutorial::CompleteCurrent();
        auto* p = openPicker();
        ASSERT_NE(p, nullptr) << c.lastStep;
        ASSERT_EQ(p->list->itemCount(), int(c.fromToSeed.size())) << c.lastStep;
        for (int i = 0; i < p->list->itemCount(); ++i) {
            auto j = RVJobsMapList::rowJob(p->list->itemAtIndex(i));
            EXPECT_EQ(j->startCityID, c.fromToSeed[size_t(i)].first);
            EXPECT_EQ(j->endCityID, 52);
            EXPECT_EQ(j->carID, 5);
            EXPECT_EQ(j->numCars, 4);
            EXPECT_EQ(j->passSeed, c.fromToSeed[size_t(i)].second);
            EXPECT_FALSE(j->name.empty());
        }
        // The loop boots a second world within one test, so the first is taken down by hand: game,
        // then host, then scene. The menu instance and the tutorial state are static and would
        // otherwise carry over into the next case.
        game.reset();
        host.reset();
        scene.reset();
        RVMenuContainer::instance = nullptr;
        RVTutorial::FromBlock("");
        RVTutorial::tutorialShowing = false;
    }
}

TEST_F(JobsMapListTest, StatusLineShowsTheYardTheLoadAndThePlannedTrip) {
    start();
    auto* p = openPicker();
    const std::string yard = here->name + " YARD: 0/" + std::to_string(here->maxLayovers()) + " cars\n";
    EXPECT_EQ(p->statusLabel->text(), yard + t->name + ": 0/" + std::to_string(t->maxCars()) + " cars");
    ASSERT_TRUE(p->_map && p->_map->_departTrip);
    // Picks the end of track 92 that is not the current city, so the leg leads away from the
    // train.
    const int next = RVCities::citiesOnTrack(*RVTracks::trackWithID(92))[0]->cityID == here->cityID
                         ? RVCities::citiesOnTrack(*RVTracks::trackWithID(92))[1]->cityID
                         : RVCities::citiesOnTrack(*RVTracks::trackWithID(92))[0]->cityID;
    p->_map->addLeg(next);
    ASSERT_GT(p->_map->_departTrip->distance, 0);
    // Reads the time from the planned trip itself, so the test checks the label's text and not a
    // fixed travel time.
    const int s = int(p->_map->_departTrip->secondsLeft());
    EXPECT_EQ(p->statusLabel->text(), yard + t->name + ": 0/" + std::to_string(t->maxCars()) + " cars, " +
                                          KWUtils::secondsToString(s) + " @ " + t->trainSpeedMPH());
    // Saves a picture to look at; nothing compares it.
    host->saveScreenshot(std::string(RV_BINARY_DIR) + "/job_picker.png");
}

TEST_F(JobsMapListTest, DepartNeedsALegAndABrokenTrainAsksFirst) {
    start();
    auto* p = openPicker();
    ASSERT_TRUE(p->departBtn);
    p->HandleDepart(nullptr);
    host->step(1);
    EXPECT_EQ(dialogText(), "Please select a destination to travel to on the map.");
    EXPECT_EQ(dialogButtons(), (std::vector<std::string>{"Continue"}));
    answer(0);
    // A trip that is still complete means the train has not left.
    EXPECT_TRUE(t->trip->complete);

    const auto track = RVTracks::trackWithID(92);
    const auto ends = RVCities::citiesOnTrack(*track);
    const int next = ends[0]->cityID == here->cityID ? ends[1]->cityID : ends[0]->cityID;
    p->_map->addLeg(next);
    drainDialogs();
    t->lastRepair = 1500;
    t->breakTrain();
    // Noted before the dialog, to show that Cancel adds no trip and Depart adds exactly one.
    const int trips = t->numTrips;
    p->HandleDepart(nullptr);
    host->step(1);
    EXPECT_EQ(dialogText(), "Are you sure you want to depart with a broken train? Speed will be reduced.");
    EXPECT_EQ(dialogButtons(), (std::vector<std::string>{"Cancel", "Depart"}));
    answer(0);
    EXPECT_TRUE(t->trip->complete);
    EXPECT_EQ(t->numTrips, trips);
    // After Cancel the same picker is still open, so the player can try again.
    EXPECT_EQ(picker(), p);

    p->HandleDepart(nullptr);
    host->step(1);
    answer(1);
    EXPECT_FALSE(t->trip->complete);
    EXPECT_EQ(t->trip->endCityID, next);
    EXPECT_EQ(t->numTrips, trips + 1);
    EXPECT_TRUE(RVMenuContainer::menus().empty());
    EXPECT_EQ(game->_currentPageType, RVPageType::TrainPage);
}

TEST_F(JobsMapListTest, ClaimedTrackRecoloursDestinations) {
    start();
    auto* p = openPicker();
    ASSERT_GT(p->list->itemCount(), 0);
    auto j = RVJobsMapList::rowJob(p->list->itemAtIndex(0));
    // Gives the train each track that touches the job's destination, whichever end of the track
    // that city is.
    for (const auto& track : RVTracks::tracks())
        for (const auto& c : RVCities::citiesOnTrack(*track))
            if (c->cityID == j->endCityID) track->ownerID = t->trainID;
    // Ownership was changed behind the picker's back, so the refresh has to be called by hand.
    p->UpdateListFromMapChange();
    bool found = false;
    for (const auto& c : p->list->itemAtIndex(0)->children()) {
        auto* l = dynamic_cast<platform::Label*>(c.get());
        if (l && l->text() == RVCities::cityWithID(j->endCityID)->name) {
            found = true;
            EXPECT_EQ(l->color(), t->trainColor);
        }
    }
    // Without this the test would pass even if the row had no label for the destination.
    EXPECT_TRUE(found);
}

TEST_F(JobsMapListTest, TheBarSwallowsItsTouchesOnly) {
    start();
    auto* p = openPicker();
    const float hh = scene->screen().height() / 2;
    // Stage points start at the middle of the screen, so the bottom edge is at -hh. On a screen
    // 360 high, with a HUD of 40 and a bar of 60, the top would be 40 - 180 + 60 = -80. The two
    // touches lie one point to either side of it.
    const float top = game->gameHud->bottomHeight - hh + RVJobsMapList::BAR_HEIGHT;
    platform::Touch low, high;
    low.position = {0, top - 1};
    high.position = {0, top + 1};
    EXPECT_TRUE(p->HandleSingleTouchBegan(low));
    EXPECT_FALSE(p->HandleSingleTouchBegan(high));
}

TEST_F(JobsMapListTest, FirstTutorialTripPointsAtTheRowTheDotAndDepart) {
    start(1, 2);
    ASSERT_EQ(RVTutorial::CurrentStep(), RVTutorialStep::Step3);
    auto* p = openPicker();
    // Opening the picker is itself what completes this step; the highlight then moves to the first
    // row.
    EXPECT_TRUE(RVTutorial::ItemComplete(RVTutorialStep::Step3));
    ASSERT_EQ(RVTutorial::CurrentStep(), RVTutorialStep::Step4);
    EXPECT_EQ(RVTutorial::_currentTutorial->item, p->list->itemAtIndex(0)->GlobalRect());

    p->itemTapped(p->list->itemAtIndex(0), {-30, -5});
    EXPECT_TRUE(RVTutorial::ItemComplete(RVTutorialStep::Step4));
    ASSERT_EQ(RVTutorial::CurrentStep(), RVTutorialStep::Step5);
    RVCityDot* dot = p->_map->cityDotForCityID(52);
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(RVTutorial::_currentTutorial->item, dot->GlobalRect());
    EXPECT_FLOAT_EQ(p->_map->_currentZoom, 1);
    EXPECT_EQ(t->carCount(), 4);  // the tap also loaded the tutorial's job

    // Stands in for a tap on the dot. The picker listens to this signal to move the tutorial on.
    dot->SignalSelect.raise();
    EXPECT_TRUE(RVTutorial::ItemComplete(RVTutorialStep::Step5));
    ASSERT_EQ(RVTutorial::CurrentStep(), RVTutorialStep::Step6);
    EXPECT_EQ(RVTutorial::_currentTutorial->item, SpriteExtension::GlobalRect(*p->departBtn->sprite()));
    // The picker has taken its binding off again, so selecting the dot later cannot advance the
    // tutorial once more.
    EXPECT_EQ(dot->SignalSelect.count(p, &RVJobsMapList::HandleTutorialSelect), 0);
}

TEST_F(JobsMapListTest, SecondTutorialTripWalksBothRows) {
    start(1, 7);
    ASSERT_EQ(RVTutorial::CurrentStep(), RVTutorialStep::Step8);
    auto* p = openPicker();
    ASSERT_EQ(RVTutorial::CurrentStep(), RVTutorialStep::Step9);
    ASSERT_EQ(p->list->itemCount(), 2);
    EXPECT_EQ(RVTutorial::_currentTutorial->item, p->list->itemAtIndex(0)->GlobalRect());
    p->itemTapped(p->list->itemAtIndex(0), {-30, -5});
    ASSERT_EQ(RVTutorial::CurrentStep(), RVTutorialStep::Step10);
    EXPECT_EQ(RVTutorial::_currentTutorial->item, p->list->itemAtIndex(1)->GlobalRect());
    p->itemTapped(p->list->itemAtIndex(1), {-30, -5});
    ASSERT_EQ(RVTutorial::CurrentStep(), RVTutorialStep::Step11);
    // Both rows were loaded, with 4 cars each.
    EXPECT_EQ(t->carCount(), 8);
    RVCityDot* dot = p->_map->cityDotForCityID(52);
    EXPECT_EQ(RVTutorial::_currentTutorial->item, dot->GlobalRect());
    dot->SignalSelect.raise();
    ASSERT_EQ(RVTutorial::CurrentStep(), RVTutorialStep::Step12);
    EXPECT_EQ(RVTutorial::_currentTutorial->item, SpriteExtension::GlobalRect(*p->departBtn->sprite()));
}

TEST_F(JobsMapListTest, NewRailroadTutorialPointsAtMunich) {
    start(2, 37);
    auto* p = openPicker();
    EXPECT_TRUE(RVTutorial::ItemComplete(RVTutorialStep::Step38));
    ASSERT_EQ(RVTutorial::CurrentStep(), RVTutorialStep::Step39);
    // The highlight goes to the dot of city 54 on the picker's map rather than to a row.
    EXPECT_EQ(RVTutorial::_currentTutorial->item, p->_map->cityDotForCityID(54)->GlobalRect());
}

TEST_F(JobsMapListTest, InfoDotShowsWhereTheJobGoes) {
    start();
    auto from = RVCities::cityWithID(elsewhere);
    auto through = job(elsewhere, here->cityID == 54 ? 53 : 54, 3, 1101);
    auto local = job(here->cityID, elsewhere, 1, 1102);
    pickerWith({through, local});
    // Gives the first button among the row's children, or null when the row has none.
    auto infoDot = [&](RVListItem* row) -> RVButton* {
        for (const auto& c : row->children())
            if (auto* b = dynamic_cast<RVButton*>(c.get())) return b;
        return nullptr;
    };
    EXPECT_EQ(infoDot(rowOf(local)), nullptr);  // a job from here has no dot
    RVButton* dot = infoDot(rowOf(through));
    ASSERT_NE(dot, nullptr);
    // The handler receives nothing but the button, so it has to find the job from that.
    picker()->HandleJobInfoBtn(dot);
    host->step(1);
    EXPECT_EQ(dialogText(), from->name + "\nTo\n" + RVCities::cityWithID(through->endCityID)->name);
    EXPECT_EQ(dialogButtons(), (std::vector<std::string>{"continue"}));
    bool titled = false;
    // Searches the dialog's direct children, so the title may stand anywhere among them.
    for (const auto& c : RVDialogQueue::currentDialog()->children())
        if (auto* l = dynamic_cast<platform::Label*>(c.get()))
            titled = titled || l->text() == "3x " + through->name;
    EXPECT_TRUE(titled);
    host->step(30);  // the pop-in
    host->saveScreenshot(std::string(RV_BINARY_DIR) + "/job_info.png");
}

}  // namespace
