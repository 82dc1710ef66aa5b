/*
 * Checks the finished world and content tables, then the text of the written files, and adds one
 * line of plain text to the caller's list for each broken rule. A failed rule does not end the
 * run, so one pass can report many problems. Within checkWorld the later sections lean on the
 * earlier ones: the tutorial cities looked up near the top are used again for the tracks, and a
 * null pointer there means the failure is already reported and the rules that depend on it are
 * skipped.
 */
#include "Checks.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "Text.h"

namespace worldgen {

namespace {

// Serves twice in checkWorld: as the list of legal region names and as the least number of cities
// for each.
const std::vector<std::pair<std::string, int>> kRegionMinimum = {
    // one more than the highest region award threshold, so every region award can be earned
    {"Europe", 26}, {"Africa", 15},        {"North America", 32},
    {"Asia", 37},   {"South America", 14}, {"Oceania", 12}};

// A car row may only name a picture from this set, so a new picture has to be entered here before
// a row can use it.
const std::set<std::string> kCarPictures = {
    "car_coach",    "car_sleeper",   "car_diner", "car_observation", "car_boxcar", "car_tanker",
    "car_hopper",   "car_logs",      "car_steel", "car_livestock",   "car_reefer", "car_gondola",
    "car_autorack", "car_container", "car_mail",  "car_coal",        "car_grain",  "car_crate"};

// Compared as a whole with the names in the costume rows, so number, spelling and order all count.
const std::vector<std::string> kCostumes = {
    "santa",       "pirate", "cowboy", "chef",   "astronaut", "knight", "wizard", "diver",
    "firefighter", "doctor", "clown",  "viking", "ninja",     "robot",  "bear",   "farmer"};

// Straight line between two dots in map units; the length of a track comes from Track::length()
// instead.
double dist(const City& a, const City& b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

// Only appends to errors and never clears it, so the caller can collect the results of several
// checks in one list.
void checkWorld(const World& w, const Content& c, std::vector<std::string>& errors) {
    auto fail = [&](const std::string& s) { errors.push_back(s); };

    // Cities.
    std::map<std::string, int> perRegion;
    std::set<std::string> names;
    for (size_t i = 0; i < w.cities.size(); ++i) {
        const City& city = w.cities[i];
        // An id is its row number plus one. Other parts of this function rely on that, such as
        // reading track 67 at index 66 or engine id at index id - 1.
        if (city.id != int(i) + 1) fail("city " + city.name + ": ids must run 1, 2, 3 ... in table order");
        if (!names.insert(city.name).second) fail("city name used twice: " + city.name);
        // A comma would split the name into two fields, since checkTexts counts columns by plain
        // commas.
        if (city.name.find(',') != std::string::npos || city.name != trim(city.name))
            fail("city " + city.name + ": no commas and no outer spaces in names");
        // Goes byte by byte, so an accented letter stored as two UTF-8 bytes gives two messages.
        for (unsigned char ch : city.name)
            if (ch < 32 || ch > 126) fail("city " + city.name + ": names are plain ASCII for the pixel font");
        perRegion[city.region]++;
        if (city.station < 1 || city.station > 12)
            fail("city " + city.name + ": station pictures are 1 to 12");
        if (city.scenery == 11) fail("city " + city.name + ": scenery 11 is for sea crossings");
        if (city.x < 8 || city.y < 8 || city.x > 2040 || city.y > 2040)
            fail("city " + city.name + " is off the map");
    }
    // The two region loops look in opposite directions: this one finds names missing from the
    // minimum table, the next finds regions with too few cities. There operator[] yields 0 for a
    // region that no city uses, so an absent region is reported too.
    for (auto& [region, n] : perRegion)
        if (std::none_of(kRegionMinimum.begin(), kRegionMinimum.end(),
                         [&](auto& r) { return r.first == region; }))
            fail("unknown region '" + region + "'");
    for (auto& [region, min] : kRegionMinimum)
        if (perRegion[region] < min)
            fail(region + " has " + std::to_string(perRegion[region]) + " cities; its awards need " +
                 std::to_string(min));

    // The tutorial's cities and their geometry (map units; the mini map is about 200 wide at zoom 1).
    auto want = [&](int id, const char* name) -> const City* {
        // The id, the name and the region must all agree, because the tutorial refers to these
        // cities by number. Null tells the geometry rules below to stay silent, so a wrong row is
        // not followed by a trail of secondary messages.
        const City* p = w.city(id);
        if (!p || p->name != name || p->region != "Europe") {
            fail(std::string("the tutorial needs city ") + std::to_string(id) + " = " + name + " in Europe");
            return nullptr;
        }
        return p;
    };
    const City* paris = want(48, "Paris");
    const City* milan = want(52, "Milan");
    const City* rome = want(53, "Rome");
    const City* munich = want(54, "Munich");
    // The 4 in the first test is half of Munich's dot: a gap of 60 across gives exactly 64 and
    // passes, 61 fails.
    if (paris && milan && rome && munich) {
        // Step 39 centres the mini map on Paris and points at Munich: the mini map is 136 units wide
        // on a 4:3 screen, so Munich's 8-unit dot must lie within 64 of Paris across.
        if (std::abs(munich->x - paris->x) + 4 > 64 || dist(*paris, *munich) > 80)
            fail("Munich must lie within 60 map units east of Paris (tutorial step 39), not " +
                 std::to_string(munich->x - paris->x));
        // All three pairs are measured, as two short sides do not bound the third tightly enough.
        if (dist(*milan, *munich) > 80 || dist(*rome, *munich) > 80 || dist(*rome, *milan) > 80)
            fail("Milan, Rome and Munich must lie within 80 map units of each other");
        // 8 cars from 53 to Milan and the scripted 1,100 xp must reach level 2 (3,900 xp) at once.
        if (8 * int(dist(*rome, *milan)) + 1100 < 1400)
            fail("Rome to Milan is too short to reach level 2 in the tutorial");
        // Step 17's target is Paris's 8 x 8 dot widened to 60, its arrow at 20 east of the dot; a dot takes
        // taps 5 units round its picture, so the strip from Paris's margin to beyond the arrow must be
        // clear of every other dot's.
        for (const City& other : w.cities) {
            if (other.id == paris->id) continue;
            // The 9 is half a dot (4) plus the tap margin (5). A dot 48 units east of Paris and up
            // to 12 units above or below it fails, one 49 units east passes, and one straight
            // above or below Paris is not in the strip.
            if (other.x + 9 > paris->x + 9 && other.x - 9 < paris->x + 40 &&
                std::abs(other.y - paris->y) < 13)
                fail(other.name + "'s dot lies in the tutorial's tap strip east of Paris");
        }
    }

    // Tracks.
    std::set<std::pair<int, int>> pairs;
    // Counts track ends per city. A track with bad end cities is skipped before it is counted, so
    // such a row can also make a city show up as having no track.
    std::map<int, int> degree;
    for (size_t i = 0; i < w.tracks.size(); ++i) {
        const Track& t = w.tracks[i];
        std::string tn = "track " + std::to_string(t.id) + " (" + t.name + ")";
        if (t.id != int(i) + 1) fail(tn + ": ids must run in table order");
        const City* a = w.city(t.a);
        const City* b = w.city(t.b);
        // The row is left here because the rules below dereference both cities.
        if (!a || !b || t.a == t.b) {
            fail(tn + ": unknown or equal end cities");
            continue;
        }
        if (t.points.size() < 2) fail(tn + ": needs at least two points");
        // The comparison is exact, so moving a city means its tracks must be built again from the
        // new dot.
        if (!(t.points.front() == Point{a->x, a->y}) || !(t.points.back() == Point{b->x, b->y}))
            fail(tn + ": must start at city A's dot and end at city B's");
        // Sorting the two ids makes direction irrelevant: 48 to 54 and 54 to 48 both become the
        // pair 48, 54.
        if (!pairs.insert({std::min(t.a, t.b), std::max(t.a, t.b)}).second)
            fail(tn + ": a second track between the same cities");
        degree[t.a]++;
        degree[t.b]++;
        if (std::none_of(c.sceneries.begin(), c.sceneries.end(),
                         [&](const Scenery& s) { return s.id == t.scenery; }))
            fail(tn + ": scenery " + std::to_string(t.scenery) + " has no row");
        // Each engine is held against each track, so the smallest tank limits the longest track.
        // Equal is not enough: fuel must exceed the length.
        for (const Engine& e : c.engines)
            if (e.fuel <= t.length()) fail(tn + " is longer than the " + e.name + " can run on one tank");
    }
    for (const City& city : w.cities) {
        // operator[] gives 0 for a city that no counted track touched.
        if (!degree[city.id]) fail("city " + city.name + " has no track");
        if (std::none_of(c.sceneries.begin(), c.sceneries.end(),
                         [&](const Scenery& s) { return s.id == city.scenery; }))
            fail("city " + city.name + ": scenery " + std::to_string(city.scenery) + " has no row");
    }
    // Every region must be reachable from Europe.
    std::set<int> seen;
    // Depth-first walk from the first row of the city table, whatever its region. A city is pushed
    // only when it enters seen for the first time, which keeps loops in the network from running
    // forever.
    std::vector<int> todo;
    if (!w.cities.empty()) todo.push_back(w.cities.front().id), seen.insert(w.cities.front().id);
    while (!todo.empty()) {
        int id = todo.back();
        todo.pop_back();
        for (const Track& t : w.tracks) {
            // 0 means that the track does not touch this city; it is free for that use because
            // city ids start at 1.
            int other = t.a == id ? t.b : t.b == id ? t.a : 0;
            if (other && seen.insert(other).second) todo.push_back(other);
        }
    }
    for (const City& city : w.cities)
        if (!seen.count(city.id))
            fail("city " + city.name + " cannot be reached from the rest of the network");

    // Track 67 and the tap strip of tutorial step 17.
    const Track* t67 = w.tracks.size() >= 67 ? &w.tracks[66] : nullptr;
    // Direction matters here: the points are read from end A, so Paris has to be A for the first
    // leg to be the one that leaves Paris.
    if (!t67 || !paris || !munich || t67->a != paris->id || t67->b != munich->id) {
        fail("track 67 must run from Paris to Munich");
    } else {
        Point p0 = t67->points[0], p1 = t67->points[1];
        if (p1.y != p0.y || p1.x - p0.x < 20) fail("track 67 must leave Paris eastward, level with the dot");
        // Only tracks at the new game's cities are shown at step 17; none listed before 67 may cover the
        // strip.
        for (size_t i = 0; i < 66; ++i) {
            // t67 is not null in this branch, so the 66 rows before it exist.
            const Track& t = w.tracks[i];
            bool shown = t.a == 52 || t.a == 53 || t.a == 54 || t.b == 52 || t.b == 53 || t.b == 54;
            if (!shown) continue;
            for (size_t k = 0; k + 1 < t.points.size(); ++k) {
                // Each leg is tested by its bounding box. For a slanting leg that covers more than
                // the line itself, so the rule may refuse a leg that only passes near the strip.
                int x0 = std::min(t.points[k].x, t.points[k + 1].x),
                    x1 = std::max(t.points[k].x, t.points[k + 1].x);
                int y0 = std::min(t.points[k].y, t.points[k + 1].y),
                    y1 = std::max(t.points[k].y, t.points[k + 1].y);
                // A level or upright leg has a box without thickness and is widened to the room it
                // takes: an upright leg at x 100 becomes 96 to 106, a level one at y 200 becomes
                // 195 to 205.
                if (x0 == x1) x0 -= 4, x1 += 6;
                if (y0 == y1) y0 -= 5, y1 += 5;
                // With the widening, a level leg 9 units above Paris ends just on the strip and
                // fails, while one 10 units above is clear. A track with several legs in the strip
                // is reported once for each.
                if (x1 > paris->x + 5 && x0 < paris->x + 60 && y1 >= paris->y - 4 && y0 <= paris->y + 4)
                    fail(t.name + " is listed before track 67 and covers the tutorial's tap strip");
            }
        }
    }
    if (munich && milan && rome && !w.tracks.empty()) {
        // Finds the first track between two cities in either direction, or null.
        auto between = [&](int x, int y) -> const Track* {
            for (const Track& t : w.tracks)
                if ((t.a == x && t.b == y) || (t.a == y && t.b == x)) return &t;
            return nullptr;
        };
        const Track* mm = between(54, 52);
        const Track* rm = between(53, 52);
        if (!mm || !rm) fail("the new game needs the tracks Munich - Milan and Rome - Milan");
        // Needs both engines and all three tracks; whichever is missing has its own message
        // elsewhere in this function.
        if (c.engines.size() >= 2 && mm && rm && t67) {
            const Engine& cherry = c.engines[0];
            const Engine& blue = c.engines[1];
            if (cherry.craftCost() > 4) fail("engine 1 must craft from the tutorial's 4 parts");
            if (cherry.cars < 4) fail("engine 1 must carry the tutorial's 4-car job");
            if (blue.cars != 8) fail("engine 2 must carry exactly 8 cars (tutorial step 9)");
            // Engine 1 must manage both Munich to Milan and Paris to Munich, engine 2 only Rome to
            // Milan. As above, fuel equal to the length fails.
            if (cherry.fuel <= mm->length() || cherry.fuel <= t67->length() || blue.fuel <= rm->length())
                fail("the tutorial trains must reach the end of their tracks on one tank");
        }
    }

    // Engines.
    if (c.engines.size() < 33) fail("the award sets need engines 1 to 33");
    // Only engines with special 0 count here. Together with the upper limit of 24 in the loop, the
    // search below makes the regular engines cover levels 1 to 24 without a gap.
    std::set<int> regularLevels;
    bool lowSpecial = false;
    for (const Engine& e : c.engines) {
        if (e.name.empty() || e.name.size() > 16)
            fail("engine " + std::to_string(e.id) + ": names are 1 to 16 characters");
        if (e.special == 0) regularLevels.insert(e.level);
        if (e.special > 0 && e.level <= 1) lowSpecial = true;
        if (e.maxEngines < 1) fail("engine " + e.name + ": at least one engine unit");
        if (e.speed < 0.05 || e.speed > 0.5) fail("engine " + e.name + ": speed out of range");
        if (e.level > 24 && e.special == 0)
            fail("engine " + e.name + ": regular engines stay at level 24 or below");
    }
    for (int l = 1; l <= 24; ++l)
        if (!regularLevels.count(l))
            fail("no regular engine of level " + std::to_string(l) + " for the crates");
    if (!lowSpecial) fail("no special engine of level 1 for the first special crates");
    // Each entry is the first of four consecutive ids that share a family, so the last set takes
    // engines 30 to 33. That is where the minimum of 33 engines comes from.
    const std::vector<std::pair<int, std::string>> sets = {{1, "steam"},   {5, "express"}, {9, "diesel"},
                                                           {13, "zephyr"}, {17, "heavy"},  {30, "hybrid"}};
    // The size test stands first in the condition, so a short table gives a message for each
    // missing engine instead of an index past the end.
    for (auto& [first, fam] : sets)
        for (int id = first; id < first + 4; ++id)
            if (id > int(c.engines.size()) || c.engines[size_t(id - 1)].family != fam ||
                c.engines[size_t(id - 1)].special != 0)
                fail("engine " + std::to_string(id) + " belongs to the regular " + fam + " award set");

    // Cars.
    if (c.cars.size() != 100) fail("the car table holds ids 1 to 100");
    bool anyActive = false;
    // Ids must follow the rows because events and the tutorial pick a car by position, id minus
    // one.
    for (size_t i = 0; i < c.cars.size(); ++i) {
        const Car& car = c.cars[i];
        if (car.id != int(i) + 1) fail("car ids must run 1 to 100 in order");
        if (car.kind != "p" && car.kind != "f" && car.kind != "c")
            fail("car " + car.name + ": kind is p, f or c");
        if (!kCarPictures.count(car.picture)) fail("car " + car.name + ": no picture named " + car.picture);
        if (car.name.size() > 15) fail("car " + car.name + ": the job row fits about 15 characters");
        if (car.value < 0.5 || car.value > 4) fail("car " + car.name + ": value out of range");
        anyActive = anyActive || car.active;
    }
    if (!anyActive) fail("at least one car must be dealt");
    // Car 5 is at index 4, which is read only after the size test has passed.
    if (c.cars.size() < 5 || c.cars[4].kind != "p") fail("car 5 carries the tutorial's passengers");

    // Costumes and events.
    std::vector<std::string> costumeNames;
    for (const Costume& k : c.costumes) {
        costumeNames.push_back(k.name);
        if (k.r < 0 || k.r > 255 || k.g < 0 || k.g > 255 || k.b < 0 || k.b > 255)
            fail("costume " + k.name + ": bad shoe colour");
    }
    // Vector equality also fails on a missing, extra or swapped row, and one message covers them
    // all.
    if (costumeNames != kCostumes)
        fail("the costumes are the sixteen the costume pictures are drawn for, in order");
    if (c.events.empty()) fail("at least one daily event");
    for (const Event& e : c.events) {
        // The row is skipped because the car number is used as an index below.
        if (e.car < 1 || e.car > int(c.cars.size())) {
            fail("event car " + std::to_string(e.car) + " has no row");
            continue;
        }
        // An empty costume is allowed and means that the rules for costumes do not apply to this
        // event.
        if (!e.costume.empty()) {
            if (std::find(costumeNames.begin(), costumeNames.end(), e.costume) == costumeNames.end())
                fail("event costume " + e.costume + " has no row");
            if (c.cars[size_t(e.car - 1)].kind != "p")
                fail("an event with a costume needs a passenger car: " + e.story);
        }
        // The length is that of the raw text, with %c still standing for the city.
        if (e.story.size() > 140) fail("event story longer than 140 characters: " + e.story);
        if (e.story.find("%c") == std::string::npos) fail("event story never names its city: " + e.story);
    }
    if (c.breakdowns.empty()) fail("at least one breakdown message");
    for (const std::string& b : c.breakdowns)
        if (b.size() > 60) fail("breakdown message longer than 60 characters: " + b);

    // Sceneries.
    for (size_t i = 0; i < c.sceneries.size(); ++i) {
        const Scenery& s = c.sceneries[i];
        // A gap or a swap in the ids is reported at the first row it touches and at later rows
        // that are shifted by it.
        if (s.id != int(i) + 1 || s.id > 14) fail("sceneries run 1 to 14");
        if (s.flybys < 1 || s.flybys > 3)
            fail("scenery " + std::to_string(s.id) + ": 1 to 3 flybys are drawn");
    }
    // As ids run in row order, eleven rows are enough to know that id 11 is present.
    if (c.sceneries.size() < 11) fail("the sea crossing scenery 11 needs its row");

    // Names.
    auto names3 = {&c.names.male, &c.names.female, &c.names.last};
    // The three tables are visited through pointers, so none is copied. Repeats are looked for
    // within one table only; the same name may stand in two of them.
    for (const auto* list : names3) {
        if (list->size() != 300) fail("every Dotling name table holds 300 names");
        std::set<std::string> uniq(list->begin(), list->end());
        if (uniq.size() != list->size()) fail("a Dotling name appears twice in one table");
        // The empty test is needed because all_of is true for an empty name.
        for (const std::string& n : *list)
            if (n.empty() || n.size() > 11 ||
                !std::all_of(n.begin(), n.end(), [](char ch) { return ch >= 'A' && ch <= 'Z'; }))
                fail("Dotling name " + n + ": upper-case letters only, 11 at most");
    }
}

// Rules depend on the name paired with each text, which must match exactly. A name not listed
// below is only checked for carriage returns.
void checkTexts(const std::vector<std::pair<std::string, std::string>>& files,
                std::vector<std::string>& errors) {
    for (const auto& [name, text] : files) {
        if (text.find('\r') != std::string::npos) errors.push_back(name + ": carriage return");
        bool rowsOnly = name == "engines" || name == "sceneries" || name == "cars" || name == "costumes";
        // Testing for empty text first keeps back() from being called on an empty string. A final
        // newline would leave an empty last row for the reader.
        if (rowsOnly && (text.empty() || text.back() == '\n' || text.find("\n\n") != std::string::npos))
            errors.push_back(name + ": every line is read as a row, so no empty line and no final newline");
        // cities and tracks join only the column count; blank lines and a final newline are
        // accepted in them.
        bool csv = rowsOnly || name == "cities" || name == "tracks";
        if (csv) {
            size_t cols = 0;
            size_t start = 0;
            while (start < text.size()) {
                size_t end = text.find('\n', start);
                std::string line =
                    text.substr(start, end == std::string::npos ? std::string::npos : end - start);
                if (!line.empty()) {
                    // Columns are commas plus one, so "a,b,c" has 3. Quotes have no meaning here,
                    // and a field with a comma inside counts as two.
                    size_t n = size_t(std::count(line.begin(), line.end(), ',')) + 1;
                    // The first line that is not empty sets the width for the rest.
                    if (cols == 0) cols = n;
                    if (n != cols)
                        errors.push_back(name + ": a row has " + std::to_string(n) + " columns, the header " +
                                         std::to_string(cols) + " (commas inside a field?)");
                }
                if (end == std::string::npos) break;
                start = end + 1;
            }
        }
    }
}

}  // namespace worldgen
