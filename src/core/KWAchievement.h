#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/RVAchievementType.h"
#include "core/StringExtension.h"

class BlockWriter;

// Award progress kept in the save; the first completion of an award pays its reward.
class KWAchievement {
public:
    // Records percent for the award; the first record of 100 also reports it to the game service
    // (when enabled and signed in), queues the congratulations dialog and grants 20 bux and a special crate.
    static void Complete(RVAchievementType achievement, int32_t percent);
    static void Complete(int32_t achievement, int32_t percent);
    static bool IsComplete(RVAchievementType achievement);
    static bool IsComplete(int32_t achievement);
    static int32_t NumAchievements();
    static int32_t NumCompleted();
    static std::string DisplayTitle(int32_t achievement);
    static std::string DisplayDescription(int32_t achievement);
    static std::optional<std::string> playID(int32_t achievement);

    using Records = std::vector<std::pair<int32_t, int32_t>>;  // award value -> percent, in insertion order
    static const Records& records();

    static std::string ToBlock();
    static void WriteBlock(BlockWriter& out);
    static std::optional<Records> Parse(const Block& block);
    static void Adopt(const Records& saved);
    static bool FromBlock(const Block& block);

private:
    static Records _complete;
};
