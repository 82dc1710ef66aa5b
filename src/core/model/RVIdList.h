#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class BlockWriter;

// The comma-separated id lists of the tips and the bonus records.
struct RVIdList {
    // Duplicates collapse to their first occurrence; the empty text is the empty list; a piece that
    // is not an integer fails the read.
    static std::optional<std::vector<int32_t>> Parse(std::string_view text);
    static std::string Write(const std::vector<int32_t>& ids);
    static void Write(BlockWriter& out, const std::vector<int32_t>& ids);
};
