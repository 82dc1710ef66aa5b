#pragma once
#include <optional>
#include <string>
#include <string_view>

class BlockWriter;

#include "core/StringExtension.h"

class RVFriend {
public:
    RVFriend() = default;
    RVFriend(std::string name, std::string code) : name(std::move(name)), code(std::move(code)) {}

    std::string name;
    std::string code;

    // None for a block without a code; an empty name becomes the code.
    static std::optional<RVFriend> FromBlock(const Block& block);
    // None for a friend without a code, or one whose code or name could break the save text.
    std::optional<std::string> ToBlock() const;
    // Writes separator and then the fields, unless ToBlock gives none; false (nothing written) then.
    bool WriteBlock(BlockWriter& out, std::string_view separator = {}) const;
};
