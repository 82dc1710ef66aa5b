// The real program in a real X window, driven with xdotool and checked on the X server's own
// framebuffer. Skipped only when no X server can be started here, and never under CI.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/FileResources.h"
#include "platform/Image.h"
#include "platform/sdl/SqlitePreferences.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

std::string capture(const std::string& cmd) {
    std::string out;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        char buf[256];
        while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
        ::pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

// env: NAME=value sets, a bare NAME takes the variable away.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const fs::path& log) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        for (const auto& e : env) ::putenv(const_cast<char*>(e.c_str()));
        if (FILE* f = std::fopen(log.c_str(), "w")) {
            ::dup2(::fileno(f), 1);
            ::dup2(::fileno(f), 2);
        }
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    return pid;
}

// Waits for the child to end; its exit code, or -1 after the timeout (the child is then killed).
int waitExit(pid_t pid, std::chrono::milliseconds timeout) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < until) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        std::this_thread::sleep_for(50ms);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return -1;
}

struct Rgb {
    int r, g, b;
};
Rgb pixel(const platform::Image& img, int x, int y) {
    const size_t i = (size_t(y) * size_t(img.width) + size_t(x)) * 4;
    return {img.rgba[i], img.rgba[i + 1], img.rgba[i + 2]};
}
bool greenish(Rgb c) { return c.g > c.r + 40 && c.g > c.b + 40; }

uint32_t be32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | uint32_t(b[at + 3]);
}

int maskShift(uint32_t mask) {
    int s = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++s;
    }
    return s;
}

// The screen as Xvfb keeps it in its framebuffer file (an X window dump, 24 or 32 bits a pixel).
std::optional<platform::Image> readWindowDump(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.size() < 100) return std::nullopt;
    const uint32_t headerSize = be32(b, 0), format = be32(b, 8), width = be32(b, 16), height = be32(b, 20);
    const uint32_t byteOrder = be32(b, 28), bitsPerPixel = be32(b, 44), bytesPerLine = be32(b, 48);
    const uint32_t red = be32(b, 56), green = be32(b, 60), blue = be32(b, 64), colours = be32(b, 76);
    if (format != 2 || (bitsPerPixel != 32 && bitsPerPixel != 24) || width == 0 || height == 0 ||
        width > 8192 || height > 8192)
        return std::nullopt;
    const size_t data = size_t(headerSize) + size_t(colours) * 12;
    if (b.size() < data + size_t(bytesPerLine) * height) return std::nullopt;
    platform::Image img;
    img.width = int(width);
    img.height = int(height);
    img.rgba.resize(size_t(width) * height * 4);
    const size_t step = bitsPerPixel / 8;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* p = &b[data + size_t(y) * bytesPerLine + x * step];
            uint32_t v = 0;
            for (size_t k = 0; k < step; ++k) v |= uint32_t(p[byteOrder == 0 ? k : step - 1 - k]) << (8 * k);
            uint8_t* o = &img.rgba[(size_t(y) * width + x) * 4];
            o[0] = uint8_t((v & red) >> maskShift(red));
            o[1] = uint8_t((v & green) >> maskShift(green));
            o[2] = uint8_t((v & blue) >> maskShift(blue));
            o[3] = 255;
        }
    return img;
}

class XServer {
public:
    XServer() {
        if (std::system("command -v Xvfb >/dev/null && command -v xdotool >/dev/null") != 0) return;
        _fbdir = fs::temp_directory_path() / ("railvane-xvfb-" + std::to_string(::getpid()));
        fs::create_directories(_fbdir);
        for (int attempt = 0; attempt < 5 && !_ok; ++attempt) {
            const int n = 100 + int((::getpid() * 7 + attempt * 13) % 800);
            display = ":" + std::to_string(n);
            _pid = spawn({"Xvfb", display, "-screen", "0", "1280x720x24", "-nolisten", "tcp", "-fbdir",
                          _fbdir.string()},
                         {}, "/dev/null");
            for (int i = 0; i < 60 && !_ok; ++i) {
                std::this_thread::sleep_for(100ms);
                _ok =
                    std::system(
                        ("DISPLAY=" + display + " xdotool getdisplaygeometry >/dev/null 2>&1").c_str()) == 0;
            }
            if (!_ok) {
                ::kill(_pid, SIGTERM);
                ::waitpid(_pid, nullptr, 0);
                _pid = -1;
            }
        }
    }
    ~XServer() {
        if (_pid > 0) {
            ::kill(_pid, SIGTERM);
            ::waitpid(_pid, nullptr, 0);
        }
        std::error_code ec;
        if (!_fbdir.empty()) fs::remove_all(_fbdir, ec);
    }
    bool ok() const { return _ok; }
    std::string display;

    std::string run(const std::string& cmd) const {
        return capture("DISPLAY=" + display + " " + cmd + " 2>/dev/null");
    }

    // The whole screen now; also written as PNG to `keep` for a look when a check fails.
    std::optional<platform::Image> screenshot(const fs::path& keep) const {
        auto img = readWindowDump(_fbdir / "Xvfb_screen0");
        if (img) platform::writePng(keep.string(), *img);
        return img;
    }

private:
    pid_t _pid = -1;
    bool _ok = false;
    fs::path _fbdir;
};

// Without an X server the window cannot be tested; on CI that is a broken machine, not a reason to pass.
#define REQUIRE_X_SERVER(x)                                                                                \
    do {                                                                                                   \
        if (!(x).ok()) {                                                                                   \
            const char* ci = std::getenv("CI");                                                            \
            if (ci && std::string(ci) == "true") FAIL() << "no X server could be started (Xvfb, xdotool)"; \
            GTEST_SKIP() << "no X server can be started here";                                             \
        }                                                                                                  \
    } while (0)

// The game in the X server's window at 1280 x 720 on its own data folder, its output in dir/game.log.
// Stores a new game with the first fifteen tutorial steps done: a new game's first banner would hold
// the back key and the menu button.
void seedGamePastFirstSteps(const fs::path& data, bool adsAnswered) {
    std::ifstream def(platform::FileResources::defaultRoot() / "Text" / "defblock.txt");
    std::string block((std::istreambuf_iterator<char>(def)), std::istreambuf_iterator<char>());
    const auto tut = block.find("[tut][tut]");
    ASSERT_NE(tut, std::string::npos);
    block.replace(tut, 10, "[tut]1,2,3,4,5,6,7,8,9,10,11,12,13,14,15[tut]");
    platform::SqlitePreferences seed(data / "prefs.sqlite");
    seed.setString("RVBLOCK", block);
    if (adsAnswered) seed.setInt("KWAdManager_AdsOffered", 1);
}

pid_t spawnGame(const XServer& x, const fs::path& dir) {
    return spawn(
        {RV_BINARY_DIR "/railvane", "--data-dir", (dir / "data").string(), "--size", "1280x720"},
        {"DISPLAY=" + x.display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy", "ALSOFT_DRIVERS=null",
         // The X11 and D-Bus client libraries keep a few blocks to the end of the process;
         // under the sanitizers that would turn a clean exit into a failure.
         "ASAN_OPTIONS=detect_leaks=0"},
        dir / "game.log");
}

// The game's window once it shows; empty (and the game ended) when it never does.
std::string gameWindow(const XServer& x, pid_t game) {
    std::string window;
    for (int i = 0; i < 200 && window.empty(); ++i) {
        std::this_thread::sleep_for(100ms);
        window = x.run("xdotool search --onlyvisible --name Railvane | head -n 1");
    }
    if (window.empty()) waitExit(game, 1ms);
    return window;
}

// A game past its first steps, started in a folder of its own under the build's tmp, and its window.
struct SeededGame {
    fs::path dir;
    pid_t pid = -1;
    std::string window;
};
void startSeededGame(const XServer& x, const std::string& name, bool adsAnswered, SeededGame& out) {
    out.dir = fs::path(RV_BINARY_DIR) / "tmp" / (name + "-" + std::to_string(::getpid()));
    fs::remove_all(out.dir);
    fs::create_directories(out.dir / "data");
    ASSERT_NO_FATAL_FAILURE(seedGamePastFirstSteps(out.dir / "data", adsAnswered));
    out.pid = spawnGame(x, out.dir);
    ASSERT_GT(out.pid, 0);
    out.window = gameWindow(x, out.pid);
    ASSERT_FALSE(out.window.empty()) << "the game window never showed";
}

// A press and release at those window pixels, as a finger would tap.
void click(const XServer& x, const std::string& window, int px, int py) {
    x.run("xdotool mousemove --window " + window + " " + std::to_string(px) + " " + std::to_string(py));
    std::this_thread::sleep_for(100ms);
    x.run("xdotool mousedown 1");
    std::this_thread::sleep_for(150ms);
    x.run("xdotool mouseup 1");
}

}  // namespace

TEST(DesktopProgram, EscapeAsksToQuitAndQuitEndsTheGame) {
    XServer x;
    REQUIRE_X_SERVER(x);

    SeededGame started;
    ASSERT_NO_FATAL_FAILURE(startSeededGame(x, "desktop-quit", false, started));
    const fs::path& dir = started.dir;
    const pid_t game = started.pid;
    const std::string& window = started.window;
    std::this_thread::sleep_for(1500ms);  // the first frames, and the first-run prompt popping in

    // Window pixels: the screen is 320 x 180 units at 4 pixels each; dialog buttons sit 38.5 units below
    // the centre, a pair of them 49 units either side.
    const auto tap = [&](int px, int py) {
        click(x, window, px, py);
        std::this_thread::sleep_for(600ms);
    };
    tap(640, 514);  // "Continue" of the age and ads agreement
    // Keys go to the window under the pointer (no window manager here); a key lost while the window
    // takes focus is pressed again, but only while no dialog shows, so the dialog is never answered.
    const fs::path shot = dir / "quit-dialog.png";
    bool quitDialog = false;
    for (int attempt = 0; attempt < 5 && !quitDialog; ++attempt) {
        x.run("xdotool mousemove --window " + window + " 640 200");
        x.run("xdotool windowfocus " + window);
        x.run("xdotool key Escape");
        std::this_thread::sleep_for(800ms);
        const auto img = x.screenshot(shot);
        ASSERT_TRUE(img) << "no screenshot";
        ASSERT_GE(img->width, 1280);
        // Two answer buttons with a gap between them: the quit dialog, not the one-button prompt.
        quitDialog = greenish(pixel(*img, 300, 514)) && greenish(pixel(*img, 980, 514)) &&
                     !greenish(pixel(*img, 640, 514));
    }
    ASSERT_TRUE(quitDialog) << "Escape showed no quit dialog; see " << shot;

    tap(900, 514);  // "Quit"
    EXPECT_EQ(waitExit(game, 15s), 0) << "the game did not end on Quit";

    platform::SqlitePreferences prefs(dir / "data" / "prefs.sqlite");
    EXPECT_TRUE(prefs.hasKey("time")) << "leaving ran before the end";
    EXPECT_EQ(prefs.getInt("KWAdManager_AdsOffered"), 1) << "the click answered the prompt";
    if (!::testing::Test::HasFailure()) fs::remove_all(dir);
}

// A first install's first minute through the window: the banners of steps 1 to 4 follow the clicks
// on what they point at (the trains-list button, the first train, the Jobs button).
TEST(DesktopProgram, FreshInstallPlaysTheFirstTutorialStepsThroughTheWindow) {
    XServer x;
    REQUIRE_X_SERVER(x);

    const fs::path dir = fs::path(RV_BINARY_DIR) / "tmp" / ("desktop-first-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    const pid_t game = spawnGame(x, dir);
    ASSERT_GT(game, 0);
    const std::string window = gameWindow(x, game);
    ASSERT_FALSE(window.empty()) << "the game window never showed";

    // The banner's bar is green across the whole width, at the top or the bottom of the screen.
    const auto barAt = [](const platform::Image& img, int y) {
        return greenish(pixel(img, 8, y)) && greenish(pixel(img, 1271, y));
    };
    const auto dark = [](Rgb c) { return c.r < 40 && c.g < 40 && c.b < 40; };
    int shotNo = 0;
    fs::path lastShot;
    // Polls the screen until the check holds (the game is slow to start under the sanitizers).
    const auto waitForScreen = [&](const std::function<bool(const platform::Image&)>& check) {
        for (int i = 0; i < 100; ++i) {
            lastShot = dir / ("first-" + std::to_string(shotNo) + ".png");
            if (auto img = x.screenshot(lastShot);
                img && img->width >= 1280 && img->height >= 720 && check(*img)) {
                ++shotNo;
                return true;
            }
            std::this_thread::sleep_for(200ms);
        }
        ++shotNo;
        return false;
    };
    const auto tap = [&](int px, int py) { click(x, window, px, py); };

    // Window pixels: 320 x 180 units at 4 pixels each, the origin in the middle, y up.
    ASSERT_TRUE(waitForScreen([&](const platform::Image& i) { return barAt(i, 712) && !barAt(i, 8); }))
        << "step 1's banner at the bottom; see " << lastShot;
    std::this_thread::sleep_for(500ms);  // its arrow fades in
    tap(1224, 48);                       // the switcher's trains-list button
    ASSERT_TRUE(waitForScreen([&](const platform::Image& i) {
        return barAt(i, 712) && !barAt(i, 8) && dark(pixel(i, 640, 470));
    })) << "the trains list with step 2's banner; see "
        << lastShot;
    std::this_thread::sleep_for(500ms);
    tap(640, 108);  // its first row
    ASSERT_TRUE(waitForScreen([&](const platform::Image& i) { return barAt(i, 8) && !barAt(i, 712); }))
        << "the station with step 3's banner at the top; see " << lastShot;
    std::this_thread::sleep_for(500ms);
    tap(112, 616);  // the Jobs button
    ASSERT_TRUE(waitForScreen([&](const platform::Image& i) { return barAt(i, 712) && !barAt(i, 8); }))
        << "the job picker with step 4's banner; see " << lastShot;

    ::kill(game, SIGTERM);
    waitExit(game, 10s);
    if (!::testing::Test::HasFailure()) fs::remove_all(dir);
}

// The window made narrower with xdotool: the game lays itself out again for 960 x 720, so the menu
// button stands at the new right edge, not where the 1280-wide layout had it (now outside the window).
TEST(DesktopProgram, NarrowedWindowLaysTheScreenOutAgain) {
    XServer x;
    REQUIRE_X_SERVER(x);

    SeededGame started;
    ASSERT_NO_FATAL_FAILURE(startSeededGame(x, "desktop-resize", true, started));
    const fs::path& dir = started.dir;
    const pid_t game = started.pid;
    const std::string& window = started.window;
    std::this_thread::sleep_for(1500ms);

    // Share of blue pixels (the menu button's colour) in a box of the screen.
    auto blueShare = [](const platform::Image& img, int x0, int x1, int y0, int y1) {
        int blue = 0, all = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x, ++all) {
                const Rgb c = pixel(img, x, y);
                blue += c.b > c.r + 40 && c.b > c.g + 20;
            }
        return double(blue) / all;
    };
    const fs::path wide = dir / "wide.png", narrow = dir / "narrow.png";
    // The game is slow to draw its first frames under the sanitizers on a busy machine: poll.
    bool wideShown = false;
    for (int attempt = 0; attempt < 120 && !wideShown; ++attempt) {
        auto before = x.screenshot(wide);
        ASSERT_TRUE(before);
        wideShown = blueShare(*before, 1150, 1250, 595, 630) > 0.3;
        if (!wideShown) std::this_thread::sleep_for(500ms);
    }
    ASSERT_TRUE(wideShown) << "no menu button at the right of 1280; see " << wide;

    x.run("xdotool windowsize " + window + " 960 720");
    std::optional<platform::Image> after;
    bool laidOut = false;
    for (int attempt = 0; attempt < 60 && !laidOut; ++attempt) {
        std::this_thread::sleep_for(500ms);
        after = x.screenshot(narrow);
        ASSERT_TRUE(after);
        laidOut = blueShare(*after, 830, 930, 595, 630) > 0.3;
    }
    EXPECT_TRUE(laidOut) << "the menu button did not move to the new right edge; see " << narrow;
    EXPECT_LT(blueShare(*after, 1000, 1100, 595, 630), 0.05) << "something drawn outside the narrowed window";

    ::kill(game, SIGTERM);
    waitExit(game, 10s);
    if (!::testing::Test::HasFailure()) fs::remove_all(dir);
}

// A machine without a sound card: the game says so once, in its own words, and none of ALSA's or OpenAL
// Soft's lines from looking for one reach the terminal. SDL's dummy video driver stands in for a display.
TEST(DesktopProgram, WithoutASoundDeviceTheGameSaysOnceThatItPlaysSilently) {
    const fs::path dir = fs::path(RV_BINARY_DIR) / "tmp" / ("desktop-silent-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    fs::permissions(dir / "data", fs::perms::owner_all, fs::perm_options::replace);
    const fs::path log = dir / "game.log";
    // The sound system's own choice of driver, as a player's machine has it.
    // Sixty frames, then it leaves as closing the window would.
    const pid_t game = spawn(
        {RV_BINARY_DIR "/railvane", "--frames", "60", "--data-dir", (dir / "data").string()},
        {"SDL_VIDEODRIVER=dummy", "ALSOFT_DRIVERS", "ALSOFT_LOGLEVEL", "ASAN_OPTIONS=detect_leaks=0"}, log);
    ASSERT_GT(game, 0);
    const auto read = [&] {
        std::ifstream in(log);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    EXPECT_EQ(waitExit(game, 30s), 0);
    EXPECT_TRUE(platform::SqlitePreferences(dir / "data" / "prefs.sqlite").hasKey("time"))
        << "it left as it ends";
    const std::string out = read();
    EXPECT_EQ(out.find("ALSA lib"), std::string::npos) << out;
    EXPECT_EQ(out.find("AL lib:"), std::string::npos) << out;
    const std::string silent = "railvane: no sound device was found; the game plays silently\n";
    size_t told = 0;
    for (size_t at = out.find(silent); at != std::string::npos; at = out.find(silent, at + 1)) ++told;
    if (!fs::exists("/dev/snd")) {
        EXPECT_EQ(out, silent) << "told once, and nothing else";
    } else {
        EXPECT_LE(told, 1u) << out;
    }
    if (!::testing::Test::HasFailure()) fs::remove_all(dir);
}

// A start that ends before its first frame, in a window (SDL's dummy driver): a store that is a link
// ends it before any window is made, a missing picture once the window is on its way; each is named, and
// neither leaves a save behind.
TEST(DesktopProgram, AStartThatEndsBeforeItsFirstFrameSaysWhy) {
    const fs::path dir = fs::path(RV_BINARY_DIR) / "tmp" / ("desktop-early-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const auto readAll = [](const fs::path& file) {
        std::ifstream in(file);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    // The program on a private data folder; its exit code, its output in name.log.
    const auto runEarly = [&](const fs::path& program, const fs::path& data, const std::string& name) {
        fs::create_directories(data);
        fs::permissions(data, fs::perms::owner_all, fs::perm_options::replace);
        const pid_t game = spawn({program.string(), "--frames", "5", "--data-dir", data.string()},
                                 {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "ALSOFT_DRIVERS=null",
                                  "ASAN_OPTIONS=detect_leaks=0"},
                                 dir / (name + ".log"));
        return game > 0 ? waitExit(game, 30s) : -1;
    };
    {
        SCOPED_TRACE("the store is a link");
        const fs::path data = dir / "linked";
        fs::create_directories(data);
        std::ofstream(dir / "victim") << "another file";
        fs::create_symlink(dir / "victim", data / "prefs.sqlite");
        EXPECT_EQ(runEarly(RV_BINARY_DIR "/railvane", data, "linked"), 1);
        const std::string log = readAll(dir / "linked.log");
        EXPECT_NE(log.find("is a link to another file"), std::string::npos) << log;
        EXPECT_EQ(log.find("cannot open a window"), std::string::npos) << log;
        EXPECT_EQ(readAll(dir / "victim"), "another file");
    }
    {
        SCOPED_TRACE("a picture is missing");
        // The program beside assets of its own, all links but the one taken away.
        const fs::path bin = dir / "bin", assets = bin / "assets";
        const fs::path shipped = platform::FileResources::defaultRoot();
        fs::create_directories(bin);
        std::error_code ec;
        fs::create_hard_link(RV_BINARY_DIR "/railvane", bin / "railvane", ec);
        if (ec) fs::copy_file(RV_BINARY_DIR "/railvane", bin / "railvane");
        for (const auto& e : fs::recursive_directory_iterator(shipped)) {
            const fs::path to = assets / fs::relative(e.path(), shipped);
            if (e.is_directory())
                fs::create_directories(to);
            else if (fs::relative(e.path(), shipped) != "Atlases/game.png")
                fs::create_symlink(e.path(), to);
        }
        EXPECT_EQ(runEarly(bin / "railvane", dir / "data", "missing"), 1);
        const std::string log = readAll(dir / "missing.log");
        EXPECT_NE(log.find("cannot start: Atlases/game: is missing or cannot be read"), std::string::npos)
            << log;
        EXPECT_FALSE(platform::SqlitePreferences(dir / "data" / "prefs.sqlite").hasKey("RVBLOCK"))
            << "no save was made";
    }
    if (!::testing::Test::HasFailure()) fs::remove_all(dir);
}

// Closing a menu over the station: the frames of the way back (the station redrawn only where it changes,
// through a kept canvas) show the whole station, never a window left mostly blank.
TEST(DesktopProgram, TheStationShowsWholeWhileAMenuCloses) {
    XServer x;
    REQUIRE_X_SERVER(x);

    SeededGame started;
    ASSERT_NO_FATAL_FAILURE(startSeededGame(x, "desktop-menu", true, started));
    const fs::path& dir = started.dir;
    const pid_t game = started.pid;
    const std::string& window = started.window;

    // Share of pure white in the window: next to none on the station, most of it on a blank picture.
    auto whiteShare = [](const platform::Image& img) {
        int white = 0, all = 0;
        for (int y = 0; y < 720; y += 2)
            for (int x = 0; x < 1280; x += 2, ++all) {
                const Rgb c = pixel(img, x, y);
                white += c.r > 250 && c.g > 250 && c.b > 250;
            }
        return double(white) / all;
    };
    const fs::path shot = dir / "frame.png";
    bool shown = false;
    for (int attempt = 0; attempt < 120 && !shown; ++attempt) {
        std::this_thread::sleep_for(500ms);
        auto img = x.screenshot(shot);
        ASSERT_TRUE(img);
        shown = whiteShare(*img) < 0.05;
    }
    ASSERT_TRUE(shown) << "the station never showed; see " << shot;

    click(x, window, 1222, 49);  // the trains list
    std::this_thread::sleep_for(1500ms);
    click(x, window, 222, 108);  // its first train: back to a station
    double worst = 0;
    for (int i = 0; i < 12; ++i) {
        std::this_thread::sleep_for(250ms);
        auto img = x.screenshot(shot);
        ASSERT_TRUE(img);
        worst = std::max(worst, whiteShare(*img));
        if (worst > 0.3) break;
    }
    EXPECT_LT(worst, 0.3) << "a frame on the way back from the trains list was left mostly blank; see "
                          << shot;

    ::kill(game, SIGTERM);
    waitExit(game, 10s);
    if (!::testing::Test::HasFailure()) fs::remove_all(dir);
}
