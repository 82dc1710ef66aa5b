/*
 * Works out where a seek lands and serves a byte vector as a stream. A stream takes ownership of
 * its vector and moves one position through it: reads advance it, and a seek changes it only when
 * seekTarget accepts the move. The default Resources::stream feeds it from bytes(), so a resource
 * is loaded whole before its first read.
 */
#include "platform/Resources.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace platform {

namespace {

class MemoryStream : public ResourceStream {
public:
    explicit MemoryStream(std::vector<uint8_t> bytes) : _bytes(std::move(bytes)) {}
    size_t read(void* into, size_t size) override {
        const size_t n = _pos < _bytes.size() ? std::min(size, _bytes.size() - _pos) : 0;
        if (n > 0) std::memcpy(into, _bytes.data() + _pos, n);
        _pos += n;
        return n;
    }
    bool seek(int64_t offset, int whence) override {
        const auto to = seekTarget(int64_t(_pos), int64_t(_bytes.size()), offset, whence);
        if (to) _pos = size_t(*to);
        return to.has_value();
    }
    int64_t tell() const override { return int64_t(_pos); }

private:
    std::vector<uint8_t> _bytes;
    size_t _pos = 0;
};

}  // namespace

std::optional<int64_t> seekTarget(int64_t pos, int64_t size, int64_t offset, int whence) {
    int64_t base = 0;
    if (whence == SEEK_CUR)
        base = pos;
    else if (whence == SEEK_END)
        base = size;
    else if (whence != SEEK_SET)
        return std::nullopt;
    // Checked before adding, so no offset can overflow the sum.
    if (offset > size || offset < -size) return std::nullopt;
    // With size 10 and pos 4, SEEK_CUR by -5 gives -1 and is refused, while SEEK_END by -3 gives
    // 7. Landing on 10 itself is allowed, and the next read there returns 0.
    const int64_t to = base + offset;
    if (to < 0 || to > size) return std::nullopt;
    return to;
}

std::unique_ptr<ResourceStream> memoryStream(std::vector<uint8_t> bytes) {
    return std::make_unique<MemoryStream>(std::move(bytes));
}

std::unique_ptr<ResourceStream> Resources::stream(const std::string& path) const {
    auto b = bytes(path);
    if (!b) return nullptr;
    return memoryStream(std::move(*b));
}

}  // namespace platform
