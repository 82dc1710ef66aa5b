#pragma once
// Finished sounds: level measurement, levelling, 16-bit conversion and file writing.
#include <cstdint>
#include <string>
#include <vector>

#include "Dsp.h"

namespace snd {

using Pcm16 = std::vector<int16_t>;

// Highest |sample| allowed in a file: -1 dBFS.
constexpr int kPeakLimit = 29204;

// RMS of the loudest 50 ms window (10 ms hop): the level of short sounds as the ear takes them.
double windowLevel(const Buffer& b);
double rmsLevel(const Buffer& b);
double peakLevel(const Buffer& b);

// Scales to the wanted RMS (windowed or whole), never letting the peak pass peakMax.
void levelTo(Buffer& b, double linearTarget, bool windowed, double peakMax);

// Short linear ramps at both ends so a one-shot starts and stops on silence.
void fadeEnds(Buffer& b, double fadeInSec, double fadeOutSec);

// Turns a render of (period + overlap) samples into a seamless loop of `period` samples by
// cross-fading its tail into its head with equal power (for uncorrelated noise beds).
Buffer loopCrossfade(const Buffer& x, int period, int overlap);

// Adds `src` into `dst` at `at`, wrapping around the end (for periodic events in loops).
void addWrapped(Buffer& dst, const Buffer& src, int at);
// Adds `src` into `dst` at `at`, growing nothing: samples past the end are dropped.
void addAt(Buffer& dst, const Buffer& src, int at, double gain = 1.0);

Pcm16 toPcm16(const Buffer& b);

bool writeWav(const std::string& path, const Pcm16& pcm);
bool writeOgg(const std::string& path, const Pcm16& pcm, uint32_t serial);

}  // namespace snd
