// The four music tracks of the playlist. Notation: Score.h. One bar per line in the melodies.
#include "Score.h"

namespace snd {

namespace {

// Works on its own copy, so the plain bar passed in stays without a crash and both can stand in
// the same drum table.
DrumBar withCrash(DrumBar b) {
    b.crash = "x...............";
    return b;
}

// One hit of kick and crash on the first step, then nothing: the closing bar that all four tracks
// share in their outros.
const DrumBar kEnd{"x...............", "................", "................", "x..............."};

// Track 1, "Full Steam": bright and bouncy, C major, for the first trips of the day.
Track fullSteam() {
    Track t;
    t.name = "music_1";
    t.bpm = 140;
    t.seed = 11;
    t.lead.duty = 0.25;
    // Eight steps, so the figure runs twice a bar. Over a C chord it plays C, the C above, G and
    // the upper C again.
    t.bass = "1:2 8:2 5:2 8:2";
    DrumBar main{"x.......x.x.....", "....x.......x...", "x.x.x.x.x.x.x.x.", ""};
    t.drums = {
        {"main", main},
        {"mainC", withCrash(main)},
        {"fill", {"x.......x.x.x.x.", "....x.....x.xxxx", "x.x.x.x.x.x.....", ""}},
        {"intro", {"x.......x.......", "................", "..x...x...x...x.", ""}},
        {"half", {"x.........x.....", "........x.......", "x...x...x...x...", ""}},
        {"end", kEnd},
    };
    // The compiler joins these literals into one string, so the space that ends each line is what
    // keeps two bars apart: without it "G5:4" and "D5" would fuse into one token. Each line must
    // add up to 16 steps, as in 2+2+4+2+2+4 for the first, or every later bar slips against chords
    // and drums.
    const std::string a =
        "E5 G5 C6:4 B5 A5 G5:4 "
        "D5 G5 B5:4 A5 G5 D5:4 "
        "C5 E5 A5:4 G5 E5 C5 D5 "
        "F5:4 E5 D5 C5:4 A4:4 "
        "E5 G5 C6:4 D6 C6 G5:4 "
        "B5 D6 G6:4 F6 D6 B5:4 "
        "A5 C6 A5 F5 G5 B5 D6:4 "
        "C6:8 r:8";
    const std::string b =
        "A5:4 A5 C6 A5:4 G5:4 "
        "B5:4 B5 D6 B5:4 A5:4 "
        "G5 B5 E6:4 D6 B5 G5:4 "
        "A5:6 C6 E6:8 "
        "F6:4 E6 D6 C6:4 A5:4 "
        "D6:4 C6 B5 G5:4 D5:4 "
        "E5 G5 C6 E6 D6:4 C6:4 "
        "B5:4 D6:4 F6:4 G6:4";
    const std::string c =
        "A5:8 C6:4 E6:4 "
        "B5:8 G5:4 E5:4 "
        "F5:4 A5:4 C6:4 F6:4 "
        "E6:12 r:4 "
        "D6:4 C6 A5 F5:4 A5:4 "
        "E6:4 C6 A5 E5:4 A5:4 "
        "F5 A5 C6 F6 E6 D6 C6 A5 "
        "B5:4 G5:4 D6:8";
    // Nine chords but eight bars: F and G last 8 steps each and share bar seven. The melody turns
    // with them, from A, C and F to G, B and D halfway through that bar.
    const std::string chordsA = "C G Am F C G F:8 G:8 C";
    // Fields go by position: chords, lead, drums, arp, bass, harmony. The first three are all
    // strings, so swapping two still compiles. In A2 the empty bass string keeps the track's own
    // line and is there only to reach the harmony flag. Chords, lead and drum names should cover
    // the same bars: the outro has 32 steps of each.
    t.parts = {
        {"intro", {"C G F G", "", "- - intro fill", ArpMode::Fast}},
        {"A", {chordsA, a, "mainC main main main main main main fill", ArpMode::Fast}},
        {"B", {"F G Em Am F G C G7", b, "mainC main main main main main main fill", ArpMode::Fast}},
        {"C", {"Am Em F C Dm Am F G", c, "half half half half half half half fill", ArpMode::Broken}},
        {"A2", {chordsA, a, "mainC main main main main main main main", ArpMode::Fast, "", true}},
        {"outro", {"C:32", "C6:16 r:16", "end -", ArpMode::Strike, "1:32"}},
    };
    // The map sorts its parts by name, so this list alone gives the playing order, and a part may
    // come back. Here it makes 4+8+8+8+8+8+2 = 46 bars. B closes on G7, which pulls back to the C
    // that opens A.
    t.order = {"intro", "A", "B", "A", "C", "A2", "outro"};
    return t;
}

// Track 2, "Meadow Line": an easy, swinging country ride in F major.
Track meadowLine() {
    Track t;
    t.name = "music_2";
    t.bpm = 100;
    // An eighth is two steps, so off-beats come 0.56 of a step late, a little short of the 0.67 of
    // a full triplet feel.
    t.swing = 0.28;
    t.seed = 22;
    t.lead.duty = 0.5;
    t.lead.vibratoDepth = 0.16;
    t.lead.decay = 0.25;
    t.lead.sustain = 0.6;
    t.lead.release = 0.1;
    t.lead.toneHz = 5000;
    t.arpDuty = 0.25;
    t.arpLevel = 0.09;
    // Fills one bar: over F it plays F, C and F as quarters, then C and A as eighths.
    t.bass = "1:4 5:4 1:4 5:2 3:2";
    DrumBar main{"x.......x.......", "........x.......", "..x...x...x...x.", ""};
    t.drums = {
        {"main", main},
        {"mainC", withCrash(main)},
        {"fill", {"x.......x...x...", "........x...x.x.", "..x...x...x.....", ""}},
        {"end", kEnd},
    };
    // Pairs such as "C5:3 A4:1" split one beat into a long and a short note; they must still add
    // up to 4 steps to keep the bar at 16.
    const std::string a =
        "C5:3 A4:1 C5 F5 A5:4 G5 F5 "
        "G5:6 E5 C5:8 "
        "D5:3 F5:1 A5:4 D6:4 C6 A5 "
        "Bb5:6 A5 F5:8 "
        "A5:3 G5:1 F5 A5 C6:4 A5 C6 "
        "E6:4 D6 C6 G5:4 E5:4 "
        "F5 G5 Bb5:4 A5 G5 E5:4 "
        "F5:12 r:4";
    const std::string b =
        "D6:4 C6:4 Bb5:4 F5:4 "
        "A5:4 C6:4 F6:8 "
        "G5 Bb5 D6:4 C6 Bb5 G5:4 "
        "E5:4 G5:4 C6:8 "
        "F6:4 D6 Bb5 F5:4 D6:4 "
        "C6:6 A5 F5:8 "
        "G5:4 Bb5:4 E5:4 G5:4 "
        "F5:16";
    const std::string c =
        "F5:8 A5:4 D6:4 "
        "E6:8 C6:4 A5:4 "
        "D6:4 Bb5:4 F5:4 D5:4 "
        "C5:8 F5:8 "
        "G5:4 Bb5:4 D6:6 C6 "
        "A5:8 F5:4 D5:4 "
        "Bb4:4 D5:4 F5:4 Bb5:4 "
        "C6:8 E5:4 G5:4";
    const std::string chordsA = "F C Dm Bb F C Bb:8 C:8 F";
    // C names a single drum pattern, which cycles through all eight of its bars without a crash or
    // fill. Its bass is written out because it replaces the track's busier line with two half
    // notes a bar.
    t.parts = {
        {"intro", {"F Bb", "", "- fill", ArpMode::Broken}},
        {"A", {chordsA, a, "mainC main main main main main main fill", ArpMode::Broken}},
        {"B",
         {"Bb F Gm C Bb F Gm7:8 C7:8 F", b, "mainC main main main main main main fill", ArpMode::Broken, "",
          true}},
        {"C", {"Dm Am Bb F Gm Dm Bb C", c, "main", ArpMode::Pad, "1:8 5:8"}},
        {"A2", {chordsA, a, "mainC main main main main main main main", ArpMode::Broken, "", true}},
        {"outro", {"F:16", "C6:4 A5:4 F5:8", "end", ArpMode::Strike, "1:16"}},
    };
    t.order = {"intro", "A", "B", "A", "C", "A2", "outro"};
    return t;
}

// Track 3, "Canyon Run": minor-key and driving, A minor, for long hauls.
Track canyonRun() {
    Track t;
    t.name = "music_3";
    t.bpm = 150;
    t.seed = 33;
    t.lead.duty = 0.25;
    t.lead.vibratoDepth = 0.1;
    t.lead.decay = 0.09;
    t.lead.sustain = 0.65;
    // Straight eighths over a full bar, mostly on the root, with the fifth as the last note
    // leading into the next bar.
    t.bass = "1:2 1:2 8:2 1:2 1:2 1:2 8:2 5:2";
    t.bassLevel = 0.38;
    // The "o" puts an open hat on the last eighth of the bar; the drive pattern below has closed
    // hats on all 16 steps instead.
    DrumBar main{"x.....x...x.....", "....x.......x...", "x.x.x.x.x.x.x.o.", ""};
    DrumBar drive{"x.x...x.x.x...x.", "....x.......x...", "xxxxxxxxxxxxxxxx", ""};
    t.drums = {
        {"main", main},
        {"mainC", withCrash(main)},
        {"drive", drive},
        {"driveC", withCrash(drive)},
        {"fill", {"x.....x...x.....", "....x...x.xxxxxx", "x.x.x.x.........", ""}},
        {"half", {"x...............", "........x.......", "x...x...x...x...", ""}},
        {"end", kEnd},
    };
    const std::string a =
        "A4 C5 E5 A5:4 G5 E5 C5 "
        "F5:4 E5 F5 A5:4 C6:4 "
        "G5 E5 G5 C6:4 B5 G5:4 "
        "D5:4 G5 B5 D6:8 "
        "E6:4 D6 C6 A5:4 E5:4 "
        "F5 A5 C6:4 D6 C6 A5:4 "
        "B5 D6 G6:4 F6 D6 B5:4 "
        "G#5:4 B5:4 E6:8";
    // Played over the same chords as the first melody, so it must keep to the same eight bars. The
    // 3+3+2 openings put their second note on step 3, between the eighths of the bass.
    const std::string a2 =
        "A5:3 A5:3 C6 E6:4 D6 C6 "
        "C6:3 A5:3 F5 A5:4 C6:4 "
        "E6:3 D6:3 C6 G5:4 E5:4 "
        "D6:3 B5:3 G5 B5 D6 G6:4 "
        "A6:4 G6 E6 C6:4 A5:4 "
        "A5 C6 F6:4 E6 C6 A5:4 "
        "G5 B5 D6 G6 F6 D6 B5 G5 "
        "E5 G#5 B5 E6 G#6:8";
    const std::string b =
        "D5:4 F5:4 A5:6 G5 "
        "E5:4 A5:4 C6:8 "
        "D6:4 C6 A5 F5:4 D5:4 "
        "E5:4 G#5:4 B5:8 "
        "C6:4 A5 C6 F6:4 E6:4 "
        "E6:4 D6 C6 G5:8 "
        "F5 A5 D6 F6 E6 D6 C6 A5 "
        "B5:4 G#5:4 E5:4 B4:4";
    const std::string c =
        "C6:16 "
        "B5:8 D6:8 "
        "E6:16 "
        "r:8 E6 D6 C6 B5 "
        "A5:16 "
        "B5:8 D6:8 "
        "G#5:8 B5:8 "
        "E6:16";
    // The closing E is a major chord, so its third is G#, not the G of the other bars. The
    // melodies follow it: a plain G5 in bar eight would clash.
    const std::string chordsA = "Am F C G Am F G E";
    // A3 returns to the first melody but takes the drive drums of A2 and adds the harmony voice.
    t.parts = {
        {"intro", {"Am F G E", "", "half half main fill", ArpMode::Fast}},
        {"A", {chordsA, a, "mainC main main main main main main fill", ArpMode::Fast}},
        {"A2", {chordsA, a2, "driveC drive drive drive drive drive drive fill", ArpMode::Fast}},
        {"B",
         {"Dm Am Dm E F C Dm E", b, "mainC main main main main main main fill", ArpMode::Fast, "", true}},
        {"C",
         {"F G Am Am F G E E", c, "half half half half half half half fill", ArpMode::Broken,
          "1:4 5:4 8:4 5:4"}},
        {"A3", {chordsA, a, "driveC drive drive drive drive drive drive drive", ArpMode::Fast, "", true}},
        {"outro", {"Am:32", "A4:4 E5:4 A5:8 r:16", "end -", ArpMode::Strike, "1:32"}},
    };
    t.order = {"intro", "A", "A2", "B", "C", "A3", "outro"};
    return t;
}

// Track 4, "Night Freight": slow and dreamy, D major with an echoing lead, for the evening.
Track nightFreight() {
    Track t;
    t.name = "music_4";
    t.bpm = 84;
    t.seed = 44;
    t.lead.duty = 0.5;
    t.lead.vibratoDepth = 0.18;
    t.lead.attack = 0.02;
    t.lead.decay = 0.35;
    t.lead.sustain = 0.55;
    t.lead.release = 0.3;
    t.lead.level = 0.27;
    // Three steps are a dotted eighth, so the first echo of a note on step 0 falls on step 3,
    // between the eighths, and not on top of the next one.
    t.lead.echoSteps = 3;
    t.lead.echoFeedback = 0.35;
    t.lead.echoMix = 0.45;
    t.lead.toneHz = 2600;
    t.arpDuty = 0.25;
    t.arpOctave = 4;
    t.arpLevel = 0.1;
    t.bass = "1:8 5:4 8:4";
    t.bassLevel = 0.3;
    t.drumLevel = 0.7;
    DrumBar soft{"x.........x.....", "................", "....x.......x...", ""};
    DrumBar softB{"x.........x.....", "........x.......", "..x...x...x...x.", ""};
    t.drums = {
        {"soft", soft},
        {"softB", softB},
        {"softBC", withCrash(softB)},
        {"end", kEnd},
    };
    const std::string a =
        "F#5:6 A5 C#6:8 "
        "B5:6 A5 F#5:4 D5:4 "
        "D5:4 F#5:4 A5:4 B5:4 "
        "A5:12 r:4 "
        "F#5:6 A5 E6:8 "
        "D6:4 B5:4 F#5:4 G5:4 "
        "E5:4 G5:4 B5:4 D6:4 "
        "D6:8 C#6:8";  // the suspension resolves with the chord
    // The last bar uses A and E because both belong to Asus4 and to A, so the melody can hold
    // still while the chord changes under it.
    const std::string b =
        "B5:8 D6:4 F#6:4 "
        "E6:8 C#6:4 A5:4 "
        "G5:6 B5 D6:8 "
        "C#6:4 A5:4 F#5:8 "
        "G5:4 B5:4 D6:4 G6:4 "
        "F#6:8 E6:4 C#6:4 "
        "B5:4 G5:4 E5:4 G5:4 "
        "A5:8 E5:8";
    const std::string chordsA = "Dmaj7 Gmaj7 Bm7 A Dmaj7 Gmaj7 Em7 Asus4:8 A:8";
    // The two drum names in B alternate, so a crash opens bars 1, 3, 5 and 7 of its eight. The
    // intro has chords and bass but neither lead nor drums.
    t.parts = {
        {"intro", {"Dmaj7 Gmaj7", "", "-", ArpMode::Broken}},
        {"A", {chordsA, a, "soft", ArpMode::Broken}},
        {"B", {"Gmaj7 F#m7 Em7 Dmaj7 Gmaj7 F#m7 Em7 Asus4:8 A:8", b, "softBC softB", ArpMode::Pad, "", true}},
        {"A2", {chordsA, a, "softB", ArpMode::Broken, "", true}},
        {"outro", {"Dmaj7:16", "D6:16", "end", ArpMode::Strike, "1:16"}},
    };
    t.order = {"intro", "A", "B", "A2", "outro"};
    // Longer than the default 0.8 s, as this lead has a 0.3 s release and echoes that sound on
    // after the final note.
    t.tailSec = 1.2;
    return t;
}

}  // namespace

// Builds the tracks afresh on each call and returns them by value, so a caller may change its own
// set freely.
std::vector<Track> allTracks() { return {fullSteam(), meadowLine(), canyonRun(), nightFreight()}; }

}  // namespace snd
