/*
 * Checks that the content tables agree with one another and with the limits the game and its
 * tutorial rely on, from raw text up to a loaded game. Line and column rules are tested on the
 * files' text; engines, cars and costumes are looked up by id or name without a loaded game.
 * Cities, tracks and the player's trains are examined after loadNewGame has read the new-game
 * block. Each test runs on a fresh ContentWorld, so none depends on another having run before it.
 */
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "ContentWorld.h"
#include "core/StringExtension.h"
#include "core/model/RVJobInfo.h"
#include "core/model/RVScenery.h"
#include "core/model/RVTrackPiece.h"
#include "views/KWCostumeTable.h"
#include "views/RVCityDot.h"

using Tables = ContentWorld;

namespace {

// The least number of cities per region. The keys double as the full list of region names a city
// may use.
const std::map<std::string, int> kRegionAwardNeeds = {{"Europe", 26},        {"Africa", 15},
                                                      {"North America", 32}, {"Asia", 37},
                                                      {"South America", 14}, {"Oceania", 12}};

}  // namespace

TEST_F(Tables, TextFilesKeepTheirLineRules) {
    // Rows-only tables read every line after the header as a row.
    for (const char* path : {"Text/engines", "Text/sceneries", "Text/cars", "Text/costumes"}) {
        // A final newline or a blank line would be read as one more, empty row.
        std::string t = text(path);
        ASSERT_FALSE(t.empty()) << path;
        EXPECT_NE(t.back(), '\n') << path;
        EXPECT_EQ(t.find("\n\n"), std::string::npos) << path;
    }
    for (const char* path : {"Text/cities", "Text/tracks", "Text/sceneries", "Text/engines", "Text/cars",
                             "Text/costumes", "Text/events", "Text/breakdown", "Text/defblock"})
        EXPECT_EQ(text(path).find('\r'), std::string::npos) << path;
    // Fields are split at every comma: a comma inside a field would shift the columns after it.
    const std::pair<const char*, size_t> columns[] = {{"Text/cities", 9},    {"Text/tracks", 6},
                                                      {"Text/sceneries", 6}, {"Text/engines", 16},
                                                      {"Text/cars", 6},      {"Text/costumes", 4}};
    for (const auto& [path, n] : columns) {
        auto lines = StringExtension::Split(text(path), "\n");
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].empty()) continue;
            auto cols = StringExtension::Split(lines[i], ",");
            EXPECT_EQ(cols.size(), n) << path << " line " << i;
            // Engines are found by row number and by column 0: the two must agree.
            if (std::string(path) == "Text/engines" && i > 0) {
                // The header takes index 0, so the row at index 7 must start with 7.
                EXPECT_EQ(cols[0], std::to_string(i)) << "engine row " << i;
            }
        }
    }
}

TEST_F(Tables, CitiesCoverEveryRegionAward) {
    ASSERT_NO_FATAL_FAILURE(loadNewGame());
    std::map<std::string, int> perRegion;
    std::set<std::string> names;
    for (const auto& c : RVCities::cities()) {
        perRegion[c->region]++;
        // insert reports false in second when the name is already there, which catches two cities
        // sharing a name.
        EXPECT_TRUE(names.insert(c->name).second) << c->name;
        EXPECT_NE(RVSceneries::sceneryWithID(c->sceneryID), nullptr) << c->name;
        EXPECT_GE(c->stationID, 1) << c->name;
        EXPECT_LE(c->stationID, 12) << c->name;
        EXPECT_FALSE(RVTracks::tracksWithCityID(c->cityID).empty()) << c->name << " has no track";
    }
    // Checked both ways: a misspelt region fails here as unknown, and a region short of cities
    // fails on the next line. There perRegion[region] yields 0 for a region without cities, so the
    // comparison fails instead of throwing.
    for (const auto& [region, n] : perRegion)
        EXPECT_TRUE(kRegionAwardNeeds.count(region)) << "'" << region << "'";
    for (const auto& [region, need] : kRegionAwardNeeds) EXPECT_GE(perRegion[region], need) << region;
}

TEST_F(Tables, TracksJoinTheirCitiesAndTheWholeWorld) {
    ASSERT_NO_FATAL_FAILURE(loadNewGame());
    std::set<std::pair<int, int>> pairs;
    std::map<int, std::vector<int>> next;
    float longest = 0;
    for (const auto& t : RVTracks::tracks()) {
        // front() and back() below need at least one piece.
        ASSERT_FALSE(t->pieces().empty()) << t->name;
        auto a = RVCities::cityWithID(t->cityAID);
        auto b = RVCities::cityWithID(t->cityBID);
        ASSERT_TRUE(a && b) << t->name;
        // Pieces run in order from city A to city B: the first starts exactly on A's dot and the
        // last ends exactly on B's, with no tolerance.
        EXPECT_EQ(t->pieces().front()->point1, a->cityDot->position) << t->name;
        EXPECT_EQ(t->pieces().back()->point2, b->cityDot->position) << t->name;
        // Ordering the two ids makes direction irrelevant: 48 to 54 and 54 to 48 both become (48,
        // 54), so a second track between the same cities fails.
        EXPECT_TRUE(pairs.insert({std::min(t->cityAID, t->cityBID), std::max(t->cityAID, t->cityBID)}).second)
            << t->name;
        EXPECT_NE(RVSceneries::sceneryWithID(t->sceneryID), nullptr) << t->name;
        EXPECT_GT(t->Cost(), 0) << t->name;
        // Tracks are entered from both ends, so the search below can cross them either way.
        next[t->cityAID].push_back(t->cityBID);
        next[t->cityBID].push_back(t->cityAID);
        longest = std::max(longest, t->distance);
    }
    // One network: every city is reachable from the new game's cities.
    std::set<int> seen{52};
    // A flood fill from city 52. A city is pushed only when insert finds it new, so loops in the
    // network cannot keep the search running.
    std::vector<int> todo{52};
    while (!todo.empty()) {
        int id = todo.back();
        todo.pop_back();
        for (int n : next[id])
            if (seen.insert(n).second) todo.push_back(n);
    }
    // Equal sizes mean that no city was left out; a separate island of tracks would make seen
    // smaller.
    EXPECT_EQ(seen.size(), RVCities::cities().size());
    // Any engine can run any single track on one tank.
    for (int id = 1; RVEngineInfo(id, "E").name; ++id)
        EXPECT_GT(float(RVEngineInfo(id, "E").fuelCapacity()), longest) << *RVEngineInfo(id, "E").name;
}

TEST_F(Tables, EnginesFillEveryCrateLevelAndAwardSet) {
    // Counts the rows by probing ids until one has no name; the later loop over 1 to rows relies
    // on this count.
    int rows = 0;
    while (RVEngineInfo(rows + 1, "E").name) ++rows;
    EXPECT_GE(rows, 33);
    // Levels 1 to 24 must each offer at least one engine, so a gap in the table's levels shows up
    // here by its number.
    for (int level = 1; level <= 24; ++level) EXPECT_FALSE(RVEngineInfo::allEngines(level).empty()) << level;
    EXPECT_FALSE(RVEngineInfo::allSpecialEngines(1).empty());
    // The engine-set awards count ids 1-20 and 30-33: all regular engines.
    for (int id : {1, 4, 5, 8, 9, 12, 13, 16, 17, 20, 30, 33})
        EXPECT_FALSE(RVEngineInfo(id, "E").special) << id;
    for (int id = 1; id <= rows; ++id) {
        RVEngineInfo e(id, "E");
        EXPECT_EQ(e.engineID, id);
        // Picture numbers follow the ids, so engine 12 must use picture 12.
        EXPECT_EQ(e.engineImg, id);
        EXPECT_GE(e.maxEngines, 1) << id;
        EXPECT_LE(e.name->size(), 16u) << id;
        // The fastest engines (speed 0.25 and up) run on electric or hybrid power.
        if (e.speed() >= 0.25f) {
            EXPECT_TRUE(e.chugSound == "chug_electric" || e.chugSound == "chug_hybrid") << id;
        }
        // The smoke element and its position go together: the element is empty exactly when x or y
        // is 0. A smoking engine placed at (12, 0) would fail, as would a position without an
        // element.
        EXPECT_EQ(e.smokeElement.empty(), e.smokePos.x == 0 || e.smokePos.y == 0) << id;
    }
    // The tutorial's engines.
    EXPECT_EQ(*RVEngineInfo(1, "E").name, "Cherry Steamer");
    EXPECT_LE(RVParts::craftCostForEngineID(1), 4);
    EXPECT_GE(RVEngineInfo(1, "E").maxCars(), 4);
    EXPECT_EQ(RVEngineInfo(2, "E").maxCars(), 8);
}

TEST_F(Tables, CarsEventsAndBreakdownsFitTogether) {
    for (int id = 1; id <= 100; ++id) {
        RVJobInfo job;
        job.carID = id;
        job.LoadFile();
        EXPECT_FALSE(job.name.empty()) << "car " << id;
        EXPECT_FALSE(job.imgName.empty()) << "car " << id;
    }
    EXPECT_FALSE(RVJobInfo::activeCars().empty());
    RVJobInfo tutorialCar;
    // Car 5 is the one the tutorial's fixed jobs use, and it has to be a passenger car.
    tutorialCar.carID = 5;
    tutorialCar.LoadFile();
    EXPECT_EQ(tutorialCar.type, "p");

    const auto& costumes = KWCostumeTable::instance();
    ASSERT_FALSE(costumes.costumes.empty());
    for (const auto& k : costumes.costumes) {
        EXPECT_FALSE(k.name.empty());
        // Compares addresses, not contents: if two costumes shared a name, the lookup would return
        // the same entry for both and one of them would fail. This needs k to be a reference into
        // the table.
        EXPECT_EQ(costumes.costumeByName(k.name), &k) << "costume names are unique: " << k.name;
    }
    ASSERT_FALSE(RVEvents::events().empty());
    for (const auto& ev : RVEvents::events()) {
        RVJobInfo car;
        // An event's car has to be an existing row, and its costume, if it has one, a known name.
        car.carID = ev.jobcar;
        car.LoadFile();
        EXPECT_FALSE(car.name.empty()) << ev.story;
        if (ev.costume) {
            EXPECT_NE(costumes.costumeByName(*ev.costume), nullptr) << ev.story;
            EXPECT_EQ(car.type, "p") << "only passenger cars seat the costumed riders: " << ev.story;
        }
    }

    ASSERT_NO_FATAL_FAILURE(loadNewGame());
    auto train = RVPlayer::trains().front();
    // Tries trip counts 0 to 19; whichever message comes back, no %t marker may be left in it.
    for (int trips = 0; trips < 20; ++trips) {
        train->brakeTrips = trips;
        std::string msg = train->brakeStr();
        EXPECT_FALSE(msg.empty());
        EXPECT_EQ(msg.find("%t"), std::string::npos);
    }
}

// Pins the starting state that the tutorial's steps count on: balances, open cities, the two
// trains and the still locked track 67. It ends with a save and reload.
TEST_F(Tables, NewGameBlockReadsBack) {
    ASSERT_NO_FATAL_FAILURE(loadNewGame());
    EXPECT_EQ(RVPlayer::xp(), 2500);
    EXPECT_EQ(RVPlayer::level(), 1);
    EXPECT_GE(RVPlayer::bux(), 10);
    EXPECT_TRUE(RVPlayer::licences().has("Europe"));
    EXPECT_EQ(RVPlayer::licences().count(), 1u);
    EXPECT_EQ(RVCrates::crateCount(), 1);
    std::vector<int> open;
    for (const auto& c : RVCities::openCities()) open.push_back(c->cityID);
    // The order counts as well as the members, since whole vectors are compared.
    EXPECT_EQ(open, (std::vector<int>{52, 53, 54}));
    EXPECT_FALSE(RVCities::cityWithID(48)->unlocked);

    auto& trains = RVPlayer::trains();
    // The fixed indexes below rely on there being exactly two trains.
    ASSERT_EQ(trains.size(), 2u);
    const auto& blue = trains[0];
    const auto& cherry = trains[1];
    // The trains list puts full trains by descending id: the cherry steamer must list first (step 2).
    EXPECT_GT(cherry->trainID, blue->trainID);
    EXPECT_EQ(game.playerData->viewingTrain, blue->trainID);
    EXPECT_EQ(blue->engineInfo.engineID, 2);
    EXPECT_EQ(blue->trainInCity(), 53);
    EXPECT_EQ(blue->colorIndex, 0);
    EXPECT_EQ(cherry->engineInfo.engineID, 1);
    EXPECT_EQ(cherry->trainInCity(), 54);
    for (const auto& t : trains) {
        // Standing, unloaded and full: the first station visits pay nothing and ask for no fuel.
        EXPECT_TRUE(t->trip->complete);
        EXPECT_TRUE(t->trip->legsNeedOffload().empty());
        EXPECT_EQ(t->currentFuel(), t->engineInfo.fuelCapacity());
        auto track = RVTracks::trackWithID(t->trip->legs.front()->trackID);
        EXPECT_TRUE(track->unlocked);
        // The track under each train already belongs to that train.
        EXPECT_EQ(track->ownerID, t->trainID);
        EXPECT_LT(track->distance, float(t->engineInfo.fuelCapacity()));
    }
    // Track 67 is the tutorial's first build: Paris to Munich, still locked.
    auto t67 = RVTracks::trackWithID(67);
    ASSERT_NE(t67, nullptr);
    EXPECT_EQ(t67->cityAID, 48);
    EXPECT_EQ(t67->cityBID, 54);
    EXPECT_FALSE(t67->unlocked);

    // Deleting a game reads the same block again and writes what it read.
    std::string saved = RVPlayer::ToBlockStr();
    // Loads the saved text into the same game and saves again. Equal strings show that what is
    // written can be read back without loss or change of order.
    ASSERT_TRUE(game.LoadModel(saved));
    EXPECT_EQ(RVPlayer::ToBlockStr(), saved);
}
