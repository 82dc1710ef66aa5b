/*
 * Measures and scales sample buffers, splices them into loops or mixes, and turns them into 16-bit
 * mono WAV or Ogg Vorbis files. A finished buffer is measured and multiplied by one gain, toPcm16
 * rounds it, and a writer builds the whole file in memory before writeAll puts it on disk. Fades
 * belong before levelTo, since they change the level it measures. The functions share no state,
 * and the writers report failure by returning false.
 */
#include "Pcm.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace snd {

double windowLevel(const Buffer& b) {
    const int win = kRate / 20, hop = kRate / 100;
    if (b.empty()) return 0;
    if (static_cast<int>(b.size()) <= win) return rmsLevel(b);
    double best = 0;
    // Every window has the same length, so the largest sum of squares also has the largest RMS and
    // one root at the end is enough.
    for (size_t start = 0; start + win <= b.size(); start += hop) {
        double s = 0;
        for (int i = 0; i < win; ++i) s += b[start + i] * b[start + i];
        if (s > best) best = s;
    }
    return std::sqrt(best / win);
}

double rmsLevel(const Buffer& b) {
    if (b.empty()) return 0;
    double s = 0;
    for (double v : b) s += v * v;
    return std::sqrt(s / static_cast<double>(b.size()));
}

double peakLevel(const Buffer& b) {
    double p = 0;
    for (double v : b) p = absd(v) > p ? absd(v) : p;
    return p;
}

void levelTo(Buffer& b, double linearTarget, bool windowed, double peakMax) {
    double now = windowed ? windowLevel(b) : rmsLevel(b);
    double peak = peakLevel(b);
    // Silence has no level to scale from: the gain would be infinite and turn the zeros into NaN.
    if (now <= 0 || peak <= 0) return;
    double g = linearTarget / now;
    // The peak limit wins over the target. With level 0.1, peak 0.4, target 0.5 and limit 0.8, the
    // gain drops from 5 to 2 and the level ends at 0.2.
    if (peak * g > peakMax) g = peakMax / peak;
    for (double& v : b) v *= g;
}

void fadeEnds(Buffer& b, double fadeInSec, double fadeOutSec) {
    int n = static_cast<int>(b.size());
    int fi = secs(fadeInSec), fo = secs(fadeOutSec);
    // A ramp of zero samples skips its loop, so nothing divides by zero. In a buffer shorter than
    // both ramps together they overlap and their gains multiply.
    for (int i = 0; i < fi && i < n; ++i) b[i] *= static_cast<double>(i) / fi;
    for (int i = 0; i < fo && i < n; ++i) b[n - 1 - i] *= static_cast<double>(i) / fo;
}

// The result ends on x[period - 1] and starts on x[period], its natural successor, so the wrap has
// no jump. The squared gains add up to 1: a quarter of the way in they are 0.5 and 0.866. x must
// hold period + overlap samples, and overlap must not exceed period.
Buffer loopCrossfade(const Buffer& x, int period, int overlap) {
    Buffer y(x.begin(), x.begin() + period);
    for (int i = 0; i < overlap; ++i) {
        double w = static_cast<double>(i) / overlap;
        y[i] = x[i] * std::sqrt(w) + x[period + i] * std::sqrt(1.0 - w);
    }
    return y;
}

void addWrapped(Buffer& dst, const Buffer& src, int at) {
    const int n = static_cast<int>(dst.size());
    for (size_t i = 0; i < src.size(); ++i) {
        // The remainder keeps the sign of its left side: -3 % 10 is -3, which becomes 7. dst must
        // not be empty.
        int k = (at + static_cast<int>(i)) % n;
        if (k < 0) k += n;
        dst[k] += src[i];
    }
}

void addAt(Buffer& dst, const Buffer& src, int at, double gain) {
    for (size_t i = 0; i < src.size(); ++i) {
        long k = at + static_cast<long>(i);
        if (k >= 0 && k < static_cast<long>(dst.size())) dst[k] += gain * src[i];
    }
}

Pcm16 toPcm16(const Buffer& b) {
    Pcm16 out(b.size());
    for (size_t i = 0; i < b.size(); ++i) {
        // 0.5 becomes 16384, while 1.0 is held at 29204, which also keeps the cast within 16 bits.
        double v = clampd(b[i] * 32768.0, -kPeakLimit, kPeakLimit);
        out[i] = static_cast<int16_t>(v < 0 ? -flr(-v + 0.5) : flr(v + 0.5));
    }
    return out;
}

namespace {

void put16(std::vector<uint8_t>& o, uint32_t v) {
    o.push_back(v & 0xff);
    o.push_back((v >> 8) & 0xff);
}
void put32(std::vector<uint8_t>& o, uint32_t v) {
    put16(o, v & 0xffff);
    put16(o, v >> 16);
}
void putTag(std::vector<uint8_t>& o, const char* t) { o.insert(o.end(), t, t + 4); }

bool writeAll(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closing writes out the last buffered bytes and can fail too. It stands first so that the
    // file is closed even after a short write.
    return std::fclose(f) == 0 && ok;
}

}  // namespace

bool writeWav(const std::string& path, const Pcm16& pcm) {
    std::vector<uint8_t> o;
    uint32_t dataBytes = static_cast<uint32_t>(pcm.size() * 2);
    putTag(o, "RIFF");
    // Counts what follows this field: 4 bytes for WAVE, 24 for the fmt chunk, 8 for the data
    // header, then the samples. Three samples give 42.
    put32(o, 36 + dataBytes);
    putTag(o, "WAVE");
    putTag(o, "fmt ");
    put32(o, 16);
    put16(o, 1);  // PCM
    put16(o, 1);  // mono
    put32(o, kRate);
    put32(o, kRate * 2);
    put16(o, 2);
    put16(o, 16);
    putTag(o, "data");
    put32(o, dataBytes);
    for (int16_t s : pcm) put16(o, static_cast<uint16_t>(s));
    return writeAll(path, o);
}

bool writeOgg(const std::string& path, const Pcm16& pcm, uint32_t serial) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, kRate, 0.4f) != 0) {
        vorbis_info_clear(&vi);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, static_cast<int>(serial));

    std::vector<uint8_t> out;
    // A page points into memory the stream reuses, so its bytes are copied before the next page is
    // asked for.
    auto takePage = [&](const ogg_page& og) {
        out.insert(out.end(), og.header, og.header + og.header_len);
        out.insert(out.end(), og.body, og.body + og.body_len);
    };

    ogg_packet hdr, hdrComm, hdrCode;
    vorbis_analysis_headerout(&vd, &vc, &hdr, &hdrComm, &hdrCode);
    ogg_stream_packetin(&os, &hdr);
    ogg_stream_packetin(&os, &hdrComm);
    ogg_stream_packetin(&os, &hdrCode);
    // Flushing here makes the first audio packet start a page of its own, as Vorbis in Ogg
    // requires.
    ogg_page og;
    while (ogg_stream_flush(&os, &og) != 0) takePage(og);

    const size_t chunk = 4096;
    size_t pos = 0;
    bool eos = false;
    while (!eos) {
        size_t n = pcm.size() - pos < chunk ? pcm.size() - pos : chunk;
        if (n == 0) {
            // Zero samples tells the encoder that the input is over, so the last packet carries
            // the end-of-stream mark. Empty pcm comes here on the first round.
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i) buf[0][i] = static_cast<float>(pcm[pos + i]) / 32768.0f;
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            pos += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op) == 1) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og) != 0) {
                    takePage(og);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
        if (n == 0 && !eos) {
            // Everything is analysed; flush whatever the stream still holds.
            while (ogg_stream_flush(&os, &og) != 0) takePage(og);
            eos = true;
        }
    }

    // The block leans on vd and vd on vi, so they are cleared in that order.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return writeAll(path, out);
}

}  // namespace snd
