#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// A resource read a piece at a time, so a long one (a music track) is never held whole.
class ResourceStream {
public:
    virtual ~ResourceStream() = default;
    // Up to `size` bytes; fewer at the end, 0 past it or on a read error.
    virtual size_t read(void* into, size_t size) = 0;
    // SEEK_SET, SEEK_CUR or SEEK_END, as fseek; false (and the place unchanged) outside the resource.
    virtual bool seek(int64_t offset, int whence) = 0;
    virtual int64_t tell() const = 0;
};

// Read-only game assets by resource path ("Text/cities", "Images/mapbig", "Audio/coins").
// The mapping from a path to a file (assets/Text/cities.txt ...) lives in one place: the implementation.
class Resources {
public:
    virtual ~Resources() = default;
    virtual std::optional<std::string> text(const std::string& path) const = 0;
    virtual std::optional<std::vector<uint8_t>> bytes(const std::string& path) const = 0;
    // The bytes of a resource as a stream; none when it is missing. This one holds bytes() in memory.
    virtual std::unique_ptr<ResourceStream> stream(const std::string& path) const;
};

// A stream over bytes in memory.
std::unique_ptr<ResourceStream> memoryStream(std::vector<uint8_t> bytes);

// Where a seek from `pos` in a resource of `size` bytes lands; none when outside it or `whence` is unknown.
std::optional<int64_t> seekTarget(int64_t pos, int64_t size, int64_t offset, int whence);

}  // namespace platform
