#pragma once
#include <memory>
#include <string>

#include "core/StringExtension.h"

class BlockWriter;

// Crates of one level: above 0 regular, 0 and below special.
class RVCrateInfo {
public:
    static constexpr int maxCrateLvl = 24;

    RVCrateInfo() = default;
    RVCrateInfo(int level, int num) : level(level), num(num) {}
    // None when a present "l" or "c" is malformed.
    static std::shared_ptr<RVCrateInfo> FromBlock(const Block& block);

    int level = 0;
    int num = 0;

    std::string ToBlock() const;
    void WriteBlock(BlockWriter& out) const;
};
