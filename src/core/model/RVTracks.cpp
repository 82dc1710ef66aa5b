#include "core/model/RVTracks.h"

#include "core/BlockWriter.h"
#include "core/KWUtils.h"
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
    if (instance == this) instance = nullptr;
}

RVTracks::TrackList RVTracks::parseTable() const {
    TrackList list;
    if (!trackFile) return list;
    const auto lines = StringExtension::Split(*trackFile, "\n");
    for (size_t i = 1; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        if (auto track = RVTrack::FromRow(lines[i])) list.push_back(std::move(track));
    }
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

std::shared_ptr<RVTrack> RVTracks::trackWithID(int trackID) {
    for (const auto& t : tracks())
        if (t->trackID == trackID) return t;
    return nullptr;
}

RVTracks::TrackList RVTracks::tracksWithCityID(int cityID) {
    TrackList out;
    for (const auto& t : tracks())
        if (t->cityAID == cityID || t->cityBID == cityID) out.push_back(t);
    return out;
}

std::shared_ptr<RVTrack> RVTracks::trackBetweenCities(int cityAID, int cityBID) {
    for (const auto& t : tracks())
        if ((t->cityAID == cityAID && t->cityBID == cityBID) || (t->cityAID == cityBID && t->cityBID == cityAID))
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

std::optional<RVTracks::TrackList> RVTracks::Parse(const std::string& block) {
    // Many blocks are read from this text: find its markers once.
    const BlockIndex blocks(block);
    if (!instance) return std::nullopt;
    TrackList list = instance->parseTable();
    int32_t count = 0;
    if (!StringExtension::ReadOptionalInt32(blocks, "trackcount", count)) return std::nullopt;
    for (int32_t i = 0; i < count; ++i) {
        const auto trackBlock = blocks.Get("t" + std::to_string(i));
        if (!trackBlock) return std::nullopt;
        int32_t id = 0;
        if (!StringExtension::ReadRequiredInt32(*trackBlock, "id", id)) return std::nullopt;
        std::shared_ptr<RVTrack> track;
        for (const auto& t : list)
            if (t->trackID == id) {
                track = t;
                break;
            }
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

bool RVTracks::FromBlock(const std::string& block) {
    auto parsed = Parse(block);
    if (!parsed) return false;
    Adopt(std::move(*parsed));
    return true;
}

std::string RVTracks::ToBlock() {
    BlockWriter out;
    WriteBlock(out);
    return std::move(out).take();
}

void RVTracks::WriteBlock(BlockWriter& out) {
    int k = 0;
    for (const auto& t : tracks()) {
        if (!t->unlocked) continue;
        out.open("t", k);
        out.field("id", t->trackID);
        out.field("oid", t->ownerID);
        out.close("t", k);
        ++k;
    }
    out.field("trackcount", k);
}
