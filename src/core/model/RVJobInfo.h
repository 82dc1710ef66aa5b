#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/RVArgReader.h"
#include "core/StringExtension.h"
#include "core/model/RVJobType.h"
#include "platform/DateTime.h"

class BlockWriter;

class RVSeededRandom;

// One job: cars of one type to carry between two cities. Lists (a train's cars, a stockyard,
// a station's offer) share jobs by pointer, so a job keeps its identity when it moves between them.
class RVJobInfo {
public:
    static constexpr int maxCars = 5;
    // Car kinds in the car table, ids 1 to numCarKinds.
    static constexpr int numCarKinds = 100;

    int carID = 0;
    std::string name;
    std::string type;
    std::string imgName;
    int startCityID = 0;
    int endCityID = 0;
    RVJobType jobType = RVJobType::Standard;
    float valueModifier = 0.0f;
    int numCars = 0;
    int passSeed = 0;
    platform::DateTime startTime;

    RVJobInfo() = default;
    RVJobInfo(int carID, int startCityID, int endCityID, int numCars, RVJobType jobType, int passSeed);

    // Reads a job block; nullptr when a required value is missing or malformed.
    static std::shared_ptr<RVJobInfo> FromBlock(const Block& block);
    std::string ToBlock() const;
    void WriteBlock(BlockWriter& out) const;
    // Reads a job map ("id", "start", "end", "startTime", "pSeed", "cars", optional "t"); nullptr when a
    // required value is missing or not a number.
    static std::shared_ptr<RVJobInfo> FromArgs(const RVArgs& args);

    // Fills name, type, imgName and valueModifier from the car table row of carID.
    void LoadFile();

    // A car id drawn uniformly from the active cars (one draw from rand).
    static int RandomCar(RVSeededRandom& rand);
    // Ids of the cars that may be dealt, in table order.
    static const std::vector<int>& activeCars();
    // A row of the car table the game can run with: its id and value modifier read (a car without
    // one would pay nothing).
    static bool CarRowReads(const std::string& row);
};

using RVJobList = std::vector<std::shared_ptr<RVJobInfo>>;
