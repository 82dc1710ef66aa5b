#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/RVTip.h"

class BlockWriter;

// Tips shown once and remembered in the save.
class RVTips {
public:
    // Unless forced, a tip already shown is not shown again; a shown tip is recorded when it is queued.
    static void ShowTip(RVTip tip, bool force);

    // Tip values in the order they were shown.
    static const std::vector<int32_t>& complete();

    static std::string ToBlock();
    static void WriteBlock(BlockWriter& out);
    static std::optional<std::vector<int32_t>> Parse(std::string_view block);
    static void Adopt(const std::vector<int32_t>& saved);
    static bool FromBlock(std::string_view block);

private:
    static std::vector<int32_t> _complete;
};
