/*
 * Copies the worldgen sources into a temporary root, breaks five of them in one place each and
 * runs the tool there once. The run must fail, name all five faults in its error output and leave
 * no assets folder behind.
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

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Changes the first match only. The ASSERT fails if the text is gone, so an edited source cannot
// turn a breakage into a silent no-op; callers wrap the call because it ends just this helper.
void replaceIn(const fs::path& p, const std::string& from, const std::string& to) {
    std::string s = slurp(p);
    size_t at = s.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    s.replace(at, from.size(), to);
    // The temporary stream closes at the end of the statement, so the change is on disk before the
    // tool runs.
    std::ofstream(p, std::ios::binary) << s;
}

}  // namespace

// Sources that would break the game or its tutorial are refused, each with its reason, and nothing is
// written.
TEST(WorldgenChecks, RefusesBrokenSources) {
    fs::path root = fs::temp_directory_path() / ("worldgen-checks-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::path data = root / "tools" / "worldgen" / "data";
    fs::create_directories(data);
    fs::copy(fs::path(RV_TEST_DIR) / ".." / ".." / "tools" / "worldgen" / "data", data,
             fs::copy_options::recursive);

    ASSERT_NO_FATAL_FAILURE(replaceIn(data / "cars.txt", "5 | Passengers | p |", "5 | Passengers | f |"));
    ASSERT_NO_FATAL_FAILURE(replaceIn(data / "engines.txt", "Blue Belle | 2 | 8 |", "Blue Belle | 2 | 9 |"));
    ASSERT_NO_FATAL_FAILURE(replaceIn(data / "cities.txt", "| Oceania | Suva |", "| Oceanea | Suva |"));
    ASSERT_NO_FATAL_FAILURE(
        replaceIn(data / "tracks.txt", "Lisbon - Seville\n", "Lisbon - Seville\nSeville - Lisbon\n"));
    // Car 2 stands in for the passenger car that a costumed event needs.
    ASSERT_NO_FATAL_FAILURE(replaceIn(data / "events.txt", "| 93 | cowboy |", "| 2 | cowboy |"));

    fs::path log = root / "log.txt";
    // Only the error stream goes to the log, which is where the reasons are looked for.
    std::string cmd =
        std::string(RV_BINARY_DIR) + "/tools/worldgen '" + root.string() + "' 2> '" + log.string() + "'";
    EXPECT_NE(std::system(cmd.c_str()), 0);
    std::string out = slurp(log);
    for (const char* reason :
         {"car 5 carries the tutorial's passengers", "engine 2 must carry exactly 8 cars",
          "unknown region 'Oceanea'", "a second track between the same cities",
          "an event with a costume needs a passenger car"})
        EXPECT_NE(out.find(reason), std::string::npos) << reason << "\n" << out;
    // Only tools was created under root, so an assets folder could only have come from the run.
    EXPECT_FALSE(fs::exists(root / "assets"));
    fs::remove_all(root);
}
