#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/RVArgReader.h"
#include "core/StringExtension.h"
#include "core/model/RVTripLeg.h"
#include "platform/DateTime.h"

class BlockWriter;

class RVTrainInfo;

// A train's current or last trip: legs over tracks from a start time. Progress is computed from the
// clock whenever it is asked for; nothing moves between questions. Times are shown on the local clock
// but measured between UTC instants, so a daylight-saving change on the way moves no train.
class RVTrip {
public:
    using LegList = std::vector<std::shared_ptr<RVTripLeg>>;

    int trainID = 0;
    LegList legs;
    platform::DateTime
        startTime;  // local, or UTC where the local clock repeats; the earliest date in an empty trip
    platform::DateTime _endTime;  // the earliest date until computed
    int startCityID = 0;
    int endCityID = 0;
    float distance = 0;
    bool complete = false;
    bool offloadComplete = false;

    RVTrip() = default;
    virtual ~RVTrip() = default;

    // Reads a trip block; nullptr when "sTime" is missing or malformed, a counted leg does not read,
    // or there is no leg.
    static std::shared_ptr<RVTrip> FromBlock(const Block& block);
    std::string ToBlock() const;
    void WriteBlock(BlockWriter& out) const;
    // Reads a trip map ("startTime" in Unix seconds, "legs" as a list of leg maps, presence flags
    // "complete" and "offload"); nullptr under the same conditions as a block.
    static std::shared_ptr<RVTrip> FromArgs(const RVArgs& args);

    // The start value for an instant: its local time, or the instant itself where the local time repeats.
    static platform::DateTime StartAt(const platform::DateTime& instant);

    bool addLeg(int cityID);
    void remLastLeg();
    float distanceToCity(int cityID) const;
    bool trackOnTrip(int trackID) const;

    void updateEndTime();
    virtual platform::DateTime endTime();  // local
    platform::DateTime endTimeUtc();
    double secondsLeft();
    float distanceTraveled() const;
    float percentTraveled() const;
    int currentLegIdx() const;
    std::shared_ptr<RVTripLeg> currentLeg() const;
    float distanceOnLeg() const;

    void checkComplete();
    void completeTrip();
    void boostTrip();
    LegList legsNeedOffload();

    // Rebuilds the start and end city, the distance and each leg's running distance from the legs.
    void rebuildDerived();

private:
    platform::DateTime startUtc() const;
    // The UTC end found with _endTime, while _endTime still holds what was found.
    platform::DateTime _endUtc;
    int64_t _endUtcFor = 0;

    std::shared_ptr<RVTrainInfo> train() const;
    float trainSpeed() const;
    // Index of the first leg whose running sum passes d; -1 when none does.
    int legIndexAt(float d) const;
};
