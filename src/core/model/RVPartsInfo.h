/*
 * Pairs an engine id with a part count, the record RVParts keeps in its list and saves for each
 * engine.
 */
#pragma once
#include <string>

#include "core/StringExtension.h"

class BlockWriter;

class RVPartsInfo {
public:
    RVPartsInfo() = default;
    RVPartsInfo(int eID, int parts) : engineId(eID), count(parts) {}

    int engineId = 0;
    int count = 0;

    // Reads "eID" and "c" when present, leniently.
    void FromBlock(const Block& block);
    std::string ToBlock() const;
    void WriteBlock(BlockWriter& out) const;
};
