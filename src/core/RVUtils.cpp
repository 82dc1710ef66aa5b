/*
 * Measures the distance between two cities, derives fares, rewards and experience from it, and
 * deals a train the jobs of the city it stands in. Distances go through one cache held by the
 * singleton, so a pair is computed once and then looked up. Dealing seeds a generator from the
 * train's id and trip count and spends its draws in a fixed order. The result also depends on the
 * visible cities, weights, tracks, player level and current event. The job boost is applied
 * afterwards, on copies of the dealt jobs.
 */
#include "core/RVUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "core/RVPlayer.h"
#include "core/RVSeededRandom.h"
#include "core/StringExtension.h"
#include "core/model/RVCities.h"
#include "core/model/RVCity.h"
#include "core/model/RVEvents.h"
#include "core/model/RVTrack.h"
#include "core/model/RVTracks.h"
#include "core/model/RVTrainInfo.h"
#include "platform/DateTime.h"

RVUtils& RVUtils::instance() {
    static RVUtils utils;
    return utils;
}

int RVUtils::cityDistance(int startCityId, int endCityId) {
    const auto a = RVCities::cityWithID(startCityId);
    const auto b = RVCities::cityWithID(endCityId);
    // Unknown cities are not cached: their ids may exist once the tables are read.
    if (!a || !b) return 0;
    return cityDistance(*a, *b);
}

// Each axis difference loses its fraction before squaring, and the root loses its own: (0, 0) to
// (3.9, 4.9) gives 3 and 4, so 5. The result is cached by city id, so a later change of
// mapPosition does not alter a stored distance.
int RVUtils::cityDistance(const RVCity& start, const RVCity& end) {
    auto& cache = instance().cityDist;
    const uint64_t key = distKey(start.cityID, end.cityID);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    // Distance is symmetric, so an entry stored for the opposite direction serves as well.
    if (auto it = cache.find(distKey(end.cityID, start.cityID)); it != cache.end()) return it->second;
    const Vector2 p1 = start.mapPosition;
    const Vector2 p2 = end.mapPosition;
    // Squares of far-apart or damaged positions do not fit an int: 64-bit sums, saturated at the int range.
    auto axis = [](float a, float b) -> int64_t {
        const float d = std::fabs(a - b);
        return d < 2147483648.0f ? static_cast<int64_t>(d) : INT32_MAX;  // NaN lands here too
    };
    const int64_t dx = axis(p1.x, p2.x);
    const int64_t dy = axis(p1.y, p2.y);
    const double root = std::sqrt(static_cast<double>(dx * dx + dy * dy));
    const int dist = root < 2147483647.0 ? static_cast<int>(root) : INT32_MAX;
    cache.emplace(key, dist);
    return dist;
}

int RVUtils::jobDistance(const RVJobInfo& job) { return cityDistance(job.startCityID, job.endCityID); }

// Distance 100 gives (10 + 60) / 3 = 23.3, so 24. Distance 0, which unknown cities also yield,
// still gives 4.
int RVUtils::tripFare(int startCityId, int endCityId) {
    const float d = static_cast<float>(cityDistance(startCityId, endCityId));
    return static_cast<int>(std::ceil((d / 10.0f + (10.0f + d * 0.5f)) / 3.0f));
}

// Distance 1000 gives 2.5, so 3; distance 0 gives 0.
int RVUtils::vipFare(int startCityId, int endCityId) {
    const float d = static_cast<float>(cityDistance(startCityId, endCityId));
    return static_cast<int>(std::ceil(d / 100.0f * 0.25f));
}

int RVUtils::jobReward(const RVJobInfo& job) {
    int fare = 0;
    if (job.jobType == RVJobType::VIP)
        fare = vipFare(job.startCityID, job.endCityID);
    else if (job.jobType == RVJobType::Standard)
        fare = tripFare(job.startCityID, job.endCityID);
    else
        return 0;
    // The fare is already rounded up before it is multiplied, and the product is rounded up again:
    // a standard fare of 24 at modifier 4 with 3 cars pays 288.
    const float reward = job.valueModifier * static_cast<float>(fare) * static_cast<float>(job.numCars);
    return static_cast<int>(std::ceil(reward));
}

// The value modifier plays no part, so the job boost raises rewards but not experience.
int RVUtils::jobXP(const RVJobInfo& job) { return jobDistance(job) * job.numCars; }

// Train 7 on trip 12 gives "007012", read as 7012. Three digits are a minimum width, so longer
// numbers are kept whole.
int32_t RVUtils::trainJobsSeed(int trainID, int numTrips) {
    char text[32];
    std::snprintf(text, sizeof text, "%03d%03d", trainID, numTrips);
    // Long trip counts of high train ids would not fit 32 bits: read in 64 and keep the low 32.
    const int64_t value = StringExtension::LenientInt64(text);
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

RVJobList RVUtils::trainJobs(const RVTrainInfo& train) { return boostedJobs(dealJobs(train)); }

RVJobList RVUtils::boostedJobs(const RVJobList& jobs) {
    const bool boost = platform::DateTime::UtcNow().ticks < RVPlayer::jobBoostEnd;
    RVJobList out;
    out.reserve(jobs.size());
    for (const auto& job : jobs) {
        auto copy = std::make_shared<RVJobInfo>(*job);
        // The boost replaces the modifier instead of multiplying it, so applying it twice still
        // gives 4.
        if (boost && copy->jobType != RVJobType::Parts && copy->jobType != RVJobType::Crate &&
            copy->jobType != RVJobType::SpecialCrate)
            copy->valueModifier = 4;
        out.push_back(std::move(copy));
    }
    return out;
}

// Every draw moves the generator on, so adding, dropping or reordering one changes all the jobs
// after it for the same seed.
RVJobList RVUtils::dealJobs(const RVTrainInfo& train) {
    RVJobList list;
    RVSeededRandom rand(trainJobsSeed(train.trainID, train.numTrips));
    const auto city = RVCities::cityWithID(train.trainInCity());
    if (!city) return list;
    const int visible = static_cast<int>(RVCities::visableCities().size());

    const auto& cities = RVCities::cities();
    // Running sums of the weights, so each draw is a binary search instead of a walk over every city.
    std::vector<int> running;
    running.reserve(cities.size());
    int total = 0;
    // A negative weight would make the running sums fall, and a binary search needs them sorted;
    // the flag then selects the linear scan.
    bool monotonic = true;
    for (const auto& c : cities) {
        const int w = city->weightToCity(*c);
        monotonic = monotonic && w >= 0;
        total += w;
        running.push_back(total);
    }
    // The cities on this train's own railroad, found once rather than per draw.
    std::vector<int> onRailroad;
    for (const auto& t : RVTracks::tracks())
        if (t->ownerID == train.trainID) {
            onRailroad.push_back(t->cityAID);
            onRailroad.push_back(t->cityBID);
        }
    std::sort(onRailroad.begin(), onRailroad.end());
    const RVEventInfo& ev = RVEvents::CurrentEvent();
    const int level = RVPlayer::level();
    // Nothing below delivers a car: the event's goals stand as they are for the whole list.
    const bool eventGoalsOpen = level >= 2 && RVEvents::GoalsHit() == 0;

    // At least one visible city keeps both divisors below at 1 or more, so neither remainder
    // divides by zero.
    if (visible >= 1) {
        const int vipDiv = static_cast<int>(static_cast<float>(visible) * 1.75f);
        const int crateDiv = 2 * visible;
        int offRailroad = 6;
        const int divisor = total == 0 ? 1 : total;
        for (int pass = 0; pass < visible; ++pass) {
            const int r = rand.Next() % divisor;
            // The first city whose running sum passes r.
            std::shared_ptr<RVCity> dest;
            if (monotonic) {
                // Weights 3, 0, 2 give sums 3, 3, 5: draws 0 to 2 pick the first city, 3 and 4 the
                // third, and a zero weight is never picked.
                const auto it = std::upper_bound(running.begin(), running.end(), r);
                if (it != running.end()) dest = cities[size_t(it - running.begin())];
            } else {
                for (size_t i = 0; i < cities.size(); ++i)
                    if (running[i] > r) {
                        dest = cities[i];
                        break;
                    }
            }
            if (!dest) continue;
            if (!std::binary_search(onRailroad.begin(), onRailroad.end(), dest->cityID)) {
                // After six jobs off the railroad, further ones are dropped here, having spent
                // only the destination draw.
                if (offRailroad == 0) continue;
                --offRailroad;
            }
            const int carID = RVJobInfo::RandomCar(rand);
            const int numCars = rand.Next() % RVJobInfo::maxCars + 1;
            const int passSeed = rand.Next();
            auto job = std::make_shared<RVJobInfo>(carID, city->cityID, dest->cityID, numCars,
                                                   RVJobType::Standard, passSeed);
            // Below level 2 these draws are not made at all, and the crate draw happens only when
            // the VIP draw misses. With 4 visible cities the odds are 1 in 7, then 1 in 8.
            if (level >= 2) {
                if (rand.Next() % vipDiv == 0) {
                    job->jobType = RVJobType::VIP;
                } else if (rand.Next() % crateDiv == 0) {
                    job->jobType = RVJobType::Crate;
                    job->valueModifier = 0;
                    job->numCars = 1;
                    job->type = "c";
                    job->LoadFile();
                }
            }
            if (eventGoalsOpen && job->jobType != RVJobType::Crate) {
                bool eventCar = dest->cityID == RVEvents::eventCityId && ev.jobsIn;
                // The draw stands first in the condition, so it is spent even when this is not the
                // event city; testing the city first would shift the later jobs.
                if (!eventCar)
                    eventCar = rand.Next() % 2 == 0 && city->cityID == RVEvents::eventCityId && !ev.jobsIn;
                if (eventCar) {
                    job->carID = ev.jobcar;
                    job->LoadFile();
                }
            }
            list.push_back(std::move(job));
        }
    }

    // With nothing dealt, one standard job is made to the other end of a track from this city,
    // preferring a track this train owns. Without any track the list stays empty.
    if (list.empty()) {
        const auto tracks = RVTracks::tracksWithCityID(city->cityID);
        if (tracks.empty()) return list;
        std::shared_ptr<RVTrack> track = tracks.front();
        for (const auto& t : tracks) {
            if (t->ownerID == train.trainID) {
                track = t;
                break;
            }
        }
        const int carID = rand.Next() % RVJobInfo::numCarKinds + 1;
        const int numCars = rand.Next() % RVJobInfo::maxCars + 1;
        const int passSeed = rand.Next();
        list.push_back(std::make_shared<RVJobInfo>(carID, city->cityID, track->trackEnd(city->cityID),
                                                   numCars, RVJobType::Standard, passSeed));
    }
    return list;
}

// No trains give 0, one gives 1000 and four give 8000.
int RVUtils::newRRCost() {
    const float n = float(RVPlayer::trains().size());
    return int(std::ceil(std::pow(n, 1.5f) * 1000.0f));
}
