/*
 * Checks the cities read from the table, their saved block, the stockyard room, the shown flags
 * and the weights between cities. Each test calls load first, which fills the static lists of
 * RVCities and RVTracks and leaves only city 1 unlocked. Cities are held by shared pointer, so a
 * change made through cityWithID is seen by RVCities::ToBlock and the list queries.
 */
#include "CoreWorld.h"
#include "core/StringExtension.h"
#include "core/model/RVJobInfo.h"
#include "views/RVCityDot.h"

using Cities = CoreWorld;

TEST_F(Cities, TableRowsBecomeLockedCitiesInMapCoordinates) {
    load(playerBlock());
    const auto& list = RVCities::cities();
    ASSERT_EQ(list.size(), 5u);  // the empty line is skipped
    EXPECT_EQ(list[0]->cityID, 1);
    EXPECT_EQ(list[4]->name, "Elm Point");
    EXPECT_EQ(list[4]->region, "Africa");
    EXPECT_EQ(list[3]->sceneryID, 11);
    EXPECT_EQ(list[3]->stationID, 4);
    // map x = file x - 1024, map y = 1024 - file y, decimals with a full stop.
    EXPECT_EQ(list[4]->cityDot->position, (Vector2{0.5f, -100.25f}));
    EXPECT_EQ(list[4]->cityDot->lblPosition, (Vector2{6.0f, -106.0f}));
    EXPECT_EQ(list[2]->cityDot->position, (Vector2{100.0f, 100.0f}));
    EXPECT_EQ(list[2]->cityDot->cityName, "Cedar");
    EXPECT_TRUE(list[0]->unlocked);
    // Starts at 1 because the first city is already unlocked after the load. The others have the
    // starting values: locked, room for 5 and nothing parked.
    for (size_t i = 1; i < list.size(); ++i) {
        EXPECT_FALSE(list[i]->unlocked);
        EXPECT_EQ(list[i]->_maxLayovers, 5);
        EXPECT_TRUE(list[i]->layovers.empty());
    }
    // The lookup goes by id and not by position: id 3 sits at index 2. An unknown id gives null.
    EXPECT_EQ(RVCities::cityWithID(3), list[2]);
    EXPECT_EQ(RVCities::cityWithID(99), nullptr);
    // "10;5" is not a number, so the row is refused as a whole with null and no half-filled city
    // results.
    EXPECT_EQ(RVCity::FromRow("1,Europe,Bad,1,1,10;5,3,1,1"), nullptr);
}

TEST_F(Cities, BlockRoundTripRenumbersUnlockedCitiesAndKeepsJobs) {
    load(playerBlock());
    RVCities::cityWithID(3)->unlockCity();
    // Raises the stored room from 5 to 10, the [mlo]10 expected in the block below.
    RVCities::cityWithID(3)->upgradeLayovers();
    auto job = std::make_shared<RVJobInfo>(2, 3, 1, 2, RVJobType::Standard, 77);
    // Fills in the name and image from the job's car number. The assertion after it makes sure the
    // row was found before the job is compared.
    job->LoadFile();
    ASSERT_EQ(job->name, "Boxcar");
    RVCities::cityWithID(3)->layovers.push_back(job);

    const std::string block = RVCities::ToBlock();
    // Tags count the unlocked cities from 0, so city 3 is written as c1 and its real id stands
    // inside. 32 characters cover all of c0 and the opening tag of c1.
    EXPECT_EQ(block.substr(0, 32), "[c0][id]1[id][mlo]5[mlo][c0][c1]");
    EXPECT_NE(block.find("[id]3[id][mlo]10[mlo][jcount]1[jcount][j0]"), std::string::npos);
    EXPECT_EQ(block.substr(block.size() - 17), "[ccount]2[ccount]");
    // A city without parked jobs writes no count.
    EXPECT_FALSE(StringExtension::HasBlock(*StringExtension::GetBlock(block, "c0"), "jcount"));

    // The object is not used by name again; it is constructed for its effect on the static list.
    // The city is then looked up anew, so the checks do not run on the pointer edited above.
    RVCities fresh;
    ASSERT_TRUE(RVCities::FromBlock(block));
    const auto cedar = RVCities::cityWithID(3);
    EXPECT_TRUE(cedar->unlocked);
    // The shown flag is not restored with the city, even though it is unlocked; updateShouldShow
    // has to work it out after a load.
    EXPECT_FALSE(cedar->shouldShow);
    EXPECT_EQ(cedar->_maxLayovers, 10);
    ASSERT_EQ(cedar->layovers.size(), 1u);
    EXPECT_EQ(cedar->layovers[0]->ToBlock(), job->ToBlock());
    // The image name is there without a call to LoadFile here, so reading the block also fills in
    // the job's table details.
    EXPECT_EQ(cedar->layovers[0]->imgName, "car_boxcar");
    // Writing the restored cities again must give the same text, which covers every value the
    // block holds.
    EXPECT_EQ(RVCities::ToBlock(), block);
}

TEST_F(Cities, BlocksThatDoNotReadChangeNothing) {
    load(playerBlock());
    const std::string before = RVCities::ToBlock();
    const char* bad[] = {
        "[c0][id]1[id][mlo]5[mlo][c0]",                                    // no ccount
        "[c0][id]1[id][mlo]5[mlo][c0][ccount]2[ccount]",                   // a counted city is missing
        "[c0][id]42[id][mlo]5[mlo][c0][ccount]1[ccount]",                  // no such city
        "[c0][id]1[id][c0][ccount]1[ccount]",                              // no mlo
        "[c0][id]1[id][mlo]5.5[mlo][c0][ccount]1[ccount]",                 // malformed
        "[c0][id]1[id][mlo]5[mlo][jcount]1[jcount][c0][ccount]1[ccount]",  // a counted job is missing
    };
    for (const char* b : bad) {
        // A block is taken whole or not at all. The state is compared after each case, so a
        // partial change is pinned to the block that caused it.
        EXPECT_FALSE(RVCities::FromBlock(b)) << b;
        EXPECT_EQ(RVCities::ToBlock(), before) << b;
    }
}

TEST_F(Cities, StockyardCapacityAndUse) {
    load(playerBlock());
    auto city = RVCities::cityWithID(1);
    EXPECT_EQ(city->maxLayovers(), 5);
    RVPlayer::isVip = true;
    EXPECT_EQ(city->maxLayovers(), 10);
    // The upgrade raises the stored room from 5 to 10, and VIP doubles what is reported: 20.
    city->upgradeLayovers();
    EXPECT_EQ(city->maxLayovers(), 20);
    city->layovers.push_back(std::make_shared<RVJobInfo>(1, 1, 2, 3, RVJobType::Standard, 0));
    city->layovers.push_back(std::make_shared<RVJobInfo>(2, 1, 3, 2, RVJobType::VIP, 0));
    // The use is counted in cars, 3 + 2 = 5, not in jobs, of which there are two.
    EXPECT_EQ(city->layoverCount(), 5);
}

TEST_F(Cities, ShownFlagsFollowTheUnlockedNetwork) {
    load(playerBlock());
    // Right after a load nothing is shown, so only the unlocked cities are visible.
    ASSERT_EQ(RVCities::visableCities().size(), 1u);
    EXPECT_EQ(RVCities::openCities().size(), 1u);
    // Loading does not work out the flags, so tracks and cities both have to be refreshed before
    // visableCities returns more than the unlocked ones.
    for (auto& t : RVTracks::tracks()) t->updateShouldShow();
    for (auto& c : RVCities::cities()) c->updateShouldShow();
    // Alder (1) is unlocked; Birch, Cedar and Elm Point are its neighbours; Dunmore is two tracks away.
    std::vector<int> shown;
    for (const auto& c : RVCities::visableCities()) shown.push_back(c->cityID);
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 5}));
    EXPECT_TRUE(RVTracks::trackWithID(14)->shouldShow);   // Alder-Cedar touches the network
    EXPECT_FALSE(RVTracks::trackWithID(12)->shouldShow);  // Cedar-Dunmore does not
    EXPECT_FALSE(RVTracks::trackWithID(11)->shouldShow);  // Birch-Cedar: neither end is unlocked
    // Both ends are returned although the track is hidden and the two cities are locked.
    const auto cities = RVCities::citiesOnTrack(*RVTracks::trackWithID(12));
    ASSERT_EQ(cities.size(), 2u);
    EXPECT_EQ(cities[0]->cityID, 3);
    EXPECT_EQ(cities[1]->cityID, 4);
}

TEST_F(Cities, WeightToCity) {
    load(playerBlock());
    auto alder = RVCities::cityWithID(1);
    auto birch = RVCities::cityWithID(2);
    EXPECT_EQ(alder->weightToCity(*alder), 0);
    // Birch is 100 units away: locked (30000 - 1000 + 10) / 5, unlocked 300100 - 10000.
    EXPECT_EQ(alder->weightToCity(*birch), 5802);
    // Only the target's lock changes, yet the weight rises from 5802 to 290100, so unlocked cities
    // are strongly preferred.
    birch->unlockCity();
    EXPECT_EQ(alder->weightToCity(*birch), 290100);

    // Far cities outside the table: the locked weight turns negative past 3001 units.
    const std::pair<const char*, int> far[] = {{"6,Asia,F6,1,1,4024,1024,0,0", 2},
                                               {"7,Asia,F7,1,1,4025,1024,0,0", 0},
                                               {"8,Asia,F8,1,1,4026,1024,0,0", -2}};
    // File x 4024 is map x 3000, so the first weight is (30000 - 30000 + 10) / 5 = 2. Each further
    // unit takes off 2, giving 0 and then -2.
    for (const auto& [row, weight] : far)
        EXPECT_EQ(alder->weightToCity(*RVCity::FromRow(row)), weight) << row;
    auto near = RVCity::FromRow("9,Asia,F9,1,1,4024,1024,0,0");
    near->unlocked = true;
    // Unlocked at the same 3000 units: 300100 - 300000 = 100.
    EXPECT_EQ(alder->weightToCity(*near), 100);
}
