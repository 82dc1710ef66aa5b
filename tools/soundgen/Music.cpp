// The chip band: reads a Track (Score.h) and plays it with pulse, triangle and noise voices.
#include <stdexcept>

#include "Catalog.h"
#include "Pcm.h"
#include "Score.h"
#include "Voices.h"

namespace snd {

std::vector<Track> allTracks();

namespace {

// The text is what stands before the colon; steps counts sixteenth notes, the unit that at() turns
// into samples.
struct Token {
    std::string text;
    int steps;
};

// Splits a score line at spaces, newlines and '|', so a bar line is a plain separator and bar
// lengths are not checked here. With defSteps 2, "C4:6 r | E4" gives {C4, 6}, {r, 2}, {E4, 2}. An
// empty line gives no tokens, and a suffix that is not a number makes stoi throw.
std::vector<Token> tokens(const std::string& s, int defSteps) {
    std::vector<Token> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\n' || s[i] == '|')) ++i;
        // Trailing separators leave i at the end; without this exit an empty token would be
        // pushed.
        if (i >= s.size()) break;
        size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '\n' && s[j] != '|') ++j;
        std::string t = s.substr(i, j - i);
        int steps = defSteps;
        size_t colon = t.find(':');
        if (colon != std::string::npos) {
            steps = std::stoi(t.substr(colon + 1));
            t = t.substr(0, colon);
        }
        out.push_back({t, steps});
        i = j;
    }
    return out;
}

// Semitones above C for a natural note. Case matters: any other character throws, so callers must
// filter out the rest mark "r" first.
int pitchClass(char letter) {
    switch (letter) {
        case 'C':
            return 0;
        case 'D':
            return 2;
        case 'E':
            return 4;
        case 'F':
            return 5;
        case 'G':
            return 7;
        case 'A':
            return 9;
        case 'B':
            return 11;
    }
    throw std::runtime_error(std::string("bad note letter ") + letter);
}

// "F#4" -> MIDI number (C4 = 60).
int parseNote(const std::string& t) {
    // at() throws on empty text, which a token such as ":4" produces.
    int pc = pitchClass(t.at(0));
    size_t k = 1;
    if (k < t.size() && t[k] == '#') {
        ++pc;
        ++k;
    } else if (k < t.size() && t[k] == 'b') {
        --pc;
        ++k;
    }
    // The accidental is added after the octave, so it can cross the octave line: "Cb4" gives 12 *
    // 5 - 1 = 59, the same pitch as B3.
    return 12 * (std::stoi(t.substr(k)) + 1) + pc;
}

// The tones are semitones above the root, and their order matters: renderBass takes index 1 as the
// third, 2 as the fifth and 3, if present, as the seventh.
struct Chord {
    int start = 0, steps = 16;
    int root = 0;  // pitch class
    std::vector<int> tones;
};

Chord parseChord(const std::string& t) {
    Chord c;
    c.root = pitchClass(t.at(0));
    size_t k = 1;
    if (k < t.size() && t[k] == '#') {
        ++c.root;
        ++k;
    } else if (k < t.size() && t[k] == 'b') {
        --c.root;
        ++k;
    }
    // Folds the root back into 0..11 after an accidental: "Cb" gives -1 and becomes 11, "B#" gives
    // 12 and becomes 0. voicing() compares the root with 6 and needs this range.
    c.root = (c.root + 12) % 12;
    std::string q = t.substr(k);
    if (q.empty())
        c.tones = {0, 4, 7};
    else if (q == "m")
        c.tones = {0, 3, 7};
    else if (q == "7")
        c.tones = {0, 4, 7, 10};
    else if (q == "maj7")
        c.tones = {0, 4, 7, 11};
    else if (q == "m7")
        c.tones = {0, 3, 7, 10};
    else if (q == "sus2")
        c.tones = {0, 2, 7};
    else if (q == "sus4")
        c.tones = {0, 5, 7};
    else if (q == "dim")
        c.tones = {0, 3, 6};
    else if (q == "6")
        c.tones = {0, 4, 7, 9};
    else if (q == "add9")
        c.tones = {0, 4, 7, 14};
    else
        throw std::runtime_error("bad chord " + t);
    return c;
}

// Attack, decay and release are in seconds, and sustain is a fraction of the peak. Decay is a time
// constant, not the time taken to reach sustain.
struct Env {
    double attack, decay, sustain, release;
};

// Attack-decay-sustain-release envelope stepped once per sample (no math calls in the loop).
class EnvRunner {
public:
    // The + 1 on attack and release keeps both divisors in next() above zero. Multiplying by _mul
    // once per sample shrinks the distance to sustain to about 37 % every e.decay seconds: with
    // sustain 0.7 and decay 0.1 the level is near 0.81 after 0.1 s.
    EnvRunner(const Env& e, double gateSec)
        : _e(e),
          _attN(static_cast<long>(e.attack * kRate) + 1),
          _gateN(static_cast<long>(gateSec * kRate)),
          _relN(static_cast<long>(e.release * kRate) + 1),
          _mul(expr(-1.0 / (e.decay * kRate))) {}
    long length() const { return _gateN + _relN; }
    // Each call advances the state by one sample, so call it exactly once per output sample and in
    // order. After length() calls it returns 0.
    double next() {
        double v;
        if (_i < _gateN) {
            if (_i < _attN) {
                v = static_cast<double>(_i) / _attN;
            } else {
                v = _e.sustain + (1.0 - _e.sustain) * _dec;
                _dec *= _mul;
            }
            // The release fades from the last level reached, so a gate that ends during the attack
            // does not jump. A gate of zero or less never sets this, and the note stays silent.
            _held = v;
        } else {
            long r = _i - _gateN;
            v = r >= _relN ? 0.0 : _held * (1.0 - static_cast<double>(r) / _relN);
        }
        ++_i;
        return v;
    }

private:
    Env _e;
    long _attN, _gateN, _relN;
    double _mul, _dec = 1.0, _held = 0.0;
    long _i = 0;
};

enum class Osc { Pulse, Triangle };

struct NoteSpec {
    Osc osc = Osc::Pulse;
    double duty = 0.5;
    Env env{0.004, 0.1, 0.7, 0.06};
    double vibDepth = 0, vibDelay = 0.12, vibHz = 5.5;
    double level = 1.0;
};

// Mixes one note into the bus by adding, so overlapping notes and release tails sum. The note
// lasts the gate plus the release and may run on under the next one.
void playNote(Buffer& bus, long start, double gateSec, double midi, const NoteSpec& s) {
    const double hz = noteHz(midi);
    EnvRunner env(s.env, gateSec);
    const long len = env.length();
    const long vibStart = static_cast<long>(s.vibDelay * kRate);
    // Sine and cosine are computed once here; the loop then rotates the phasor by this fixed angle
    // per sample instead of calling them each time.
    const double vw = kTwoPi * s.vibHz / kRate, vc = cosr(vw), vs = sinr(vw);
    double vre = 1.0, vim = 0.0;  // vibrato phasor
    double phase = 0;
    double* out = bus.data();
    const long size = static_cast<long>(bus.size());
    for (long i = 0; i < len; ++i) {
        long k = start + i;
        double e = env.next();
        double f = hz;
        if (s.vibDepth > 0 && i > vibStart) {
            // Vibrato fades in over 0.2 s once the delay has passed. The phasor starts turning
            // only then, with vim at 0, so the pitch leaves the plain note smoothly.
            double ramp = clampd(static_cast<double>(i - vibStart) / (0.2 * kRate), 0.0, 1.0);
            f *= 1.0 + 0.0578 * s.vibDepth * ramp * vim;  // one semitone is about 5.78 %
            double nre = vre * vc - vim * vs;
            vim = vre * vs + vim * vc;
            vre = nre;
        }
        double dt = f / kRate;
        // Samples outside the bus are dropped, while envelope and phase still advance, so a note
        // cut by the edge keeps its shape.
        if (k >= 0 && k < size) {
            double v = s.osc == Osc::Pulse ? pulseAt(phase, dt, s.duty) : steppedTriangle(phase);
            out[k] += s.level * v * e;
        }
        // Phase is accumulated rather than computed from i, so a changing frequency bends the wave
        // without a break.
        phase = wrap01(phase + dt);
    }
}

struct Kit {
    Buffer kick, snare, hat, openHat, crash;
};

// All the noise comes from one generator, so a seed always gives the same kit. Changing the order,
// length or hold of one noise drum also changes the ones made after it.
Kit makeKit(uint64_t seed) {
    Rng rng(seed);
    Kit k;
    ToneSpec kick;
    kick.wave = Wave::Triangle;
    kick.f0 = 170;
    kick.f1 = 42;
    kick.dur = 0.2;
    kick.attack = 0.001;
    kick.tau = 0.06;
    k.kick = tone(kick);
    // Console-style noise: sample-and-hold random levels give the grainy chip snare.
    auto chipNoise = [&](double dur, int hold, double tau, double hpHz) {
        Buffer b(secs(dur), 0.0);
        OnePole hp(hpHz);
        double v = 0;
        for (size_t i = 0; i < b.size(); ++i) {
            // A new random level is drawn every `hold` samples: 1 is full-rate noise, while 3
            // repeats each level three times and sounds coarser.
            if (i % hold == 0) v = rng.bipolar();
            double t = static_cast<double>(i) / kRate;
            b[i] = hp.hp(v) * percEnv(t, 0.001, tau);
        }
        return b;
    };
    k.snare = chipNoise(0.22, 3, 0.055, 900);
    ToneSpec body;
    body.wave = Wave::Triangle;
    body.f0 = 240;
    body.f1 = 160;
    body.dur = 0.1;
    body.attack = 0.001;
    body.tau = 0.03;
    addAt(k.snare, tone(body), 0, 0.6);
    k.hat = chipNoise(0.05, 1, 0.012, 7000);
    k.openHat = chipNoise(0.25, 1, 0.07, 6500);
    k.crash = chipNoise(1.6, 2, 0.45, 3500);
    return k;
}

// Renders a whole track in one go: every voice has its own bus, so filter and echo can treat the
// lead alone before the buses are mixed. It keeps a reference to the track, which must outlive it.
class Renderer {
public:
    explicit Renderer(const Track& t) : _t(t), _kit(makeKit(t.seed)) {
        // Four steps make a beat: at 120 bpm a step lasts 0.125 s. The value stays fractional, and
        // at() rounds only final positions.
        _stepSamples = kRate * 60.0 / t.bpm / 4.0;
    }

    Buffer render() {
        int total = 0;
        for (const auto& name : _t.order) total += partSteps(part(name));
        // The tail leaves room for releases, crashes and echoes after the last step; what runs
        // past it is cut.
        long length = at(total) + secs(_t.tailSec);
        _lead.assign(length, 0.0);
        _harm.assign(length, 0.0);
        _bass.assign(length, 0.0);
        _arp.assign(length, 0.0);
        _drum.assign(length, 0.0);
        int offset = 0;
        for (const auto& name : _t.order) {
            const Part& p = part(name);
            renderPart(p, offset);
            offset += partSteps(p);
        }
        // Two one-pole filters in series give a steeper cut than one. This runs before the echo,
        // so the repeats carry the filtered sound.
        if (_t.lead.toneHz > 0) {
            OnePole a(_t.lead.toneHz), b(_t.lead.toneHz);
            for (double& v : _lead) v = b.lp(a.lp(v));
        }
        applyEcho();
        Buffer mix(length, 0.0);
        OnePole dc(18), tone(_t.toneHz);
        for (long i = 0; i < length; ++i) {
            double v = _t.lead.level * _lead[i] + _t.harmonyLevel * _harm[i] + _t.bassLevel * _bass[i] +
                       _t.arpLevel * _arp[i] + _t.drumLevel * _drum[i];
            mix[i] = tone.lp(dc.hp(v));
        }
        return mix;
    }

private:
    const Part& part(const std::string& name) const {
        auto it = _t.parts.find(name);
        if (it == _t.parts.end()) throw std::runtime_error(_t.name + ": no part " + name);
        return it->second;
    }

    // The closing part is the one that strikes its chord and lets it ring.
    static bool ending(const Part& p) { return p.arp == ArpMode::Strike; }

    // The chord line alone sets the length of a part; melody, bass and drums are checked against
    // it or fitted to it.
    static int partSteps(const Part& p) {
        int n = 0;
        for (const auto& tk : tokens(p.chords, 16)) n += tk.steps;
        return n;
    }

    // Sample index of a step. Swing delays every off-beat eighth and stretches the sixteenths around it.
    long at(double step) const {
        // With swing 0.1, d is 0.2 and steps 0, 1, 2, 3, 4 land at 0, 1.1, 2.2, 3.1, 4, so beats
        // stay in place. Rounding the absolute position keeps errors from adding up over the song.
        double beat = flr(step / 4.0) * 4.0, p = step - beat;
        double d = 2.0 * _t.swing;
        double warped = p < 2.0 ? p * (2.0 + d) / 2.0 : (2.0 + d) + (p - 2.0) * (2.0 - d) / 2.0;
        return static_cast<long>(flr((beat + warped) * _stepSamples + 0.5));
    }
    // Plain length without swing: onsets come from at(), gate lengths from here.
    double stepSec(double steps) const { return steps * _stepSamples / kRate; }

    // Chord starts are counted from the beginning of the song, as are the steps passed to
    // chordAt() and at().
    std::vector<Chord> chordsOf(const Part& p, int offset) const {
        std::vector<Chord> out;
        int s = offset;
        for (const auto& tk : tokens(p.chords, 16)) {
            Chord c = parseChord(tk.text);
            c.start = s;
            c.steps = tk.steps;
            s += tk.steps;
            out.push_back(c);
        }
        return out;
    }

    static const Chord& chordAt(const std::vector<Chord>& cs, int step) {
        for (const auto& c : cs)
            if (step >= c.start && step < c.start + c.steps) return c;
        return cs.back();
    }

    void renderPart(const Part& p, int offset) {
        const int steps = partSteps(p);
        const auto chords = chordsOf(p, offset);

        if (!p.lead.empty()) {
            int s = offset;
            NoteSpec ls;
            ls.duty = _t.lead.duty;
            ls.env = {_t.lead.attack, _t.lead.decay, _t.lead.sustain, _t.lead.release};
            ls.vibDepth = _t.lead.vibratoDepth;
            // In the closing part the last notes fade on their own instead of being held and cut.
            if (ending(p)) ls.env = {_t.lead.attack, 0.7, 0.0, 0.3};
            NoteSpec hs = ls;
            hs.duty = 0.5;
            hs.vibDepth = 0;
            for (const auto& tk : tokens(p.lead, 2)) {
                if (tk.text != "r") {
                    int midi = parseNote(tk.text);
                    // The release begins 12 ms before the note's nominal end, which sets repeated
                    // notes apart.
                    double gate = stepSec(tk.steps) - 0.012;
                    playNote(_lead, at(s), gate, midi, ls);
                    // The harmony follows the chord sounding at the note's start, even if the
                    // chord changes while it is held.
                    if (p.harmony) playNote(_harm, at(s), gate, harmonyBelow(chordAt(chords, s), midi), hs);
                }
                s += tk.steps;
            }
            // A miscounted melody stops the render here instead of shifting against the chords.
            if (s - offset != steps)
                throw std::runtime_error(_t.name + ": melody has " + std::to_string(s - offset) +
                                         " steps, part " + std::to_string(steps));
        }

        renderBass(p, chords, offset, steps);
        for (const auto& c : chords) renderArp(p.arp, c);
        renderDrums(p, offset, steps);
    }

    static int harmonyBelow(const Chord& c, int midi) {
        // Searches downward from a minor third to nine semitones below for a chord tone. Over C
        // major, E4 (64) tries 61, which is no chord tone, then returns 60. Tones are reduced
        // modulo 12 so that the ninth of add9, 14, matches as 2.
        for (int m = midi - 3; m > midi - 10; --m) {
            int rel = ((m - c.root) % 12 + 12) % 12;
            for (int tn : c.tones)
                if (tn % 12 == rel) return m;
        }
        return midi - 5;
    }

    void renderBass(const Part& p, const std::vector<Chord>& chords, int offset, int steps) {
        // An empty line falls back to the track's pattern, while "-" silences the bass for this
        // part.
        const std::string& line = p.bass.empty() ? _t.bass : p.bass;
        if (line.empty() || line == "-") return;
        auto pattern = tokens(line, 2);
        NoteSpec bs;
        bs.osc = Osc::Triangle;
        bs.env = ending(p) ? Env{0.003, 0.9, 0.0, 0.4} : Env{0.003, 0.2, 0.8, 0.03};
        int s = offset;
        size_t k = 0;
        // The pattern repeats until the part is full and starts afresh in each part. The last note
        // is shortened to end with the part.
        while (s < offset + steps) {
            const Token& tk = pattern[k % pattern.size()];
            ++k;
            int len = tk.steps < offset + steps - s ? tk.steps : offset + steps - s;
            if (tk.text != "r") {
                const Chord& c = chordAt(chords, s);
                int root = 33 + ((c.root - 9) % 12 + 12) % 12;  // A1 .. G#2
                int deg = std::stoi(tk.text);
                int note = root;
                if (deg == 3)
                    note += c.tones[1];
                else if (deg == 5)
                    note += c.tones[2];
                else if (deg == 7)
                    note += c.tones.size() > 3 ? c.tones[3] : 12;
                else if (deg == 8)
                    note += 12;
                playNote(_bass, at(s), stepSec(len) * 0.88, note, bs);
            }
            s += len;
        }
    }

    std::vector<int> voicing(const Chord& c) const {
        std::vector<int> v;
        int base = 12 * (_t.arpOctave + 1) + c.root;
        // Roots from G upward drop an octave: with arpOctave 4, F# starts at 66 but G at 55.
        if (c.root > 6) base -= 12;  // keep every chord around the same register
        for (int tn : c.tones) v.push_back(base + tn);
        return v;
    }

    void renderArp(ArpMode mode, const Chord& c) {
        const auto v = voicing(c);
        const int n = static_cast<int>(v.size());
        switch (mode) {
            case ArpMode::None:
                return;
            case ArpMode::Fast: {
                // One chord tone per 1/50 s, the console way of playing a chord on one voice; each step
                // plucks the envelope again.
                const Env env{0.002, 0.07, 0.35, 0.004};
                const long tick = kRate / 50;
                std::vector<double> dts;
                for (int m : v) dts.push_back(noteHz(m) / kRate);
                double phase = 0;
                const long chordStart = at(c.start);
                for (int st = 0; st < c.steps; ++st) {
                    long from = at(c.start + st), to = at(c.start + st + 1);
                    // The gate ends 4 ms early and the release takes about 4 ms, so the level is
                    // close to zero when the next step plucks again.
                    EnvRunner er(env, static_cast<double>(to - from) / kRate - 0.004);
                    for (long k = from; k < to && k < static_cast<long>(_arp.size()); ++k) {
                        long rel = k - chordStart;
                        // Counted from the chord's start, so the tone cycle runs on across steps.
                        // The phase also carries over from tone to tone, which avoids clicks.
                        int idx = static_cast<int>((rel / tick) % n);
                        double dt = dts[idx];
                        _arp[k] += pulseAt(phase, dt, _t.arpDuty) * er.next();
                        phase = wrap01(phase + dt);
                    }
                }
                return;
            }
            case ArpMode::Broken: {
                NoteSpec s;
                s.duty = _t.arpDuty;
                s.env = {0.002, 0.09, 0.3, 0.04};
                // Up and down without repeating the ends: three tones give a cycle of 4 and the
                // order 0, 1, 2, 1; four tones give 0, 1, 2, 3, 2, 1.
                const int cycle = 2 * n - 2;
                for (int st = 0; st < c.steps; ++st) {
                    int i = st % cycle;
                    int idx = i < n ? i : cycle - i;
                    playNote(_arp, at(c.start + st), stepSec(1) * 0.9, v[idx], s);
                }
                return;
            }
            case ArpMode::Pad: {
                NoteSpec s;
                s.duty = 0.5;
                s.env = {0.06, 0.4, 0.6, 0.18};
                s.level = 0.45;
                for (int m : v) playNote(_arp, at(c.start), stepSec(c.steps) - 0.02, m, s);
                return;
            }
            case ArpMode::Strike: {
                NoteSpec s;
                s.duty = 0.5;
                s.env = {0.004, 0.9, 0.0, 0.4};
                s.level = 0.55;
                for (int m : v) playNote(_arp, at(c.start), stepSec(c.steps), m, s);
                return;
            }
        }
    }

    void renderDrums(const Part& p, int offset, int steps) {
        if (p.drums.empty() || p.drums == "-") return;
        auto names = tokens(p.drums, 16);
        for (int bar = 0; bar * 16 < steps; ++bar) {
            // Bar names repeat when the part is longer than the list. A bar is always 16 steps,
            // and a step count in the token has no effect.
            const std::string& nm = names[bar % names.size()].text;
            if (nm == "-") continue;
            auto it = _t.drums.find(nm);
            if (it == _t.drums.end()) throw std::runtime_error(_t.name + ": no drum bar " + nm);
            const DrumBar& d = it->second;
            for (int i = 0; i < 16 && bar * 16 + i < steps; ++i) {
                long pos = at(offset + bar * 16 + i);
                auto hit = [&](const std::string& lane, char c) {
                    // A lane shorter than 16 characters is silent for the rest of the bar.
                    return i < static_cast<int>(lane.size()) && lane[i] == c;
                };
                if (hit(d.kick, 'x')) addAt(_drum, _kit.kick, pos, 0.55);
                if (hit(d.snare, 'x')) addAt(_drum, _kit.snare, pos, 0.32);
                if (hit(d.hat, 'x')) addAt(_drum, _kit.hat, pos, 0.12);
                if (hit(d.hat, 'o')) addAt(_drum, _kit.openHat, pos, 0.09);
                if (hit(d.crash, 'x')) addAt(_drum, _kit.crash, pos, 0.12);
            }
        }
    }

    // Console echo: the lead played again later and softer, fed back into itself.
    void applyEcho() {
        if (_t.lead.echoSteps <= 0) return;
        const long d = static_cast<long>(_t.lead.echoSteps * _stepSamples);
        // w holds only the repeats. Each one feeds the next, so the first is heard at echoMix, the
        // second at echoMix * echoFeedback, and so on.
        Buffer w(_lead.size(), 0.0);
        for (long i = d; i < static_cast<long>(_lead.size()); ++i)
            w[i] = _lead[i - d] + _t.lead.echoFeedback * w[i - d];
        for (size_t i = 0; i < _lead.size(); ++i) _lead[i] += _t.lead.echoMix * w[i];
    }

    const Track& _t;
    Kit _kit;
    double _stepSamples;
    Buffer _lead, _harm, _bass, _arp, _drum;
};

}  // namespace

std::vector<SoundDef> musicDefs() {
    std::vector<SoundDef> out;
    for (const Track& t : allTracks()) {
        // The track is captured by copy because the list from allTracks() is gone once this
        // function returns. Rendering happens only when the function is called.
        out.push_back({t.name, Kind::Music, -22, [t] { return Renderer(t).render(); }});
    }
    return out;
}

}  // namespace snd
