/*
 * Covers the desktop side that works without opening a window: command-line parsing, the device id
 * kept on disk, the region taken from a locale name and the limits on the window's shape. The
 * parser reports trouble through its error text, so a test can read the result of a bad command
 * line like that of a good one. The device test makes several objects on one folder, since the id
 * has to outlive the object that made it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/CommandLine.h"
#include "platform/sdl/DesktopDevice.h"
#include "platform/sdl/SdlHost.h"

namespace fs = std::filesystem;
using platform::CommandLine;

namespace {
// Puts a program name in front, as main would receive it, so the tests list just the options. The
// vector is taken by value because it is changed here.
CommandLine parse(std::vector<const char*> args) {
    args.insert(args.begin(), "railvane");
    return CommandLine::parse(int(args.size()), args.data());
}
}  // namespace

TEST(CommandLine, HeadlessScript) {
    // Both tap options have the form frame:x,y and fill one list in the order given. stagePoints
    // tells them apart: true for --tap, false for --tap-px.
    const auto cl = parse({"--headless", "--frames", "120", "--screenshot", "out.png", "--tap", "10:-20.5,30",
                           "--tap-px", "11:640,360", "--advance", "5:3600", "--time", "1700000000", "--size",
                           "1024x768", "--data-dir", "/tmp/d", "--url", "railvane://register/ABC"});
    ASSERT_TRUE(cl.error.empty()) << cl.error;
    EXPECT_TRUE(cl.headless);
    EXPECT_EQ(cl.frames, 120);
    EXPECT_EQ(cl.screenshot, "out.png");
    ASSERT_EQ(cl.taps.size(), 2u);
    EXPECT_EQ(cl.taps[0].frame, 10);
    EXPECT_FLOAT_EQ(cl.taps[0].x, -20.5f);
    EXPECT_TRUE(cl.taps[0].stagePoints);
    EXPECT_FALSE(cl.taps[1].stagePoints);
    ASSERT_EQ(cl.advances.size(), 1u);
    EXPECT_DOUBLE_EQ(cl.advances[0].seconds, 3600);
    EXPECT_DOUBLE_EQ(*cl.startUnixSeconds, 1700000000);
    EXPECT_EQ(cl.width, 1024);
    EXPECT_EQ(cl.dataDir, "/tmp/d");
    EXPECT_EQ(cl.url, "railvane://register/ABC");
}

TEST(CommandLine, RefusesMalformedOptions) {
    // Each entry has one thing wrong, such as a missing value, trailing text, a missing part, a
    // value out of bounds or an unknown option, so a failure points to a single check.
    for (auto args : std::vector<std::vector<const char*>>{{"--frames"},
                                                           {"--frames", "-1"},
                                                           {"--frames", "12x"},
                                                           {"--tap", "3:4"},
                                                           {"--tap", "x:1,2"},
                                                           {"--advance", "1"},
                                                           {"--size", "100"},
                                                           {"--time", "1e12"},
                                                           {"--time", "-1e12"},
                                                           {"--size", "1x1"},
                                                           {"--bogus"}}) {
        SCOPED_TRACE(args[0]);
        EXPECT_FALSE(parse(args).error.empty());
    }
    // No options at all is a valid command line and does not turn on headless mode.
    EXPECT_TRUE(parse({}).error.empty());
    EXPECT_FALSE(parse({}).headless);
}

TEST(DesktopDevice, IdIsMadeOnceAndKept) {
    const fs::path dir = fs::path(RV_BINARY_DIR) / "tmp" / ("device-" + std::to_string(::getpid()));
    // An id left from an earlier run would be read back, and the test would not see a new one
    // being made.
    fs::remove_all(dir);
    std::string first;
    {
        platform::DesktopDevice d(dir);
        first = d.deviceId();
        EXPECT_EQ(first.size(), 32u);
        EXPECT_FALSE(d.hasNotch());
        EXPECT_EQ(d.dataFolder(), dir);
        EXPECT_EQ(d.version(), RAILVANE_VERSION);
    }
    // A new object with nothing but the folder in common, so the id has to come from disk.
    EXPECT_EQ(platform::DesktopDevice(dir).deviceId(), first);
    // Opening the file this way empties it first, and the temporary stream closes before the next
    // line reads it.
    std::ofstream(dir / "device_id") << "garbage";
    EXPECT_NE(platform::DesktopDevice(dir).deviceId(), first);  // a damaged id is made anew
    fs::remove_all(dir);

    // The region is the two letters after the underscore, in capitals and without the encoding. A
    // name without such a pair, "x_1" included, falls back to US.
    EXPECT_EQ(platform::DesktopDevice::regionFromLocale("en_GB.UTF-8"), "GB");
    EXPECT_EQ(platform::DesktopDevice::regionFromLocale("de_at"), "AT");
    EXPECT_EQ(platform::DesktopDevice::regionFromLocale("C"), "US");
    EXPECT_EQ(platform::DesktopDevice::regionFromLocale(""), "US");
    EXPECT_EQ(platform::DesktopDevice::regionFromLocale("x_1"), "US");
}

TEST(SdlHost, WindowStaysBetween4to3And21to9) {
    struct Case {
        int w, h, ew, eh;
    };
    // Too narrow cuts the height: 600 by 600 becomes 600 * 3 / 4 = 450 high. Too wide cuts the
    // width: at 720 high it is 720 * 21 / 9 = 1680. The last two cases lie exactly on the limits
    // and stay as they are.
    for (auto c : {Case{1280, 720, 1280, 720}, Case{600, 600, 600, 450}, Case{3000, 720, 1680, 720},
                   Case{800, 600, 800, 600}, Case{2100, 900, 2100, 900}}) {
        int w = c.w, h = c.h;
        // Changes both arguments in place, which is why the case is copied to w and h first.
        platform::SdlHost::clampAspect(w, h);
        EXPECT_EQ(w, c.ew);
        EXPECT_EQ(h, c.eh);
    }
}
