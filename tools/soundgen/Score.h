#pragma once
// The written form of a music track. Time is counted in steps of a sixteenth note.
//
// Melody:  tokens "NOTE[:steps]" or "r[:steps]"; NOTE is a letter, an optional # or b and an octave
//          ("C5", "F#4", "Bb3"); steps default to 2 (an eighth).
// Chords:  tokens "NAME[:steps]", steps default to 16 (a bar); NAME is a root and a quality:
//          "" major, m, 7, maj7, m7, sus2, sus4, dim, 6, add9.
// Bass:    tokens "DEGREE[:steps]" or "r[:steps]", cycled over the part; 1, 3, 5 and 7 are the chord's
//          tones, 8 the root an octave up.
// Drums:   per bar, 16 characters per lane, 'x' a hit ('o' an open hat in the hat lane); a part lists
//          one pattern name per bar, cycled; "-" for silence.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace snd {

enum class ArpMode { None, Fast, Broken, Pad, Strike };

struct DrumBar {
    std::string kick, snare, hat, crash;
};

struct Part {
    Part(std::string c, std::string l, std::string d, ArpMode a, std::string b = "", bool h = false)
        : chords(std::move(c)),
          lead(std::move(l)),
          drums(std::move(d)),
          arp(a),
          bass(std::move(b)),
          harmony(h) {}
    std::string chords;
    std::string lead;
    std::string drums = "-";
    ArpMode arp = ArpMode::Fast;
    std::string bass;      // empty: the track's own bass line
    bool harmony = false;  // a second voice follows the lead on the chord tone a third or so below
};

struct LeadVoice {
    double duty = 0.25;
    double level = 0.30;
    double vibratoDepth = 0.12;  // semitones
    double attack = 0.004, decay = 0.12, sustain = 0.7, release = 0.07;
    double echoSteps = 0, echoFeedback = 0, echoMix = 0;
    double toneHz = 0;  // low-pass on the lead for a softer voice; 0 leaves it bright
};

struct Track {
    std::string name;
    double bpm = 120;
    double swing = 0;  // delay of every off-beat eighth, as a fraction of an eighth (1/3 is a triplet feel)
    uint64_t seed = 1;
    LeadVoice lead;
    double harmonyLevel = 0.13;
    double bassLevel = 0.36;
    double arpLevel = 0.11;
    double arpDuty = 0.125;
    int arpOctave = 5;  // octave of the chord voicing
    double drumLevel = 1.0;
    double toneHz = 11000;  // gentle low-pass on the whole mix, like a console's output stage
    std::string bass;       // default bass line
    std::map<std::string, DrumBar> drums;
    std::map<std::string, Part> parts;
    std::vector<std::string> order;
    double tailSec = 0.8;  // room for the last notes to ring out
};

}  // namespace snd
