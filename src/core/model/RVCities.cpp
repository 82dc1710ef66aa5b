/*
 * Keeps the current cities behind static functions that act on the newest RVCities, and restores
 * them from the table and a save block. Parse makes fresh cities and fills them from the block,
 * and Adopt then replaces the current list, so a failed read leaves that list as it was.
 * WriteBlock stores unlocked cities only, so a city the block does not name comes back locked.
 */
#include "core/model/RVCities.h"

#include "core/BlockWriter.h"
#include "core/IdLookup.h"
#include "core/KWUtils.h"
#include "core/ParsedTable.h"
#include "core/StringExtension.h"
#include "core/model/RVCity.h"
#include "core/model/RVTrack.h"
#include "platform/Resources.h"
#include "platform/Services.h"

RVCities* RVCities::instance = nullptr;

namespace {
std::optional<std::string> loadText(const char* path) {
    auto* res = platform::services().resources;
    return res ? res->text(path) : std::nullopt;
}
}  // namespace

RVCities::RVCities() : cityFile(loadText("Text/cities")) { instance = this; }

RVCities::~RVCities() {
    // An older instance may be destroyed after a newer one took over, and must not clear the newer
    // one's pointer.
    if (instance == this) instance = nullptr;
}

const ParsedTable<RVCity::Row>& RVCities::Table(const std::string& text) {
    static ParsedTable<RVCity::Row> table;
    return table.parse(text, RVCity::ParseRow);
}

RVCities::CityList RVCities::parseTable() const {
    CityList list;
    if (!cityFile) return list;
    // A malformed row is left out: no save can name a city that does not parse.
    const auto& rows = Table(*cityFile).rows();
    list.reserve(rows.size());
    for (const auto& row : rows) list.push_back(RVCity::FromRow(row));
    return list;
}

namespace {
int cityIdOf(const RVCity& c) { return c.cityID; }

// Looked up for every job and trip read, and for every weight of a job offer.
IdLookup<RVCity, cityIdOf>& cityLookup() {
    static IdLookup<RVCity, cityIdOf> lookup;
    return lookup;
}
}  // namespace

std::shared_ptr<RVCity> RVCities::cityWithID(int cityID) { return cityLookup().find(cities(), cityID); }

// The pointer is good only while the city lives, and Adopt can release it by replacing the list.
RVCity* RVCities::findCity(int cityID) { return cityLookup().get(cities(), cityID); }

RVCities::CityList& RVCities::cities() {
    static CityList none;
    if (!instance) {
        // The reference is mutable, so whatever a caller added to this shared list earlier is
        // dropped here.
        none.clear();
        return none;
    }
    return instance->_cities;
}

RVCities::CityList RVCities::visableCities() {
    CityList out;
    for (const auto& city : cities())
        if (city->unlocked || city->shouldShow) out.push_back(city);
    return out;
}

RVCities::CityList RVCities::openCities() {
    CityList out;
    for (const auto& city : cities())
        if (city->unlocked) out.push_back(city);
    return out;
}

RVCities::CityList RVCities::citiesOnTrack(const RVTrack& track) {
    return {cityWithID(track.cityAID), cityWithID(track.cityBID)};
}

std::optional<RVCities::CityList> RVCities::Parse(const Block& blocks) {
    if (!instance) return std::nullopt;
    CityList list = instance->parseTable();
    // The first city of an id is the one a save names, as a search of the list would find it.
    const FirstById<RVCity, cityIdOf> byID(list);
    int32_t count = 0;
    if (!StringExtension::ReadRequiredInt32(blocks, "ccount", count)) return std::nullopt;
    // A count of 2 needs both c0 and c1; a zero or negative count reads no city and succeeds.
    for (int32_t i = 0; i < count; ++i) {
        const auto cityBlock = blocks.Get("c" + std::to_string(i));
        if (!cityBlock) return std::nullopt;
        int32_t id = 0;
        if (!StringExtension::ReadRequiredInt32(*cityBlock, "id", id)) return std::nullopt;
        RVCity* city = byID.find(id);
        if (!city) return std::nullopt;
        // Being named in the block is what marks a city unlocked; no field says so.
        city->unlocked = true;
        if (!city->FromBlock(*cityBlock)) return std::nullopt;
    }
    return list;
}

void RVCities::Adopt(CityList cities) {
    if (instance) instance->_cities = std::move(cities);
}

bool RVCities::FromBlock(const Block& block) {
    auto parsed = Parse(block);
    if (!parsed) return false;
    Adopt(std::move(*parsed));
    return true;
}

std::string RVCities::ToBlock() {
    return BlockText([&](BlockWriter& out) { WriteBlock(out); });
}

void RVCities::WriteBlock(BlockWriter& out) {
    int k = 0;
    for (const auto& city : cities()) {
        if (!city->unlocked) continue;
        out.open("c", k);
        city->WriteBlock(out);
        out.close("c", k);
        // k counts written cities, not list places: if only the second and fourth are unlocked
        // they become c0 and c1, without the gap that would make Parse fail.
        ++k;
    }
    out.field("ccount", k);
}
