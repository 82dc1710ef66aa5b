/*
 * Turns the bytes of a sound resource into 16-bit PCM, trying WAV first and Ogg Vorbis second. The
 * WAV path walks the chunks itself, while the Vorbis path hands libvorbisfile a set of callbacks
 * over the same bytes in memory. Both check sizes before they read or store, and damaged input
 * gives an empty optional instead of a partial clip.
 */
#include "platform/AudioDecode.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <vorbis/vorbisfile.h>

namespace platform {

namespace {

// Built byte by byte, so neither host byte order nor alignment matters: 44 AC 00 00 gives 44100.
uint32_t le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

std::optional<PcmClip> decodeWav(const std::vector<uint8_t>& b) {
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return std::nullopt;
    int channels = 0, rate = 0, bits = 0, format = 0;
    size_t pos = 12;
    // Eight bytes hold a chunk's name and size, so fewer than that end the walk.
    while (pos + 8 <= b.size()) {
        const uint32_t size = le32(&b[pos + 4]);
        const size_t body = pos + 8;
        // Compared with what remains instead of adding size to body, because a huge size could
        // wrap the sum. The loop condition keeps body within the buffer, so the subtraction can't
        // go below zero.
        if (size > b.size() - body) return std::nullopt;
        // This chunk must come before the data: until it is read, format stays 0 and the data
        // branch refuses the file.
        if (std::memcmp(&b[pos], "fmt ", 4) == 0 && size >= 16) {
            format = le16(&b[body]);
            channels = le16(&b[body + 2]);
            rate = int(le32(&b[body + 4]));
            bits = le16(&b[body + 14]);
        } else if (std::memcmp(&b[pos], "data", 4) == 0) {
            if (format != 1 || channels < 1 || channels > 2 || rate <= 0 || (bits != 8 && bits != 16))
                return std::nullopt;
            PcmClip clip;
            clip.channels = channels;
            clip.sampleRate = rate;
            // OpenAL refuses a buffer that ends inside a sample frame: a trailing part frame is dropped.
            const size_t frameBytes = size_t(channels) * size_t(bits / 8);
            // For 16-bit stereo a frame is 4 bytes, so 10 bytes of data give 2 frames, or 4
            // samples, and the last 2 bytes are left out.
            const size_t count = size / frameBytes * size_t(channels);
            clip.samples.resize(count);
            if (bits == 16) {
                for (size_t i = 0; i < count; ++i) clip.samples[i] = int16_t(le16(&b[body + i * 2]));
            } else {
                // 8-bit WAV samples are unsigned with silence at 128: 0 becomes -32768, 128
                // becomes 0 and 255 becomes 32512.
                for (size_t i = 0; i < count; ++i) clip.samples[i] = int16_t((int(b[body + i]) - 128) << 8);
            }
            return clip;
        }
        // Chunks are padded to an even length, so one of 5 bytes is followed by the next after 6.
        pos = body + size + (size & 1);
    }
    return std::nullopt;
}

// libvorbisfile reads through these callbacks straight from the resource bytes.
struct MemoryReader {
    // Borrowed, so the bytes must outlive the decoder that reads them.
    const std::vector<uint8_t>* bytes;
    size_t pos = 0;
};

// Follows fread: only whole items are copied and counted, and 0 signals the end.
size_t memRead(void* dst, size_t size, size_t count, void* src) {
    auto* r = static_cast<MemoryReader*>(src);
    if (size == 0 || r->pos >= r->bytes->size()) return 0;
    const size_t items = std::min(count, (r->bytes->size() - r->pos) / size);
    std::memcpy(dst, r->bytes->data() + r->pos, items * size);
    r->pos += items * size;
    return items;
}

int memSeek(void* src, ogg_int64_t offset, int whence) {
    auto* r = static_cast<MemoryReader*>(src);
    const auto size = ogg_int64_t(r->bytes->size());
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR) base = ogg_int64_t(r->pos);
    else if (whence == SEEK_END) base = size;
    else if (whence != SEEK_SET) return -1;
    // Bounding the offset first keeps the addition below from overflowing. Landing exactly on the
    // end is allowed.
    if (offset > size || offset < -size) return -1;
    const ogg_int64_t to = base + offset;
    if (to < 0 || to > size) return -1;
    r->pos = size_t(to);
    return 0;
}

long memTell(void* src) { return long(static_cast<MemoryReader*>(src)->pos); }

// Longer than any clip the game ships; a damaged header cannot make the decoder fill memory.
constexpr size_t kMaxOggSamples = size_t(48000) * 2 * 60 * 20;

std::optional<PcmClip> decodeVorbis(OggVorbis_File& vf) {
    const vorbis_info* info = ov_info(&vf, -1);
    if (!info || info->channels < 1 || info->rate <= 0 || info->rate > INT32_MAX) return std::nullopt;
    const int channels = info->channels;
    PcmClip clip;
    // With more than two channels, the first two of each frame are kept and the rest skipped,
    // without mixing.
    clip.channels = std::min(channels, 2);
    clip.sampleRate = int(info->rate);
    std::vector<char> buf(4096 * sizeof(int16_t));
    // No section has this number, so the first block is checked too.
    int link = -1;
    while (true) {
        int section = 0;
        // Asks for little-endian, 2-byte, signed samples, the layout the copy below expects.
        const long got = ov_read(&vf, buf.data(), int(buf.size()), 0, 2, 1, &section);
        if (got == 0) break;
        // A hole or a bad link means damaged pages: the clip is not trusted.
        if (got < 0) return std::nullopt;
        if (section != link) {
            // A chained stream must keep the first stream's layout, or the samples would be misread.
            const vorbis_info* now = ov_info(&vf, section);
            if (!now || now->channels != channels || now->rate != info->rate) return std::nullopt;
            link = section;
        }
        const size_t frameBytes = sizeof(int16_t) * size_t(channels);
        if (size_t(got) % frameBytes != 0) return std::nullopt;
        const size_t frames = size_t(got) / frameBytes;
        if (clip.samples.size() + frames * size_t(clip.channels) > kMaxOggSamples) return std::nullopt;
        for (size_t f = 0; f < frames; ++f)
            for (int c = 0; c < clip.channels; ++c) {
                int16_t v;
                std::memcpy(&v, buf.data() + f * frameBytes + size_t(c) * sizeof(int16_t), sizeof v);
                clip.samples.push_back(v);
            }
    }
    return clip;
}

std::optional<PcmClip> decodeOgg(const std::vector<uint8_t>& b) {
    if (b.size() < 4 || std::memcmp(b.data(), "OggS", 4) != 0) return std::nullopt;
    MemoryReader reader{&b};
    // The null entry is the close callback: the reader owns nothing that needs closing.
    const ov_callbacks callbacks{memRead, memSeek, nullptr, memTell};
    OggVorbis_File vf;
    if (ov_open_callbacks(&reader, &vf, nullptr, 0, callbacks) != 0) return std::nullopt;
    // Decoding is a separate function so that ov_clear runs after whichever return it takes.
    auto clip = decodeVorbis(vf);
    ov_clear(&vf);
    return clip;
}

}  // namespace

std::optional<PcmClip> decodeAudio(const std::vector<uint8_t>& bytes) {
    // A damaged WAV also falls through, and is then refused for lacking the Ogg signature.
    if (auto w = decodeWav(bytes)) return w;
    return decodeOgg(bytes);
}

}  // namespace platform
