/*
 * Makes cities from table rows, rates them as destinations, and reads and writes the part of a
 * city that changes in play. FromRow fills a city from a parsed row and announces it; FromBlock
 * later adds the layover limit and parked jobs to such a city. The unlocked flag is not written
 * here: RVCities sets it for each city named in the save, and shouldShow is worked out again by
 * updateShouldShow.
 */
#include "core/model/RVCity.h"

#include "core/BlockWriter.h"
#include "core/KWUtils.h"
#include "core/RVModelSignals.h"
#include "core/RVPlayer.h"
#include "core/RVUtils.h"
#include "core/StringExtension.h"
#include "core/model/RVCities.h"
#include "core/model/RVJobInfo.h"
#include "core/model/RVTrack.h"
#include "core/model/RVTracks.h"

namespace {
constexpr float mapCordDiff = 1024.0f;
constexpr int cityUpgradeSlots = 5;
}  // namespace

std::optional<RVCity::Row> RVCity::ParseRow(const std::string& cityString) {
    const auto cols = StringExtension::Split(cityString, ",");
    if (cols.size() < 9) return std::nullopt;
    const auto id = StringExtension::StrictInt32(cols[0]);
    const auto scenery = StringExtension::StrictInt32(cols[3]);
    const auto station = StringExtension::StrictInt32(cols[4]);
    // Coordinates are read with a '.' decimal point whatever the device's number format.
    const auto x = StringExtension::StrictFloat(cols[5]);
    const auto y = StringExtension::StrictFloat(cols[6]);
    const auto lx = StringExtension::StrictFloat(cols[7]);
    const auto ly = StringExtension::StrictFloat(cols[8]);
    if (!id || !scenery || !station || !x || !y || !lx || !ly) return std::nullopt;
    // Moves the origin to table point (1024, 1024) and turns y upwards: x 1500, y 300 becomes
    // (476, 724).
    return Row{*id,
               cols[1],
               cols[2],
               *scenery,
               *station,
               Vector2{*x - mapCordDiff, mapCordDiff - *y},
               Vector2{*lx - mapCordDiff, mapCordDiff - *ly}};
}

std::shared_ptr<RVCity> RVCity::FromRow(const std::string& cityString) {
    const auto row = ParseRow(cityString);
    return row ? FromRow(*row) : nullptr;
}

std::shared_ptr<RVCity> RVCity::FromRow(const Row& row) {
    auto city = std::make_shared<RVCity>();
    city->cityID = row.cityID;
    city->region = row.region;
    city->name = row.name;
    city->sceneryID = row.sceneryID;
    city->stationID = row.stationID;
    city->mapPosition = row.mapPosition;
    city->labelPosition = row.labelPosition;
    // Raised last so that listeners see every row field set; saved state is not there yet.
    RVModelSignals::SignalCityMade.raise(*city);
    return city;
}

// Doubled on reading only, so the saved limit stays the plain one: 5 gives 10 for a VIP, and after
// one upgrade 20.
int RVCity::maxLayovers() const { return RVPlayer::isVip ? _maxLayovers * 2 : _maxLayovers; }

void RVCity::upgradeLayovers() { _maxLayovers += cityUpgradeSlots; }

int RVCity::layoverCount() const {
    int sum = 0;
    for (const auto& job : layovers)
        if (job) sum += job->numCars;
    return sum;
}

int RVCity::weightToCity(const RVCity& destCity) const {
    if (&destCity == this || destCity.cityID == cityID) return 0;
    const int d = RVUtils::cityDistance(*this, destCity);
    // An unlocked city far outweighs a locked one: at distance 500 the weights are 250100 and
    // 5002.
    if (destCity.unlocked) return 300100 - 100 * d;
    const int nearFactor = 30000 - 10 * d;
    if (nearFactor < 0) KWUtils::Log("negative near factor");
    return (nearFactor + 10) / 5;
}

void RVCity::updateShouldShow() {
    if (unlocked) {
        shouldShow = true;
        return;
    }
    for (const auto& track : RVTracks::tracks()) {
        int other;
        if (track->cityAID == cityID)
            other = track->cityBID;
        else if (track->cityBID == cityID)
            other = track->cityAID;
        else
            continue;
        // Looked up in the current list, so the flag reflects which neighbours are unlocked at
        // this moment and goes stale when one of them changes.
        const auto city = RVCities::cityWithID(other);
        if (city && city->unlocked) {
            shouldShow = true;
            return;
        }
    }
    shouldShow = false;
}

void RVCity::Redraw() { RVModelSignals::SignalCityChanged.raise(*this); }

void RVCity::unlockCity() {
    unlocked = true;
    shouldShow = true;
}

bool RVCity::FromBlock(const Block& blocks) {
    int32_t mlo = 0;
    if (!StringExtension::ReadRequiredInt32(blocks, "mlo", mlo)) return false;
    std::vector<std::shared_ptr<RVJobInfo>> jobs;
    int32_t jcount = 0;
    if (!StringExtension::ReadOptionalInt32(blocks, "jcount", jcount)) return false;
    // The block's size caps the reservation: a jcount of 1000000 in 600 characters reserves room
    // for 100.
    jobs.reserve(blocks.RoomFor(jcount));
    for (int32_t i = 0; i < jcount; ++i) {
        const auto jobBlock = blocks.Get("j" + std::to_string(i));
        if (!jobBlock) return false;
        auto job = RVJobInfo::FromBlock(*jobBlock);
        if (!job) return false;
        jobs.push_back(std::move(job));
    }
    // No read is left that can fail, so members change only after every job has been read.
    _maxLayovers = mlo;
    // Jobs are added to those already parked, so reading the same block twice doubles them.
    if (layovers.empty())
        layovers = std::move(jobs);
    else
        layovers.insert(layovers.end(), jobs.begin(), jobs.end());
    return true;
}

std::string RVCity::ToBlock() const {
    return BlockText([&](BlockWriter& out) { WriteBlock(out); });
}

void RVCity::WriteBlock(BlockWriter& out) const {
    out.field("id", cityID);
    out.field("mlo", _maxLayovers);
    // An empty yard writes no jcount, which FromBlock takes as zero.
    if (!layovers.empty()) {
        out.field("jcount", int(layovers.size()));
        for (size_t i = 0; i < layovers.size(); ++i) {
            out.open("j", i);
            layovers[i]->WriteBlock(out);
            out.close("j", i);
        }
    }
}
