/*
 * Runs the worldgen tool on this checkout with a temporary output folder and compares what it
 * writes with the committed files.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

fs::path repoRoot() { return fs::path(RV_TEST_DIR) / ".." / ".."; }

// Binary mode keeps line endings as they are. A file that cannot be opened reads as empty, so the
// test checks that the output exists first.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

// The committed tables, map and name tables are exactly what the generator makes of its sources.
TEST(WorldgenOutput, RegeneratesByteForByte) {
    fs::path out = fs::temp_directory_path() / ("worldgen-regen-" + std::to_string(::getpid()));
    // Leftovers from a run with the same process id could pass for fresh output.
    fs::remove_all(out);
    std::string cmd =
        std::string(RV_BINARY_DIR) + "/tools/worldgen '" + repoRoot().string() + "' '" + out.string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    const char* files[] = {
        "assets/Text/cities.txt",   "assets/Text/tracks.txt",     "assets/Text/sceneries.txt",
        "assets/Text/engines.txt",  "assets/Text/cars.txt",       "assets/Text/costumes.txt",
        "assets/Text/events.txt",   "assets/Text/breakdown.txt",  "assets/Text/defblock.txt",
        "assets/Images/mapbig.png", "src/views/KWDotlingNames.h", "src/views/KWDotlingNames.cpp",
    };
    for (const char* f : files) {
        ASSERT_TRUE(fs::exists(out / f)) << f;
        // Comparing inside EXPECT_TRUE keeps whole file contents, the PNG's included, out of the
        // failure message.
        EXPECT_TRUE(slurp(out / f) == slurp(repoRoot() / f))
            << f << " differs from its sources: rerun worldgen";
    }
    fs::remove_all(out);
}
