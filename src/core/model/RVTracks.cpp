/*
 * Holds the game's list of tracks and answers searches by id, city and owner. The constructor
 * reads the table text and registers the object as the current instance, but does not fill the
 * list. Parse makes every track of the table afresh and marks those a save names as unlocked;
 * Adopt then makes that list the live one. The static searches work on the live list, or on an
 * empty one when there is no instance.
 */
#include "core/model/RVTracks.h"

#include "core/BlockWriter.h"
#include "core/IdLookup.h"
#include "core/KWUtils.h"
#include "core/ParsedTable.h"
#include "core/StringExtension.h"
#include "core/model/RVTrack.h"
#include "platform/Resources.h"
#include "platform/Services.h"

RVTracks* RVTracks::instance = nullptr;

RVTracks::RVTracks() {
    if (auto* res = platform::services().resources) trackFile = res->text("Text/tracks");
    instance = this;
}

RVTracks::~RVTracks() {
    // A newer object may have taken over as the instance, and destroying the older one must not
    // unregister it.
    if (instance == this) instance = nullptr;
}

const ParsedTable<RVTrack::Row>& RVTracks::Table(const std::string& text) {
    static ParsedTable<RVTrack::Row> table;
    return table.parse(text, RVTrack::ParseRow);
}

RVTracks::TrackList RVTracks::parseTable() const {
    TrackList list;
    if (!trackFile) return list;
    const auto& rows = Table(*trackFile).rows();
    list.reserve(rows.size());
    for (const auto& row : rows) list.push_back(RVTrack::FromRow(row));
    return list;
}

RVTracks::TrackList& RVTracks::tracks() {
    static TrackList none;
    if (!instance) {
        none.clear();
        return none;
    }
    return instance->_tracks;
}

namespace {
int trackIdOf(const RVTrack& t) { return t.trackID; }

// Looked up for every leg read and every train moved on the map.
IdLookup<RVTrack, trackIdOf>& trackLookup() {
    static IdLookup<RVTrack, trackIdOf> lookup;
    return lookup;
}
}  // namespace

std::shared_ptr<RVTrack> RVTracks::trackWithID(int trackID) { return trackLookup().find(tracks(), trackID); }

RVTrack* RVTracks::findTrack(int trackID) { return trackLookup().get(tracks(), trackID); }

RVTracks::TrackList RVTracks::tracksWithCityID(int cityID) {
    TrackList out;
    for (const auto& t : tracks())
        if (t->cityAID == cityID || t->cityBID == cityID) out.push_back(t);
    return out;
}

// Direction does not matter: cities 3 and 7 find the same track as 7 and 3. The first match in
// list order wins.
std::shared_ptr<RVTrack> RVTracks::trackBetweenCities(int cityAID, int cityBID) {
    for (const auto& t : tracks())
        if ((t->cityAID == cityAID && t->cityBID == cityBID) ||
            (t->cityAID == cityBID && t->cityBID == cityAID))
            return t;
    return nullptr;
}

bool RVTracks::cityOnRRTrack(int cityID, int ownerID) {
    for (const auto& t : tracks())
        if ((t->cityAID == cityID || t->cityBID == cityID) && t->ownerID == ownerID) return true;
    return false;
}

int RVTracks::UnlockedCount() {
    int n = 0;
    for (const auto& t : tracks())
        if (t->unlocked) ++n;
    return n;
}

std::optional<RVTracks::TrackList> RVTracks::Parse(const Block& blocks) {
    if (!instance) return std::nullopt;
    // Starting from the table rather than the live list means that a track the save does not name
    // comes out locked and with owner -1.
    TrackList list = instance->parseTable();
    // The first track of an id is the one a save names, as a search of the list would find it.
    const FirstById<RVTrack, trackIdOf> byID(list);
    int32_t count = 0;
    // A save without "trackcount" unlocks nothing but is still valid. An unreadable count, or an
    // id the table does not have, rejects the block.
    if (!StringExtension::ReadOptionalInt32(blocks, "trackcount", count)) return std::nullopt;
    for (int32_t i = 0; i < count; ++i) {
        const auto trackBlock = blocks.Get("t" + std::to_string(i));
        if (!trackBlock) return std::nullopt;
        int32_t id = 0;
        if (!StringExtension::ReadRequiredInt32(*trackBlock, "id", id)) return std::nullopt;
        RVTrack* track = byID.find(id);
        if (!track) return std::nullopt;
        // The owner is read leniently: a missing or unreadable value gives 0, not -1.
        track->ownerID = StringExtension::LenientBlockInt32(*trackBlock, "oid");
        track->unlocked = true;
    }
    return list;
}

void RVTracks::Adopt(TrackList tracks) {
    if (instance) instance->_tracks = std::move(tracks);
}

bool RVTracks::FromBlock(const Block& block) {
    auto parsed = Parse(block);
    if (!parsed) return false;
    Adopt(std::move(*parsed));
    return true;
}

std::string RVTracks::ToBlock() {
    return BlockText([&](BlockWriter& out) { WriteBlock(out); });
}

// Locked tracks are left out, as Parse makes them again from the table.
void RVTracks::WriteBlock(BlockWriter& out) {
    int k = 0;
    for (const auto& t : tracks()) {
        if (!t->unlocked) continue;
        out.open("t", k);
        out.field("id", t->trackID);
        out.field("oid", t->ownerID);
        out.close("t", k);
        // Counts written tracks, not list positions: if the first and fourth are unlocked they
        // become "t0" and "t1". Parse needs this unbroken numbering.
        ++k;
    }
    out.field("trackcount", k);
}
