/*
 * Reads and writes one leg as a track id, a start city and two flags. Distance and end city are
 * not stored but taken from the track on reading, so a leg follows the track's present data and is
 * refused when the track is unknown. Both readers leave distanceComplete at 0 for the trip's
 * rebuildDerived to fill.
 */
#include "core/model/RVTripLeg.h"

#include "core/BlockWriter.h"
#include "core/KWUtils.h"
#include "core/StringExtension.h"
#include "core/model/RVTrack.h"
#include "core/model/RVTracks.h"

std::shared_ptr<RVTripLeg> RVTripLeg::FromBlock(const Block& block) {
    auto leg = std::make_shared<RVTripLeg>();
    if (!StringExtension::ReadRequiredInt32(block, "tID", leg->trackID) ||
        !StringExtension::ReadRequiredInt32(block, "sID", leg->startCityID))
        return nullptr;
    const RVTrack* track = RVTracks::findTrack(leg->trackID);
    if (!track) return nullptr;
    leg->distance = track->distance;
    // The end depends on the direction of travel, so the start city must be read before this.
    leg->endCityID = track->trackEnd(leg->startCityID);
    // Only presence counts; the value behind "c" or "o" is not looked at.
    leg->legComplete = block.Has("c");
    leg->legOffload = block.Has("o");
    return leg;
}

std::shared_ptr<RVTripLeg> RVTripLeg::FromArgs(const RVArgs& args) {
    const auto trackText = RVArgReader::Text(args, "trackID");
    const auto startText = RVArgReader::Text(args, "startID");
    if (!trackText || !startText) return nullptr;
    const auto trackValue = StringExtension::StrictInt32(*trackText);
    const auto startValue = StringExtension::StrictInt32(*startText);
    // A value that is not a whole number fails just as a missing one does, so no leg is built with
    // a made-up id.
    if (!trackValue || !startValue) return nullptr;
    // Plain copies: GCC 12 wrongly sees the optionals as maybe uninitialised further down.
    const int32_t trackID = trackValue.value_or(0), startID = startValue.value_or(0);
    const auto track = RVTracks::trackWithID(trackID);
    if (!track) return nullptr;
    auto leg = std::make_shared<RVTripLeg>();
    leg->trackID = trackID;
    leg->startCityID = startID;
    leg->distance = track->distance;
    leg->endCityID = track->trackEnd(startID);
    leg->legComplete = RVArgReader::Has(args, "complete");
    leg->legOffload = RVArgReader::Has(args, "offload");
    return leg;
}

std::string RVTripLeg::ToBlock() const {
    return BlockText([&](BlockWriter& out) { WriteBlock(out); });
}

void RVTripLeg::WriteBlock(BlockWriter& out) const {
    out.field("tID", trackID);
    out.field("sID", startCityID);
    // Left out when false, because writing 0 would still read back as set.
    if (legComplete) out.field("c", 1);
    if (legOffload) out.field("o", 1);
}
