/*
 * Runs the built game through the shell without a window and checks what it leaves on disk: the
 * screenshot, the data folder and the stored preferences. A second run with a malformed option has
 * to fail.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/Image.h"
#include "platform/sdl/SqlitePreferences.h"

namespace fs = std::filesystem;

TEST(HeadlessCommand, RunsFramesAndWritesTheScreenshot) {
    // The process id gives each test process its own folder, and clearing it first keeps an old
    // screenshot from passing for a new one.
    const fs::path dir = fs::path(RV_BINARY_DIR) / "tmp" / ("cli-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path shot = dir / "shot.png";
    const std::string cmd = "\"" RV_BINARY_DIR
                            "/railvane\" --headless --frames 5 --size 320x180 --tap 2:0,0 "
                            "--advance 3:3600 --screenshot \"" +
                            shot.string() + "\" --data-dir \"" + (dir / "data").string() +
                            "\" --url 'railvane://register/AB12' > /dev/null 2>&1";
    // system waits for the command to end, so the files are complete when they are read below.
    ASSERT_EQ(std::system(cmd.c_str()), 0);

    std::ifstream in(shot, std::ios::binary);
    const std::vector<uint8_t> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto img = platform::decodePng(png);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, 320);
    EXPECT_EQ(img->height, 180);

    // The deep link is handed over through the store, and the game takes it from there at start-up.
    platform::SqlitePreferences prefs(dir / "data" / "prefs.sqlite");
    EXPECT_FALSE(prefs.hasKey("URLScheme_url"));
    EXPECT_TRUE(fs::exists(dir / "data" / "device_id"));

    const std::string bad = "\"" RV_BINARY_DIR "/railvane\" --headless --frames nope > /dev/null 2>&1";
    // The frame count is not a number, so a non-zero exit status is expected.
    EXPECT_NE(std::system(bad.c_str()), 0);
    fs::remove_all(dir);
}
