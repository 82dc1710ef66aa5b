/*
 * Holds one yard entry: a count of one part type for one engine ID.
 */
#pragma once
#include <memory>
#include <string>

#include "core/StringExtension.h"
#include "core/model/RVYardType.h"

class BlockWriter;

class RVYardInfo {
public:
    RVYardInfo() = default;
    RVYardInfo(int engineID, RVYardType partType, int count)
        : engineID(engineID), partType(partType), count(count) {}
    // None when a present "t" is malformed.
    static std::shared_ptr<RVYardInfo> FromBlock(const Block& block);

    int engineID = 0;
    RVYardType partType = RVYardType::engine;
    int count = 0;

    // Returns the fields as text by running WriteBlock on a temporary writer.
    std::string ToBlock() const;
    void WriteBlock(BlockWriter& out) const;
};
