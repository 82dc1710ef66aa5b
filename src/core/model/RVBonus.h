#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class BlockWriter;

// Ids of the one-off bonuses already received, carried in the save.
class RVBonus {
public:
    static const std::vector<int32_t>& recieved();

    static std::string ToBlock();
    static void WriteBlock(BlockWriter& out);
    static std::optional<std::vector<int32_t>> Parse(std::string_view block);
    static void Adopt(const std::vector<int32_t>& saved);
    static bool FromBlock(std::string_view block);

private:
    static std::vector<int32_t> _recieved;
};
