#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "core/model/RVJobInfo.h"

class RVTrainInfo;
class RVCity;

// City distances, fares, rewards and the seeded job list of a station.
class RVUtils {
public:
    static RVUtils& instance();

    // (start, end) -> distance, filled as distances are asked for and kept for the run.
    std::unordered_map<uint64_t, int> cityDist;
    static uint64_t distKey(int startCityId, int endCityId) {
        return (uint64_t(uint32_t(startCityId)) << 32) | uint32_t(endCityId);
    }

    static float mapCordDiff() { return 1024.0f; }
    static int cityDistance(int startCityId, int endCityId);
    static int cityDistance(const RVCity& start, const RVCity& end);
    static int jobDistance(const RVJobInfo& job);
    static int tripFare(int startCityId, int endCityId);
    static int vipFare(int startCityId, int endCityId);
    static int jobReward(const RVJobInfo& job);
    static int jobXP(const RVJobInfo& job);

    // The jobs the station of the train's city deals it from the world as it is now (seeded by the train id
    // and its trip count), with the job boost's values while the boost runs. A station keeps what it dealt
    // for the whole stay: RVTrainInfo::offeredJobs.
    static RVJobList trainJobs(const RVTrainInfo& train);
    static RVJobList dealJobs(const RVTrainInfo& train);
    // Fresh copies of the jobs, at the boost's value while the job boost runs.
    static RVJobList boostedJobs(const RVJobList& jobs);
    // Coins a new railroad costs now: the player's train count to the power 1.5, times 1000, rounded up
    // (in single precision, so 2 trains cost 2829).
    static int newRRCost();

    // The generator seed of a train's station list: the id and the trip count, each padded to three digits.
    static int32_t trainJobsSeed(int trainID, int numTrips);
};
