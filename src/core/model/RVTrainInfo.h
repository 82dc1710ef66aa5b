#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "core/StringExtension.h"
#include "core/model/RVEngineInfo.h"
#include "core/model/RVJobInfo.h"
#include "platform/DateTime.h"
#include "platform/scene/Geometry.h"

class BlockWriter;

class RVTrip;

// One owned train: engine and loadout, carried jobs, fuel, breakdown state, colour and name.
class RVTrainInfo {
public:
    static constexpr int SECONDS_PER_REFUEL_UNIT = 10;
    static constexpr int SECONDS_PER_VIP_REFUEL_UNIT = 7;

    struct RGB {
        uint8_t r, g, b;
    };
    static const std::array<RGB, 12> trainColors;

    int trainID = 0;
    RVEngineInfo engineInfo;
    RVJobList jobs;
    std::shared_ptr<RVTrip> trip;
    platform::DateTime lastArrive;
    int fuel = 0;
    int lastRepair = 0;
    int _baseRepairDist = 500;
    int brokenPart = 0;
    int brakeTrips = 0;
    int numTrips = 0;
    std::string name;
    int colorIndex = 0;
    platform::Color trainColor;
    platform::DateTime sortTime;
    // The jobs the station dealt the train for its stay, and the trip count they were dealt at (-1: none).
    // Kept in the save, so a track built, a level reached or a restart during the stay deals no others.
    RVJobList dealtJobs;
    int dealtForTrips = -1;

    RVTrainInfo() = default;
    virtual ~RVTrainInfo() = default;

    // Reads a train block; nullptr when a required value is missing or malformed, or a counted job or
    // the trip does not read.
    static std::shared_ptr<RVTrainInfo> FromBlock(const Block& block);
    std::string ToBlock() const;
    void WriteBlock(BlockWriter& out) const;
    // Builds a train from an argument map: "id", "numTrips", "engineId", "fuel" and "last" (Unix seconds)
    // are required; "engineLayout", "jobs", "trip", "name", "lastRepair", "brokenPart" and "cIndex" are
    // optional. nullptr when a required value is missing or not a number, or a job or the trip does not read.
    static std::shared_ptr<RVTrainInfo> FromArgs(const RVArgs& args);

    // The station's offers for this stay: dealt once (RVUtils::dealJobs) and kept until the trip count
    // changes; fresh copies each time, at the boost's value while the job boost runs.
    RVJobList offeredJobs();

    virtual int currentFuel() const;
    virtual float trainSpeed() const;
    int fuelCost() const;
    std::string trainSpeedMPH() const;
    int carCount() const;
    int maxCars() const;
    bool full() const;
    int trainInCity() const;
    bool isBroken() const;
    bool shouldBreak() const;
    void breakTrain();
    void repairTrain();
    int repairCost() const;
    int repairCostParts() const;
    std::string brakeStr() const;
    void cycleTrainColor(int amt);

    // Pays and removes every carried job that ends in cityID; returns the removed jobs. Each call pays
    // one leg: the caller marks that leg's legOffload right after it (settleArrivals does both).
    RVJobList trainArrive(int cityID);

    // The player's actions on the train. loadJob puts the job's cars on the end of the train: false, and
    // nothing changes, when they do not fit. unloadJob takes a carried job off again: false when the train
    // does not carry it.
    bool loadJob(const std::shared_ptr<RVJobInfo>& job);
    bool unloadJob(const std::shared_ptr<RVJobInfo>& job);
    // Sends the train off on a planned trip: the fuel for its distance is spent, the trip's clock starts
    // now and it becomes the train's trip, the trip count goes up (the station deals new jobs), the train
    // stands again at the trip's end and its distance since the last repair grows; up to level 3 the
    // train is repaired as it leaves. False, and nothing changes, for a trip without a leg.
    bool depart(const std::shared_ptr<RVTrip>& planned);
    // Pays each leg whose cars are due now (RVTrip::legsNeedOffload) at its end city, once, and marks it;
    // gives the number of legs paid. The root settles every train each frame; screens show the result.
    int settleArrivals();

    // Sets trainColor from the palette entry of colorIndex.
    void applyColor();
};
