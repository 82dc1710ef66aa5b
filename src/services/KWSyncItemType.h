#pragma once
#include <optional>
#include <string>

enum class KWSyncItemType : int { None = 0, Play = 1, Gift = 2 };

// A type's name (case ignored) or its decimal number; nothing when it names no type.
std::optional<KWSyncItemType> ParseSyncItemType(const std::string& text);
