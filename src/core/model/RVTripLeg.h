#pragma once
#include <memory>
#include <string>

#include "core/RVArgReader.h"
#include "core/StringExtension.h"

class BlockWriter;

// One leg of a trip, over one track.
class RVTripLeg {
public:
    int trackID = 0;
    float distance = 0;
    float distanceComplete = 0;  // trip distance at the end of this leg
    int startCityID = 0;
    int endCityID = 0;
    bool legComplete = false;  // kept as read; the game never sets it
    bool legOffload = false;   // the cars due at endCityID have been paid

    RVTripLeg() = default;

    // Reads a leg block; nullptr when "tID" or "sID" is missing or malformed or no track has that id.
    static std::shared_ptr<RVTripLeg> FromBlock(const Block& block);
    std::string ToBlock() const;
    void WriteBlock(BlockWriter& out) const;
    // Reads a leg map ("trackID", "startID", presence flags "complete" and "offload").
    static std::shared_ptr<RVTripLeg> FromArgs(const RVArgs& args);
};
