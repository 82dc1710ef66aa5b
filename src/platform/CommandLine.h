#pragma once
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The program's options:
//   --headless                 no window: software renderer, fake clock, silent audio
//   --frames N                 headless: frames to run (default 60); in a window: leave after N frames
//   --screenshot FILE          headless: write the last frame as PNG
//   --tap FRAME:X,Y            headless: tap at stage point X,Y on that frame (0 = first)
//   --tap-px FRAME:X,Y         headless: tap at window pixel X,Y on that frame
//   --advance FRAME:SECONDS    headless: move the clock forward before that frame
//   --time UNIXSECONDS         headless: the clock's start (default: now)
//   --size WxH                 window or screen size in pixels (default 1280x720)
//   --resize FRAME:WxH         headless: the screen takes that size before that frame
//   --data-dir DIR             where saves live (default ~/.local/share/railvane)
//   --url URL                  hand the game a deep link, as opening it on the phone would
//   --slow-store MS            tests: each commit of the store waits MS more (a busy disk)
struct CommandLine {
    struct Tap {
        int frame = 0;
        float x = 0, y = 0;
        bool stagePoints = true;
    };
    struct Resize {
        int frame = 0;
        int width = 0, height = 0;
    };
    struct Advance {
        int frame = 0;
        double seconds = 0;
    };

    bool headless = false;
    bool help = false;
    int frames = 60;
    bool framesGiven = false;  // a window runs until it is closed unless a count was given
    std::string screenshot;
    std::vector<Tap> taps;
    std::vector<Advance> advances;
    std::vector<Resize> resizes;
    std::optional<double> startUnixSeconds;
    int width = 1280;
    int height = 720;
    std::string dataDir;
    std::string url;
    std::optional<int> slowStoreMs;
    std::string error;  // non-empty: the arguments were refused

    static CommandLine parse(int argc, const char* const* argv);
    static std::string usage();
};

}  // namespace platform
