#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class BlockWriter;

// Ids of the one-off bonuses already received, carried in the save.
class RVBonus {
public:
    static const std::vector<int32_t>& recieved();

    static std::string ToBlock();
    static void WriteBlock(BlockWriter& out);
    static std::optional<std::vector<int32_t>> Parse(const std::string& block);
    static void Adopt(const std::vector<int32_t>& saved);
    static bool FromBlock(const std::string& block);

private:
    static std::vector<int32_t> _recieved;
};
