#pragma once
#include <optional>
#include <string>

#include "core/StringExtension.h"
#include "platform/DateTime.h"

class BlockWriter;

// One local calendar day of activity.
class RVDailyStat {
public:
    platform::DateTime day;  // the earliest date until set
    int32_t revenue = 0;
    int32_t miles = 0;
    int32_t cars = 0;

    RVDailyStat() = default;
    explicit RVDailyStat(platform::DateTime day_) : day(day_) {}

    // Reads a daily block; none when "d" is present but not a number.
    static std::optional<RVDailyStat> FromBlock(const Block& block);
    std::string ToBlock() const;
    void WriteBlock(BlockWriter& out) const;
};
