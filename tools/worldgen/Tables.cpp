/*
 * Turns line-based data files into the text of the game's tables. loadContent fills a Content and
 * gathers error messages, and the table functions then read that Content and return strings,
 * leaving the writing to the caller. Some engine cells are not in the data at all: they are worked
 * out from the family name, through the same geometry table that loadContent checks families
 * against. The names source and the new-game block are built as strings too, from a Names and a
 * NewGame.
 */
#include "Tables.h"

#include <charconv>
#include <cmath>
#include <map>
#include <sstream>

#include "Text.h"

namespace worldgen {

namespace {

// std::to_chars ignores the locale, so the decimal mark is a point and cannot be mistaken for the
// comma between table cells.
std::string num(double v) {
    char buf[32];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2);
    std::string s(buf, p);
    // 0.10 -> 0.1, 3.00 -> 3.0: short but always with a decimal point
    while (s.size() > 3 && s.back() == '0' && s[s.size() - 2] != '.') s.pop_back();
    return s;
}

// A stackY of 0 marks a family without a smoke stack; smokePosFor tests that field alone.
struct Geometry {
    int width, cabX, cabY, stackX, stackY;  // texels from the picture's left and bottom edges
};

// The engine pictures: where the cab window and the smoke stack are on each family's picture (the
// table `artgen --geometry` prints, docs/content/art.md).
const std::map<std::string, Geometry>& geometry() {
    // The keys double as the list of valid families. A family added here passes loadContent, but
    // without its own branch in smokeFor and chugFor it gets no smoke and the electric chug.
    static const std::map<std::string, Geometry> g = {
        {"steam", {112, 22, 22, 92, 50}},   {"express", {150, 19, 20, 134, 48}},
        {"diesel", {132, 105, 22, 27, 40}}, {"heavy", {170, 139, 26, 27, 45}},
        {"zephyr", {150, 123, 20, 65, 44}}, {"hybrid", {176, 143, 13, 0, 0}},
        {"bullet", {190, 132, 13, 0, 0}},
    };
    return g;
}

}  // namespace

// Cars plus speed times fuel, divided by 12 and rounded up. With 4 cars, speed 0.25 and fuel 40
// that is (4 + 10) / 12 = 1.17, so the cost is 2.
int Engine::craftCost() const {
    float m = float(cars), s = float(speed), f = float(fuel);
    return int(std::ceil((m + s * f) / 12.0f));
}

// Inverts the game's own formula. For steam, x is 2 * (92 - 112 + 6) = -28 and y is 50 + 4, giving
// "-28x54"; the game then computes -28 / 2 - 6 = -20, which is the stack's distance behind the
// front of a 112 wide picture.
std::string smokePosFor(const std::string& family) {
    auto it = geometry().find(family);
    // An unknown family and one without a stack get the same neutral position, so the cell is
    // never blank.
    if (it == geometry().end() || it->second.stackY == 0) return "0x0";
    const Geometry& g = it->second;
    // The engine node has its front at x = 0 and the game starts the smoke at (x / 2 - 6, y - 4).
    return std::to_string(2 * (g.stackX - g.width + 6)) + "x" + std::to_string(g.stackY + 4);
}

// The cab position goes out as it stands in the geometry table, measured from the left edge and
// without the front-based shift that the smoke needs: diesel gives "105x22".
std::string bitPosFor(const std::string& family) {
    auto it = geometry().find(family);
    if (it == geometry().end()) return "0x0";
    return std::to_string(it->second.cabX) + "x" + std::to_string(it->second.cabY);
}

// Families that have a stack in the geometry table must have a smoke name here, and the others get
// an empty cell in the engines table.
std::string smokeFor(const std::string& family) {
    if (family == "steam" || family == "express") return "smoke_steam";
    if (family == "diesel" || family == "heavy" || family == "zephyr") return "smoke_diesel";
    return "";
}

// The family picks the sound and the speed can override it. A steam engine at 0.24 gets
// chug_steam, and at 0.25 it already gets chug_electric.
std::string chugFor(const Engine& e) {
    // A fast engine puffs every frame: its chug must be the near-silent kind.
    bool fast = e.speed >= 0.25;
    if (e.family == "steam" || e.family == "express") return fast ? "chug_electric" : "chug_steam";
    if (e.family == "diesel" || e.family == "heavy" || e.family == "zephyr")
        return fast ? "chug_hybrid" : "chug_diesel";
    // Hybrids sound the same at any speed, and what is left, such as bullet, falls through to the
    // electric chug.
    if (e.family == "hybrid") return "chug_hybrid";
    return "chug_electric";
}

// Keeps going after a bad line or an unreadable file, so one run reports as many mistakes as it
// can. Records are appended to c without clearing it, so pass an empty Content, and do not use it
// after a false result: it holds only the lines that passed.
bool loadContent(const std::string& dir, Content& c, std::vector<std::string>& errors) {
    bool ok = true;
    // Reports as path:line: message and marks the whole load as failed. It does not leave the
    // loop, so a caller that must drop the record has to continue by itself.
    auto bad = [&](const std::string& file, int line, const std::string& what) {
        errors.push_back(dir + "/" + file + ":" + std::to_string(line) + ": " + what);
        ok = false;
    };
    if (auto lines = readDataLines(dir + "/engines.txt", errors)) {
        for (const auto& [n, line] : *lines) {
            auto f = splitTrim(line, '|');
            Engine e;
            // The field count is tested first, because the parse calls after it index into f.
            if (f.size() != 9 || !parseInt(f[1], e.level) || !parseInt(f[2], e.cars) ||
                !parseDouble(f[3], e.speed) || !parseInt(f[4], e.fuel) || !parseInt(f[5], e.maxEngines) ||
                !parseInt(f[6], e.maxTenders) || !parseInt(f[7], e.special)) {
                bad("engines.txt", n,
                    "expected name | level | cars | speed | fuel | engines | fuel cars | special | family");
                continue;
            }
            e.name = f[0];
            e.family = f[8];
            // No continue here: the engine is still added, so the engines after it keep their ids
            // while the error fails the load.
            if (!geometry().count(e.family)) bad("engines.txt", n, "unknown family " + e.family);
            // Ids are the order of the lines, starting at 1. Inserting or moving a line renumbers
            // the engines after it, along with the id written as their engineImg.
            e.id = int(c.engines.size()) + 1;
            c.engines.push_back(e);
        }
    } else {
        ok = false;
    }
    if (auto lines = readDataLines(dir + "/cars.txt", errors)) {
        for (const auto& [n, line] : *lines) {
            auto f = splitTrim(line, '|');
            Car car;
            // Unlike engines, cars carry their id in the file, so their lines can be reordered
            // freely.
            if (f.size() != 6 || !parseInt(f[0], car.id) || !parseDouble(f[4], car.value)) {
                bad("cars.txt", n, "expected id | name | kind | picture | value | dealt");
                continue;
            }
            car.name = f[1];
            car.kind = f[2];
            car.picture = f[3];
            // Only an exact "y" makes a car active; other text counts as no and is not reported.
            car.active = f[5] == "y";
            c.cars.push_back(car);
        }
    } else {
        ok = false;
    }
    if (auto lines = readDataLines(dir + "/costumes.txt", errors)) {
        for (const auto& [n, line] : *lines) {
            auto f = splitTrim(line, '|');
            Costume k;
            // f[2] exists only when there are three fields. A wrong count leaves rgb empty, so the
            // size test below rejects both mistakes with one message.
            auto rgb = f.size() == 3 ? split(f[2], '.') : std::vector<std::string>{};
            if (rgb.size() != 3 || !parseInt(rgb[0], k.r) || !parseInt(rgb[1], k.g) ||
                !parseInt(rgb[2], k.b)) {
                bad("costumes.txt", n, "expected name | cost | R.G.B");
                continue;
            }
            k.name = f[0];
            // The cost stays text and is copied to the table without being parsed or checked.
            k.cost = f[1];
            c.costumes.push_back(k);
        }
    } else {
        ok = false;
    }
    if (auto lines = readDataLines(dir + "/sceneries.txt", errors)) {
        // Takes each line by value, unlike the other loops, because a trailing # remark is cut off
        // it before splitting.
        for (auto [n, line] : *lines) {
            size_t hash = line.find('#');
            if (hash != std::string::npos) line = line.substr(0, hash);
            auto f = splitTrim(line, '|');
            Scenery s;
            if (f.size() != 6 || !parseInt(f[0], s.id) || !parseDouble(f[1], s.bg) ||
                !parseDouble(f[2], s.mid) || !parseDouble(f[3], s.flyby) || !parseInt(f[4], s.flybys) ||
                !parseDouble(f[5], s.freq)) {
                bad("sceneries.txt", n, "expected id | bg | mid | flyby | count | spacing");
                continue;
            }
            c.sceneries.push_back(s);
        }
    } else {
        ok = false;
    }
    if (auto lines = readDataLines(dir + "/events.txt", errors)) {
        for (const auto& [n, line] : *lines) {
            // Plain split keeps the spaces inside the story, so the other fields are trimmed one
            // at a time where they are used.
            auto f = split(line, '|');
            Event e;
            if (f.size() < 4 || (trim(f[0]) != "in" && trim(f[0]) != "out") || !parseInt(f[1], e.car)) {
                bad("events.txt", n, "expected in/out | car | costume | story");
                continue;
            }
            e.inbound = trim(f[0]) == "in";
            // A lone "-" in the data stands for no costume.
            e.costume = trim(f[2]) == "-" ? "" : trim(f[2]);
            // The story may itself contain the separator, so the extra pieces are joined again:
            // "in | 3 | - | a | b" gives the story "a | b".
            std::string story = f[3];
            for (size_t i = 4; i < f.size(); ++i) story += "|" + f[i];
            e.story = trim(story);
            c.events.push_back(e);
        }
    } else {
        ok = false;
    }
    if (auto lines = readDataLines(dir + "/breakdown.txt", errors)) {
        for (const auto& [n, line] : *lines) c.breakdowns.push_back(line);
    } else {
        ok = false;
    }
    if (auto lines = readDataLines(dir + "/names.txt", errors)) {
        // Points at the list of the latest heading and stays null until the first one, which is
        // how names before a heading are caught.
        std::vector<std::string>* into = nullptr;
        for (const auto& [n, line] : *lines) {
            // Headings must match the whole line exactly. A heading may come back later in the
            // file, and its names are then added to the same list.
            if (line == "[male]")
                into = &c.names.male;
            else if (line == "[female]")
                into = &c.names.female;
            else if (line == "[last]")
                into = &c.names.last;
            else if (!into)
                bad("names.txt", n, "names before a [male], [female] or [last] heading");
            else {
                // Names are separated by white space, several to a line, so a single name cannot
                // contain a space.
                std::istringstream words(line);
                for (std::string w; words >> w;) into->push_back(w);
            }
        }
    } else {
        ok = false;
    }
    return ok;
}

// The header and the row below must keep the same 16 columns in the same order. Cells are not
// quoted, so a comma inside a name would shift the rest of its row.
std::string enginesTable(const Content& c) {
    std::ostringstream out;
    out << "id,name,lvl,maxCars,speed,trackID,smokePos,smokeElement,chugSound,bitPos,family,fuelCapacity,engineImg,"
           "maxEngines,maxTenders,special";
    for (const Engine& e : c.engines) {
        // The line break comes before each row, which is what leaves the last one without a
        // newline. The trackID cell is a fixed 0, and the id is written twice, the second time as
        // engineImg.
        out << "\n"
            << e.id << "," << e.name << "," << e.level << "," << e.cars << "," << num(e.speed) << ",0,"
            << smokePosFor(e.family) << "," << smokeFor(e.family) << "," << chugFor(e) << ","
            << bitPosFor(e.family) << "," << e.family << "," << e.fuel << "," << e.id << "," << e.maxEngines
            << "," << e.maxTenders << "," << e.special;
    }
    return out.str();  // every line is a row: no final newline
}

std::string carsTable(const Content& c) {
    std::ostringstream out;
    out << "id,name,kind,picture,valueModifier,active";
    for (const Car& car : c.cars)
        out << "\n"
            << car.id << "," << car.name << "," << car.kind << "," << car.picture << "," << num(car.value)
            << "," << (car.active ? "y" : "n");
    return out.str();
}

// The costume's name also serves as its file cell. The shoe colour is joined with points, as in
// the data, so that it stays one cell.
std::string costumesTable(const Content& c) {
    std::ostringstream out;
    out << "name,file,cost,shoe";
    for (const Costume& k : c.costumes)
        out << "\n" << k.name << "," << k.name << "," << k.cost << "," << k.r << "." << k.g << "." << k.b;
    return out.str();
}

std::string sceneriesTable(const Content& c) {
    std::ostringstream out;
    out << "sceneryID,bgScroll,midgroundScroll,flybyScroll,flybyCount,flybyFreq";
    for (const Scenery& s : c.sceneries)
        out << "\n"
            << s.id << "," << num(s.bg) << "," << num(s.mid) << "," << num(s.flyby) << "," << s.flybys << ","
            << num(s.freq);
    return out.str();
}

// Each event is story, car, direction and costume, one per line, so the order of the lines is the
// format. A story cannot break it, since it was read from a single line.
std::string eventsText(const Content& c) {
    std::ostringstream out;
    for (size_t i = 0; i < c.events.size(); ++i) {
        const Event& e = c.events[i];
        // The separator stands between events only: none before the first or after the last.
        if (i) out << "---\n";
        // Four lines, each ended, so that an empty costume line still exists.
        out << e.story << "\n" << e.car << "\n" << (e.inbound ? "in" : "out") << "\n" << e.costume << "\n";
    }
    return out.str();
}

// Unlike the comma tables, each message here ends with a newline, the last included.
std::string breakdownText(const Content& c) {
    std::ostringstream out;
    for (const std::string& b : c.breakdowns) out << b << "\n";
    return out.str();
}

// Count is fixed and not taken from the data. In the source made by namesSource, a list of more
// than 300 names does not compile, and a shorter one leaves empty names at the end.
std::string namesHeader() {
    return "#pragma once\n"
           "// Generated by tools/worldgen from tools/worldgen/data/names.txt: change the list there and rebuild.\n"
           "// clang-format off\n"
           "#include <array>\n"
           "#include <cstddef>\n"
           "#include <string_view>\n"
           "\n"
           "// The Dotlings' first and last names. The order is part of the looks: a seed picks the index.\n"
           "class KWDotlingNames {\n"
           "public:\n"
           "    static constexpr std::size_t Count = 300;\n"
           "    static const std::array<std::string_view, Count>& maleNames();\n"
           "    static const std::array<std::string_view, Count>& femaleNames();\n"
           "    static const std::array<std::string_view, Count>& lastNames();\n"
           "};\n";
}

// The include path, the class name and the three function names must match the text from
// namesHeader. List order is kept, since the index of a name matters.
std::string namesSource(const Names& n) {
    std::ostringstream out;
    out << "// Generated by tools/worldgen from tools/worldgen/data/names.txt: change the list there and rebuild.\n"
           "// clang-format off\n"
           "#include \"views/KWDotlingNames.h\"\n";
    auto table = [&](const char* fn, const std::vector<std::string>& v) {
        out << "\nconst std::array<std::string_view, KWDotlingNames::Count>& KWDotlingNames::" << fn
            << "() {\n"
            << "    static constexpr std::array<std::string_view, Count> names = {\n";
        // Eight names to a row: 300 names make 37 full rows and a last one of 4, where std::min
        // stops the inner loop.
        for (size_t i = 0; i < v.size(); i += 8) {
            out << "       ";
            for (size_t j = i; j < std::min(v.size(), i + 8); ++j) out << " \"" << v[j] << "\",";
            out << "\n";
        }
        out << "    };\n    return names;\n}\n";
    };
    table("maleNames", n.male);
    table("femaleNames", n.female);
    table("lastNames", n.last);
    return out.str();
}

// Builds the starting save as nested tagged text. The counts (ccount, trackcount, tcount,
// licenseCount) are written by hand and must be changed together with the numbered records beside
// them.
std::string defBlock(const NewGame& g) {
    // The same tag opens and closes a value, with no slash: b("c0", b("id", "52")) gives
    // [c0][id]52[id][c0].
    auto b = [](const std::string& k, const std::string& v) { return "[" + k + "]" + v + "[" + k + "]"; };
    auto i = [](long v) { return std::to_string(v); };
    std::string s;
    // The scalars come first: "c", "l" and "b" recur inside the nested records.
    s += b("x", "2500") + b("l", "1") + b("curTrain", i(g.blueId)) + b("c", i(g.coins)) + b("b", i(g.bux));
    s += b("cities", b("c0", b("id", "52") + b("mlo", "5")) + b("c1", b("id", "53") + b("mlo", "5")) +
                         b("c2", b("id", "54") + b("mlo", "5")) + b("ccount", "3"));
    // Each track's oid is the id of the train that runs on it, so these pairs must agree with the
    // trains block further down: cherry on Munich - Milan, blue on Rome - Milan.
    s += b("tracks", b("t0", b("id", i(g.munichMilan)) + b("oid", i(g.cherryId))) +
                         b("t1", b("id", i(g.romeMilan)) + b("oid", i(g.blueId))) + b("trackcount", "2"));
    // Empty blocks, so that deleting a game also clears what the last game left in these records.
    s += b("parts", "") + b("crates", b("ccount", "1") + b("c0", b("l", "1") + b("c", "1"))) + b("yard", "") +
         b("event", "");
    s += b("stats",
           b("dscount", "0") + b("tm", "0") + b("tc", "0") + b("tcr", "0") + b("tb", "0") + b("te", "0"));
    s += b("tut", "") + b("bonus", "") + b("tips", "") + b("PFri", "") + b("PLFP", "") + b("PLFB", "0");
    s += b("licenses", b("licenseCount", "1") + b("lic0", "Europe")) + b("awards", "");
    // Makes one train record. The track id goes into the train's only trip leg, so lCount and l0
    // belong together.
    auto train = [&](int id, int engine, int trips, int colour, int track) {
        // The last trip is over and unloaded, and "l" 0 fills the tank at once.
        std::string trip = b("sTime", "0") + b("com", "1") + b("off", "1") + b("lCount", "1") +
                           b("l0", b("tID", i(track)) + b("sID", "52") + b("o", "1"));
        return b("id", i(id)) + b("eId", i(engine)) + b("eL", "E") + b("nT", i(trips)) + b("l", "0") +
               b("f", "0") + b("lR", "0") + b("b", "0") + b("bt", "0") + b("clr", i(colour)) +
               b("jcount", "0") + b("trip", trip);
    };
    // The blue train comes first and is also the curTrain above. The two differ in id, engine,
    // trip count, colour and track; the remaining fields are shared.
    s += b("trains", b("tcount", "2") + b("t0", train(g.blueId, 2, g.blueTrips, 0, g.romeMilan)) +
                         b("t1", train(g.cherryId, 1, g.cherryTrips, 4, g.munichMilan)));
    s += b("nPCT", "0") + b("cPC", "0") + b("cPRI", "0") + b("nFBT", "0") + b("jBE", "0");
    return s;
}

}  // namespace worldgen
