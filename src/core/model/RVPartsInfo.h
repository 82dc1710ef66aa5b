#pragma once
#include <string>

class BlockWriter;

class RVPartsInfo {
public:
    RVPartsInfo() = default;
    RVPartsInfo(int eID, int parts) : engineId(eID), count(parts) {}

    int engineId = 0;
    int count = 0;

    // Reads "eID" and "c" when present, leniently.
    void FromBlock(const std::string& block);
    std::string ToBlock() const;
    void WriteBlock(BlockWriter& out) const;
};
