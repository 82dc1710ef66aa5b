#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Read-only game assets by resource path ("Text/cities", "Images/mapbig", "Audio/coins").
// The mapping from a path to a file (assets/Text/cities.txt ...) lives in one place: the implementation.
class Resources {
public:
    virtual ~Resources() = default;
    virtual std::optional<std::string> text(const std::string& path) const = 0;
    virtual std::optional<std::vector<uint8_t>> bytes(const std::string& path) const = 0;
};

}  // namespace platform
