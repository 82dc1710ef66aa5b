/*
 * Turns the engines table, comma-separated text with a header line, into engine objects and
 * derives their figures from a loadout string. The constructor looks an id up in rows parsed once
 * and kept while cachedEngines is filled. The two catalogue lists instead scan the table text
 * afresh through visitRows and construct an engine for each row that passes their filter. Capacity
 * and car limits are worked out from the loadout on each call, so a change to the loadout takes
 * effect at once.
 */
#include "core/model/RVEngineInfo.h"

#include <cmath>

#include "core/StringExtension.h"
#include "platform/Resources.h"
#include "platform/Services.h"

// Being empty is the sign that the table must be parsed again, so ClearCache also makes the next
// constructor call rebuild the parsed rows.
std::vector<std::string> RVEngineInfo::cachedEngines;

namespace {
std::optional<std::string> engineTable() {
    auto* res = platform::services().resources;
    return res ? res->text("Text/engines") : std::nullopt;
}

// Reads a position such as "12x34" as (12, 34). Both halves must be whole numbers, and a missing
// or extra part gives none.
std::optional<Vector2> parsePair(std::string_view text) {
    const auto parts = StringExtension::Split(StringExtension::Trim(text), "x");
    if (parts.size() != 2) return std::nullopt;
    const auto x = StringExtension::StrictInt32(parts[0]);
    const auto y = StringExtension::StrictInt32(parts[1]);
    if (!x || !y) return std::nullopt;
    return Vector2{float(*x), float(*y)};
}

struct Row {
    std::string name;
    int lvl, maxCars, trackID, fuelCapacity, engineImg, maxEngines, maxTenders, special;
    float speed;
    Vector2 smokePos, bitPos;
    std::string smokeElement, chugSound;
};

std::optional<Row> parseRow(const std::vector<std::string>& c) {
    // Columns 0 and 10 are not read here. The id in column 0 is left to the callers, which check
    // it themselves.
    if (c.size() < 16) return std::nullopt;
    Row r;
    r.name = std::string(StringExtension::Trim(c[1]));
    const auto lvl = StringExtension::StrictInt32(c[2]);
    const auto maxCars = StringExtension::StrictInt32(c[3]);
    const auto speed = StringExtension::StrictFloat(c[4]);
    const auto trackID = StringExtension::StrictInt32(c[5]);
    const auto smoke = parsePair(c[6]);
    const auto bit = parsePair(c[9]);
    const auto fuel = StringExtension::StrictInt32(c[11]);
    const auto img = StringExtension::StrictInt32(c[12]);
    const auto maxEngines = StringExtension::StrictInt32(c[13]);
    const auto maxTenders = StringExtension::StrictInt32(c[14]);
    const auto special = StringExtension::StrictInt32(c[15]);
    // One unreadable number drops the whole row, so an engine is never filled in by halves.
    if (!lvl || !maxCars || !speed || !trackID || !smoke || !bit || !fuel || !img || !maxEngines ||
        !maxTenders || !special)
        return std::nullopt;
    r.lvl = *lvl;
    r.maxCars = *maxCars;
    r.speed = *speed;
    r.trackID = *trackID;
    r.smokePos = *smoke;
    r.bitPos = *bit;
    r.smokeElement = std::string(StringExtension::Trim(c[7]));
    r.chugSound = std::string(StringExtension::Trim(c[8]));
    r.fuelCapacity = *fuel;
    r.engineImg = *img;
    r.maxEngines = *maxEngines;
    r.maxTenders = *maxTenders;
    r.special = *special;
    return r;
}

// Level and special columns of every row after the header, by row number; a malformed row gives none.
template <typename F>
void visitRows(F&& f) {
    const auto text = engineTable();
    if (!text) return;
    const auto lines = StringExtension::Split(*text, "\n");
    for (size_t i = 1; i < lines.size(); ++i) {
        const auto cols = StringExtension::Split(lines[i], ",");
        if (cols.size() < 16) continue;
        const auto lvl = StringExtension::StrictInt32(cols[2]);
        const auto special = StringExtension::StrictInt32(cols[15]);
        if (!lvl || !special) continue;
        f(int(i), *lvl, *special);
    }
}
}  // namespace

void RVEngineInfo::ClearCache() { cachedEngines.clear(); }

bool RVEngineInfo::RowReads(const std::string& rowText) {
    const auto cols = StringExtension::Split(rowText, ",");
    if (cols.empty() || !StringExtension::StrictInt32(cols[0])) return false;
    const auto row = parseRow(cols);
    // The finite test matters because infinity would pass the comparison with zero.
    return row && std::isfinite(row->speed) && row->speed > 0.0f;
}

RVEngineInfo::RVEngineInfo(int id, const std::string& loadoutStr) : engineID(id) {
    // The rows that read, with their ids, parsed once each time the table's lines are taken in.
    static std::vector<std::pair<int32_t, Row>> rows;
    // If no table is available the cache stays empty, and the next engine constructed tries to
    // read it again.
    if (cachedEngines.empty()) {
        rows.clear();
        if (const auto text = engineTable()) cachedEngines = StringExtension::Split(*text, "\n");
        for (size_t i = 1; i < cachedEngines.size(); ++i) {
            const auto cols = StringExtension::Split(cachedEngines[i], ",");
            if (cols.empty()) continue;
            const auto rowID = StringExtension::StrictInt32(cols[0]);
            if (!rowID) continue;
            if (auto parsed = parseRow(cols)) rows.emplace_back(*rowID, std::move(*parsed));
        }
    }
    // An id without a row leaves name unset, the numbers at zero and the loadout empty, whatever
    // loadoutStr held; only engineID is kept.
    for (const auto& [rowID, parsed] : rows) {
        if (rowID != id) continue;
        const Row* row = &parsed;
        // Every row is visited: of two rows with one id the later wins.
        name = row->name;
        lvl = row->lvl;
        _maxCars = row->maxCars;
        _speed = row->speed;
        trackID = row->trackID;
        smokePos = row->smokePos;
        smokeElement = row->smokeElement;
        chugSound = row->chugSound;
        bitPos = row->bitPos;
        _fuelCapacity = row->fuelCapacity;
        engineImg = row->engineImg;
        maxEngines = row->maxEngines;
        maxTenders = row->maxTenders;
        special = row->special > 0;
        loadout = loadoutStr;
    }
}

int RVEngineInfo::numEngines() const {
    int n = 0;
    for (char c : loadout)
        if (c == 'E' || c == 'e') ++n;
    return n;
}

int RVEngineInfo::numFuel() const {
    int n = 0;
    for (char c : loadout)
        if (c == 'F' || c == 'f') ++n;
    return n;
}

// Each fuel car adds one more full capacity: with a base of 100, "EFF" gives 300.
int RVEngineInfo::fuelCapacity() const { return _fuelCapacity * (1 + numFuel()); }

float RVEngineInfo::speed() const { return _speed; }

int RVEngineInfo::maxCars() const {
    const int n = numEngines();
    const float base = float(_maxCars);
    // Each engine after the first adds half the base, and the sum is cut to a whole number at the
    // end. A base of 5 gives 5 for "E", 7 for "EE" (from 7.5) and 10 for "EEE".
    const float extra = n >= 2 ? base * 0.5f * float(n - 1) : 0.0f;
    return int(base + extra);
}

int RVEngineInfo::engineSellPrice(int engineID) {
    const RVEngineInfo e(engineID, "E");
    // Rounds up before multiplying, so prices are whole hundreds: 4 cars, speed 1.5 and capacity 3
    // make 8.5, then 9, then 900. An unknown id has zero in all three fields and so a price of 0.
    return int(std::ceil(float(e._maxCars) + e._speed * float(e._fuelCapacity))) * 100;
}

std::vector<RVEngineInfo> RVEngineInfo::allEngines(int level) {
    std::vector<RVEngineInfo> out;
    visitRows([&](int row, int lvl, int special) {
        // Takes rows of exactly this level, unlike the special list, which includes the levels
        // below its limit.
        if (special == 0 && lvl == level) out.emplace_back(row, "E");
    });
    return out;
}

std::vector<RVEngineInfo> RVEngineInfo::allSpecialEngines(int upToLvl) {
    std::vector<RVEngineInfo> out;
    visitRows([&](int row, int lvl, int special) {
        // An upToLvl of -1 lifts the level limit.
        if (special > 0 && (upToLvl == -1 || lvl <= upToLvl)) out.emplace_back(row, "E");
    });
    return out;
}
