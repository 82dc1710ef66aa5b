/*
 * Turns WAV and Ogg Vorbis bytes into interleaved 16-bit PCM of one or two channels.
 * PcmStream::open picks the decoder from the leading bytes and returns it once its readHeader has
 * succeeded; read then delivers frames from where the last call stopped. Each decoder owns its
 * ResourceStream and depends on the position there, so nothing else may move it between reads.
 * decodeAudio takes the same path over a memory stream and gathers the pieces into one clip.
 */
#include "platform/AudioDecode.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace platform {

namespace {

uint32_t le32(const uint8_t* p) {
    // Each byte is widened before its shift, so a high bit in the last one cannot overflow a
    // signed int. Bytes 0x44 0xAC 0 0 give 44100 on any host.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

bool readExactly(ResourceStream& in, void* into, size_t size) { return in.read(into, size) == size; }

class WavStream : public PcmStream {
public:
    explicit WavStream(std::unique_ptr<ResourceStream> in) : _in(std::move(in)) {}

    // The chunks up to "data"; every chunk must lie inside the file.
    bool readHeader() {
        if (!_in->seek(0, SEEK_END)) return false;
        const int64_t total = _in->tell();
        // This skips the RIFF tag, the size after it and the WAVE tag; the first chunk header
        // follows.
        if (!_in->seek(12, SEEK_SET)) return false;
        int format = 0, bits = 0;
        uint8_t head[8];
        while (readExactly(*_in, head, sizeof head)) {
            const uint32_t size = le32(head + 4);
            const int64_t body = _in->tell();
            // Compared in 64 bits, a size near 4 GiB stays positive and fails here instead of
            // wrapping.
            if (int64_t(size) > total - body) return false;
            if (std::memcmp(head, "fmt ", 4) == 0 && size >= 16) {
                uint8_t fmt[16];
                if (!readExactly(*_in, fmt, sizeof fmt)) return false;
                format = le16(fmt);
                _channels = le16(fmt + 2);
                _sampleRate = int(le32(fmt + 4));
                bits = le16(fmt + 14);
            } else if (std::memcmp(head, "data", 4) == 0) {
                // Format 1 is plain PCM. If no "fmt " chunk came before the data, format is still
                // 0 and the file is refused.
                if (format != 1 || _channels < 1 || _channels > 2 || _sampleRate <= 0 ||
                    (bits != 8 && bits != 16))
                    return false;
                _bytesPerSample = bits / 8;
                // OpenAL refuses a buffer that ends inside a sample frame: a trailing part frame is dropped.
                _framesLeft = size / (size_t(_channels) * _bytesPerSample);
                _seconds = double(_framesLeft) / _sampleRate;
                // The stream now stands on the first sample, where read carries on.
                return true;
            }
            // Chunks are padded to an even length: a 5-byte body starting at 20 puts the next
            // header at 26. Seeking from body also passes whatever a longer "fmt " chunk holds
            // beyond its 16 bytes.
            if (!_in->seek(body + int64_t(size) + (size & 1), SEEK_SET)) return false;
        }
        return false;
    }

    std::optional<size_t> read(int16_t* out, size_t maxFrames) override {
        const size_t frames = std::min(maxFrames, _framesLeft);
        const size_t samples = frames * size_t(_channels);
        _raw.resize(samples * _bytesPerSample);
        // The header promised these bytes, so a short read counts as damage, not as the end.
        if (!readExactly(*_in, _raw.data(), _raw.size())) return std::nullopt;
        if (_bytesPerSample == 2) {
            for (size_t i = 0; i < samples; ++i) out[i] = int16_t(le16(&_raw[i * 2]));
        } else {
            // 8-bit WAV samples are unsigned with silence at 128: 0 becomes -32768, 128 becomes 0
            // and 255 becomes 32512.
            for (size_t i = 0; i < samples; ++i) out[i] = int16_t((int(_raw[i]) - 128) << 8);
        }
        _framesLeft -= frames;
        return frames;
    }

private:
    std::unique_ptr<ResourceStream> _in;
    size_t _bytesPerSample = 2;
    size_t _framesLeft = 0;
    std::vector<uint8_t> _raw;
};

// libvorbisfile reads through these straight from the resource stream.
size_t streamRead(void* dst, size_t size, size_t count, void* src) {
    if (size == 0) return 0;
    // As with fread, the result counts whole items, not bytes.
    return static_cast<ResourceStream*>(src)->read(dst, size * count) / size;
}
int streamSeek(void* src, ogg_int64_t offset, int whence) {
    return static_cast<ResourceStream*>(src)->seek(int64_t(offset), whence) ? 0 : -1;
}
long streamTell(void* src) { return long(static_cast<ResourceStream*>(src)->tell()); }

class OggStream : public PcmStream {
public:
    explicit OggStream(std::unique_ptr<ResourceStream> in) : _in(std::move(in)) {}
    ~OggStream() override {
        if (_open) ov_clear(&_vf);
    }
    OggStream(const OggStream&) = delete;
    OggStream& operator=(const OggStream&) = delete;

    bool readHeader() {
        // The close callback is null, so ov_clear leaves the resource stream to _in, its owner.
        const ov_callbacks callbacks{streamRead, streamSeek, nullptr, streamTell};
        if (ov_open_callbacks(_in.get(), &_vf, nullptr, 0, callbacks) != 0) return false;
        _open = true;
        const vorbis_info* info = ov_info(&_vf, -1);
        if (!info || info->channels < 1 || info->rate <= 0 || info->rate > INT32_MAX) return false;
        _streamChannels = info->channels;
        _rate = info->rate;
        // Output has at most two channels, while _streamChannels keeps the real count that read
        // needs to step through decoded frames.
        _channels = std::min(_streamChannels, 2);
        _sampleRate = int(info->rate);
        _seconds = std::max(0.0, ov_time_total(&_vf, -1));
        return true;
    }

    std::optional<size_t> read(int16_t* out, size_t maxFrames) override {
        const size_t frameBytes = sizeof(int16_t) * size_t(_streamChannels);
        // One call yields at most kPieceFrames frames, and ov_read may give fewer, so callers must
        // go by the returned count and keep reading until 0.
        _raw.resize(std::min(maxFrames, kPieceFrames) * frameBytes);
        if (_raw.empty()) return 0;
        int section = 0;
        // The arguments 0, 2, 1 ask for little-endian, two-byte, signed samples.
        const long got = ov_read(&_vf, _raw.data(), int(_raw.size()), 0, 2, 1, &section);
        if (got == 0) return 0;
        // A hole or a bad link means damaged pages: the rest is not trusted.
        if (got < 0) return std::nullopt;
        // _link starts at -1, so the first piece goes through this check too.
        if (section != _link) {
            // A chained stream must keep the first stream's layout, or the samples would be misread.
            const vorbis_info* now = ov_info(&_vf, section);
            if (!now || now->channels != _streamChannels || now->rate != _rate) return std::nullopt;
            _link = section;
        }
        if (size_t(got) % frameBytes != 0) return std::nullopt;
        const size_t frames = size_t(got) / frameBytes;
        // Extra channels are dropped, not mixed: with six, each 12-byte frame gives up its first 4
        // bytes.
        for (size_t f = 0; f < frames; ++f)
            std::memcpy(out + f * size_t(_channels), _raw.data() + f * frameBytes,
                        sizeof(int16_t) * size_t(_channels));
        return frames;
    }

private:
    static constexpr size_t kPieceFrames = 4096;
    std::unique_ptr<ResourceStream> _in;
    OggVorbis_File _vf{};
    bool _open = false;
    int _streamChannels = 0;
    long _rate = 0;
    int _link = -1;
    std::vector<char> _raw;
};

// Longer than any clip the game ships; a damaged header cannot make the decoder fill memory.
constexpr size_t kMaxSamples = size_t(48000) * 2 * 60 * 20;

}  // namespace

std::unique_ptr<PcmStream> PcmStream::open(std::unique_ptr<ResourceStream> in) {
    if (!in) return nullptr;
    uint8_t magic[12] = {};
    const size_t got = in->read(magic, sizeof magic);
    if (got == sizeof magic && std::memcmp(magic, "RIFF", 4) == 0 && std::memcmp(magic + 8, "WAVE", 4) == 0) {
        auto wav = std::make_unique<WavStream>(std::move(in));
        if (wav->readHeader()) return wav;
        return nullptr;
    }
    // The Vorbis library must read from the first page, so the bytes taken for the magic are
    // rewound.
    if (got >= 4 && std::memcmp(magic, "OggS", 4) == 0 && in->seek(0, SEEK_SET)) {
        auto ogg = std::make_unique<OggStream>(std::move(in));
        if (ogg->readHeader()) return ogg;
    }
    return nullptr;
}

std::optional<PcmClip> decodeAudio(const std::vector<uint8_t>& bytes) {
    auto stream = PcmStream::open(memoryStream(bytes));
    if (!stream) return std::nullopt;
    PcmClip clip;
    clip.channels = stream->channels();
    clip.sampleRate = stream->sampleRate();
    std::vector<int16_t> piece(4096 * size_t(clip.channels));
    while (true) {
        const auto frames = stream->read(piece.data(), 4096);
        // Damage anywhere discards the whole clip, including the pieces already decoded.
        if (!frames) return std::nullopt;
        if (*frames == 0) break;
        const size_t samples = *frames * size_t(clip.channels);
        // Tested before the insert, so the clip never grows past 115,200,000 samples, which is 20
        // minutes of 48 kHz stereo; a longer one is refused, not cut short.
        if (clip.samples.size() + samples > kMaxSamples) return std::nullopt;
        clip.samples.insert(clip.samples.end(), piece.begin(), piece.begin() + std::ptrdiff_t(samples));
    }
    return clip;
}

}  // namespace platform
