// soundgen: renders every effect, loop and music track of the game into assets/Audio.
//   soundgen [--out DIR] [--only effects|loops|music] [NAME...]
// The output depends on nothing but this source, so a rerun reproduces the committed files byte for byte.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "Catalog.h"
#include "Pcm.h"

using namespace snd;

namespace {

// Ogg stream serial numbers are normally random; fixed ones keep the files reproducible.
constexpr uint32_t kOggSerialBase = 0x52564D00;

double toDb(double v) { return v > 0 ? 20.0 * std::log10(v) : -200.0; }

bool produce(const SoundDef& d, const std::string& outDir, uint32_t serial) {
    Buffer b;
    try {
        b = d.render();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", d.name.c_str(), e.what());
        return false;
    }
    const double peakMax = dbToGain(-1.05);
    switch (d.kind) {
        case Kind::Effect: {
            // The music bus's DC blocker: an effect that leans off the centre line thuds when it starts.
            OnePole dc(18);
            for (double& v : b) v = dc.hp(v);
            fadeEnds(b, 0.0005, 0.008);
            levelTo(b, dbToGain(d.levelDb), true, peakMax);
            break;
        }
        case Kind::Loop:
            levelTo(b, dbToGain(d.levelDb), false, peakMax);
            break;
        case Kind::Music:
            fadeEnds(b, 0.003, 0.05);
            levelTo(b, dbToGain(d.levelDb), false, peakMax);
            break;
    }
    Pcm16 pcm = toPcm16(b);
    std::string path = outDir + "/" + d.name + (d.kind == Kind::Music ? ".ogg" : ".wav");
    bool ok = d.kind == Kind::Music ? writeOgg(path, pcm, serial) : writeWav(path, pcm);
    std::printf("%-20s %7.3f s  peak %6.1f dB  loudest50ms %6.1f dB  rms %6.1f dB%s\n", d.name.c_str(),
                static_cast<double>(pcm.size()) / kRate, toDb(peakLevel(b)), toDb(windowLevel(b)),
                toDb(rmsLevel(b)), ok ? "" : "  WRITE FAILED");
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    std::string outDir = std::string(RAILVANE_SOURCE_DIR) + "/assets/Audio";
    std::string only;
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i) {
        // An option with no value after it falls through to the '-' test below and ends in the
        // usage text.
        if (!std::strcmp(argv[i], "--out") && i + 1 < argc) {
            outDir = argv[++i];
        } else if (!std::strcmp(argv[i], "--only") && i + 1 < argc) {
            only = argv[++i];
        } else if (argv[i][0] == '-') {
            std::fprintf(stderr, "usage: soundgen [--out DIR] [--only effects|loops|music] [NAME...]\n");
            return 2;
        } else {
            names.push_back(argv[i]);
        }
    }

    std::vector<SoundDef> all;
    if (only.empty() || only == "effects")
        for (auto& d : effectDefs()) all.push_back(d);
    if (only.empty() || only == "loops")
        for (auto& d : loopDefs()) all.push_back(d);
    // Built even when --only leaves music out, because the serials come from positions in this
    // full list.
    std::vector<SoundDef> music = musicDefs();
    if (only.empty() || only == "music")
        for (auto& d : music) all.push_back(d);

    bool ok = true;
    int done = 0;
    for (const SoundDef& d : all) {
        bool wanted = names.empty();
        for (const auto& n : names) wanted = wanted || n == d.name;
        if (!wanted) continue;
        uint32_t serial = kOggSerialBase;
        // The third track gets base + 3 whether it is rendered alone or with the rest, so a
        // partial run writes the same serial as a full one.
        for (size_t m = 0; m < music.size(); ++m)
            if (music[m].name == d.name) serial += static_cast<uint32_t>(m + 1);
        // produce stands first so that && can't skip it after an earlier failure.
        ok = produce(d, outDir, serial) && ok;
        ++done;
    }
    // done counts failed attempts too, so zero means nothing was selected, as after a misspelt
    // name or an unknown --only word.
    if (done == 0) {
        std::fprintf(stderr, "soundgen: nothing matched\n");
        return 2;
    }
    return ok ? 0 : 1;
}
