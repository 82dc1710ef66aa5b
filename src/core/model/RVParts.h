#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/StringExtension.h"
#include "core/model/RVPartsInfo.h"

class BlockWriter;

// Parts held per engine model. Entries are never removed; a count may be 0 or below.
class RVParts {
public:
    using PartList = std::vector<std::shared_ptr<RVPartsInfo>>;

    static RVParts instance;
    PartList _parts;

    static PartList& parts();
    static int partsCount();
    // The live entry of the engine, appended with count 0 when missing.
    static RVPartsInfo& partsForEngineID(int engineID);
    static void addParts(int engineId, int num);
    static int craftCostForEngineID(int engineID);
    static int giftCostForEngineID(int engineID);
    // A part of the engine sent to a friend: its gift cost in bux, and the part while any is held.
    static void takeGiftedPart(int engineID);

    static std::optional<PartList> Parse(const Block& block);
    static void Adopt(PartList parts);
    static bool FromBlock(const Block& block);
    static std::string ToBlock();
    static void WriteBlock(BlockWriter& out);
};
