// WAV and Ogg Vorbis decoding: any bytes decode to whole frames of a layout the mixer takes, or to nothing.
#include "FuzzWorld.h"
#include "platform/AudioDecode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto clip = platform::decodeAudio(std::vector<uint8_t>(data, data + size));
    if (!clip) return 0;
    if (clip->channels < 1 || clip->channels > 2 || clip->sampleRate <= 0) fuzz::fail("clip layout");
    if (clip->samples.size() % size_t(clip->channels) != 0) fuzz::fail("clip ends inside a frame");
    return 0;
}
