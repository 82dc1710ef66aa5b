/*
 * Works out a train's progress from a start time, a list of legs and the train's speed. FromBlock
 * and FromArgs read the start, the flags and the legs, then rebuildDerived fills in distances and
 * cities, which are not stored. Neither sets trainID, yet speed is looked up through it, so it has
 * to be set before progress is asked for. distanceTraveled turns elapsed UTC time into distance,
 * and the leg index, percentage and completion follow from that. legsNeedOffload also changes
 * state: it completes a trip whose distance is covered and hands out the legs still to be paid.
 */
#include "core/model/RVTrip.h"

#include <algorithm>
#include <cmath>

#include "core/BlockWriter.h"
#include "core/KWUtils.h"
#include "core/RVPlayer.h"
#include "core/StringExtension.h"
#include "core/model/RVStats.h"
#include "core/model/RVTrack.h"
#include "core/model/RVTracks.h"
#include "core/model/RVTrainInfo.h"

namespace {
// The stored start is a Unix second: read it as that instant, not through the local clock.
platform::DateTime startFromUnixSeconds(double seconds) {
    // Whole milliseconds, as every stored time is read.
    const double ms = std::round(seconds * 1000.0);
    // A tick is 100 nanoseconds, so a millisecond is 10,000 ticks: 1.5 seconds become 1500 ms, or
    // 15,000,000 ticks after the epoch.
    return RVTrip::StartAt(
        {platform::DateTime::UnixEpochTicks + int64_t(ms) * 10'000, platform::DateTimeKind::Utc});
}
}  // namespace

std::shared_ptr<RVTrip> RVTrip::FromBlock(const Block& blocks) {
    auto trip = std::make_shared<RVTrip>();
    const auto sTime = blocks.Get("sTime");
    if (!sTime) return nullptr;
    const auto seconds = StringExtension::StrictDouble(sTime->text());
    // A start outside the calendar would overflow the clock arithmetic.
    if (!seconds || !KWUtils::DateFromSavedSeconds(*seconds)) return nullptr;
    trip->startTime = startFromUnixSeconds(*seconds);
    trip->complete = blocks.Has("com");
    trip->offloadComplete = blocks.Has("off");
    int32_t count = 0;
    if (!StringExtension::ReadOptionalInt32(blocks, "lCount", count)) return nullptr;
    trip->legs.reserve(blocks.RoomFor(count));
    for (int32_t i = 0; i < count; ++i) {
        // Legs are numbered without gaps from l0; one missing number rejects the whole trip
        // instead of shortening the route.
        const auto text = blocks.Get("l" + std::to_string(i));
        if (!text) return nullptr;
        auto leg = RVTripLeg::FromBlock(*text);
        if (!leg) return nullptr;
        trip->legs.push_back(std::move(leg));
    }
    // Every stored trip has a leg: without one the train would stand in no city.
    if (trip->legs.empty()) return nullptr;
    trip->rebuildDerived();
    return trip;
}

std::shared_ptr<RVTrip> RVTrip::FromArgs(const RVArgs& args) {
    const auto start = RVArgReader::Text(args, "startTime");
    const auto seconds = start ? StringExtension::StrictDouble(*start) : std::nullopt;
    const auto startDate = seconds ? KWUtils::DateFromSavedSeconds(*seconds) : std::nullopt;
    // startDate only proves that the value is a number within the calendar; the start itself is
    // made from the seconds, through StartAt.
    if (!startDate) return nullptr;
    auto trip = std::make_shared<RVTrip>();
    trip->startTime = startFromUnixSeconds(*seconds);
    trip->complete = RVArgReader::Has(args, "complete");
    trip->offloadComplete = RVArgReader::Has(args, "offload");
    if (const auto* legs = RVArgReader::List(args, "legs")) {
        for (const RVArgs& legArgs : *legs) {
            auto leg = RVTripLeg::FromArgs(legArgs);
            if (!leg) return nullptr;
            trip->legs.push_back(std::move(leg));
        }
    }
    // Also catches a map that has no "legs" list at all.
    if (trip->legs.empty()) return nullptr;
    trip->rebuildDerived();
    return trip;
}

// Legs of 120 and 80 get running distances of 120 and 200, and the trip a distance of 200. Without
// legs the distance becomes 0 and both cities keep their values.
void RVTrip::rebuildDerived() {
    distance = 0;
    for (auto& leg : legs) {
        distance += leg->distance;
        leg->distanceComplete = distance;
    }
    if (!legs.empty()) {
        startCityID = legs.front()->startCityID;
        endCityID = legs.back()->endCityID;
    }
}

std::string RVTrip::ToBlock() const {
    return BlockText([&](BlockWriter& out) { WriteBlock(out); });
}

void RVTrip::WriteBlock(BlockWriter& out) const {
    out.field("sTime", KWUtils::SavedSeconds(startTime));
    // The flags are read by presence, so a false one must be left out: a field holding 0 would
    // read back as set.
    if (complete) out.field("com", 1);
    if (offloadComplete) out.field("off", 1);
    out.field("lCount", static_cast<int>(legs.size()));
    for (size_t i = 0; i < legs.size(); ++i) {
        out.open("l", i);
        legs[i]->WriteBlock(out);
        out.close("l", i);
    }
}

// Extends the route from endCityID, which must therefore already hold the departure city when the
// first leg is added. When no track joins the two cities, it returns false and the trip is
// unchanged.
bool RVTrip::addLeg(int cityID) {
    const auto track = RVTracks::trackBetweenCities(endCityID, cityID);
    if (!track) return false;
    auto leg = std::make_shared<RVTripLeg>();
    leg->trackID = track->trackID;
    leg->startCityID = endCityID;
    leg->distance = track->distance;
    leg->endCityID = track->trackEnd(endCityID);
    distance += leg->distance;
    leg->distanceComplete = distance;
    endCityID = leg->endCityID;
    legs.push_back(std::move(leg));
    return true;
}

void RVTrip::remLastLeg() {
    if (legs.empty()) return;
    // The end steps back to where the removed leg began, so the next addLeg continues from there.
    // The running distances of the remaining legs stay right, as only the last one goes.
    endCityID = legs.back()->startCityID;
    distance -= legs.back()->distance;
    legs.pop_back();
}

float RVTrip::distanceToCity(int cityID) const {
    const auto track = RVTracks::trackBetweenCities(endCityID, cityID);
    return track ? track->distance : 0.0f;
}

bool RVTrip::trackOnTrip(int trackID) const {
    return std::any_of(legs.begin(), legs.end(), [&](const auto& leg) { return leg->trackID == trackID; });
}

std::shared_ptr<RVTrainInfo> RVTrip::train() const { return RVPlayer::trainInfo(trainID); }

float RVTrip::trainSpeed() const {
    const auto t = train();
    return t ? t->trainSpeed() : 0.0f;
}

platform::DateTime RVTrip::StartAt(const platform::DateTime& instant) {
    const platform::DateTime utc =
        instant.kind == platform::DateTimeKind::Utc ? instant : instant.ToUniversal();
    // The round trip is the test: when two instants an hour apart both read 01:30, the one that
    // ToUniversal does not give back is kept as UTC.
    const platform::DateTime local = utc.ToLocal();
    // In the hour that repeats when clocks go back the wall clock cannot say which pass it was.
    return local.ToUniversal() == utc ? local : utc;
}

platform::DateTime RVTrip::startUtc() const {
    return startTime.kind == platform::DateTimeKind::Utc ? startTime : startTime.ToUniversal();
}

void RVTrip::updateEndTime() {
    const float speed = trainSpeed();
    // Written as a negated comparison so that a NaN speed lands here too, along with zero and
    // negative ones.
    if (!(speed > 0.0f)) {
        // A trip without a known train never arrives on its own.
        _endTime = platform::DateTime(INT64_MAX, startTime.kind);
        _endUtc = platform::DateTime(INT64_MAX, platform::DateTimeKind::Utc);
        _endUtcFor = _endTime.ticks;
        return;
    }
    // A train covers twice its speed in distance each second, the same factor as in
    // distanceTraveled; the two must change together. A distance of 600 at speed 30 takes 600 / 60
    // = 10 seconds.
    const float seconds = distance / (speed + speed);
    // Whole milliseconds, halves away from zero, as date arithmetic rounds them.
    const double ms = static_cast<double>(seconds) * 1000.0;
    // The cast cuts towards zero, so half is added first: 1234.5 becomes 1235.
    const int64_t wholeMs = static_cast<int64_t>(ms + (ms >= 0 ? 0.5 : -0.5));
    _endUtc = startUtc().AddTicks(wholeMs * 10'000);
    _endTime = _endUtc.ToLocal();
    // Remembers which local end _endUtc belongs to. If _endTime is later set to something else,
    // the ticks differ and endTimeUtc converts the new value instead.
    _endUtcFor = _endTime.ticks;
}

platform::DateTime RVTrip::endTime() {
    // Zero ticks mean not computed yet. Once found, the end is kept until updateEndTime runs again
    // or _endTime is set.
    if (_endTime.ticks == 0) updateEndTime();
    return _endTime;
}

platform::DateTime RVTrip::endTimeUtc() {
    // Has to come first: this call may be the one that fills _endUtc and _endUtcFor.
    const platform::DateTime end = endTime();
    if (end.ticks == _endUtcFor) return _endUtc;
    // Set from outside: read as any local time is.
    if (end.ticks == INT64_MAX || end.kind == platform::DateTimeKind::Utc)
        return {end.ticks, platform::DateTimeKind::Utc};

    return end.ToUniversal();
}

double RVTrip::secondsLeft() {
    // Measured in UTC, so a clock change adds or removes no hour; the result turns negative once
    // the end has passed.
    const platform::DateTime end = endTimeUtc();
    // A trip that never arrives keeps its huge figure.
    if (end.ticks == INT64_MAX) return endTime().TotalSecondsSince(platform::DateTime::Now());
    return end.TotalSecondsSince(platform::DateTime::UtcNow());
}

float RVTrip::distanceTraveled() const {
    if (complete) return distance;
    const double elapsed = platform::DateTime::UtcNow().TotalSecondsSince(startUtc());
    const float covered = static_cast<float>(elapsed * static_cast<double>(trainSpeed()) * 2.0);
    return std::min(distance, covered);
}

float RVTrip::percentTraveled() const {
    if (complete) return 1.0f;
    // A fraction rather than a percentage: 150 of 600 gives 0.25.
    return distanceTraveled() / distance;
}

int RVTrip::legIndexAt(float d) const {
    float sum = 0;
    for (size_t i = 0; i < legs.size(); ++i) {
        sum += legs[i]->distance;
        // Strictly greater, so a train exactly at a junction is on the next leg. With legs of 120
        // and 80, 119 gives 0, 120 gives 1, and 200 gives -1.
        if (sum > d) return static_cast<int>(i);
    }
    return -1;
}

int RVTrip::currentLegIdx() const {
    const int idx = legIndexAt(std::min(distanceTraveled(), distance));
    // At the end of the trip this gives 0, not the last leg, unlike currentLeg. legsNeedOffload is
    // not misled, because a finished trip takes its complete branch, which ignores the index.
    return idx < 0 ? 0 : idx;
}

std::shared_ptr<RVTripLeg> RVTrip::currentLeg() const {
    if (legs.empty()) return nullptr;
    const int idx = legIndexAt(std::min(distanceTraveled(), distance));
    return idx < 0 ? legs.back() : legs[static_cast<size_t>(idx)];
}

float RVTrip::distanceOnLeg() const {
    if (legs.empty()) return distanceTraveled();
    const float traveled = distanceTraveled();
    int idx = legIndexAt(std::min(traveled, distance));
    // At the end of the trip no sum passes the distance, so the last leg is used: for legs of 120
    // and 80, 200 travelled leaves 80 on the leg, and 150 leaves 30.
    if (idx < 0) idx = static_cast<int>(legs.size()) - 1;
    float before = 0;
    for (int i = 0; i < idx; ++i) before += legs[static_cast<size_t>(i)]->distance;
    return traveled - before;
}

void RVTrip::checkComplete() {
    if (!complete && distanceTraveled() >= distance) completeTrip();
}

// Has no guard of its own: a second call would count the miles again and give the train another
// chance to break. checkComplete and boostTrip test complete first.
void RVTrip::completeTrip() {
    complete = true;
    if (const auto t = train()) {
        if (t->shouldBreak()) t->breakTrain();
    }
    // The cast drops the fraction for each trip: 119.5 adds 119 to both figures.
    RVStats::addDailyMiles(static_cast<int32_t>(distance));
    RVStats::setMiles(RVStats::miles() + static_cast<int64_t>(distance));
}

void RVTrip::boostTrip() {
    // Miles and the breakdown roll belong to the one completion.
    if (!complete) completeTrip();
}

// Marks no leg itself, so a leg is returned on each call until the caller sets its legOffload.
RVTrip::LegList RVTrip::legsNeedOffload() {
    const int idx = currentLegIdx();
    checkComplete();
    LegList out;
    if (complete) {
        for (const auto& leg : legs)
            if (!leg->legOffload) out.push_back(leg);
        // Set only by a call that finds nothing left to pay, so after the last payment one more
        // call is needed.
        if (out.empty()) offloadComplete = true;
    } else if (!offloadComplete && idx >= 1) {
        // On the way, only legs before the current one are due: at index 2, legs 0 and 1 are
        // returned if unpaid.
        for (int i = 0; i < idx; ++i)
            if (!legs[static_cast<size_t>(i)]->legOffload) out.push_back(legs[static_cast<size_t>(i)]);
    }
    return out;
}
