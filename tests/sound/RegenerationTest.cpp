// The committed sounds are exactly what the generator makes from its committed sources.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "AudioFiles.h"

namespace fs = std::filesystem;
using namespace soundtest;

namespace {

// Runs the built soundgen into a scratch folder, reads that folder and the committed one into maps
// from file name to bytes, and compares the maps in both directions.
std::map<std::string, std::vector<uint8_t>> folder(const fs::path& dir) {
    std::map<std::string, std::vector<uint8_t>> out;
    for (const auto& e : fs::directory_iterator(dir))
        out[e.path().filename().string()] = *readBytes(e.path().string());
    return out;
}

}  // namespace

TEST(SoundRegeneration, GeneratorReproducesTheCommittedFilesByteForByte) {
    // The process id keeps concurrent runs out of each other's folder.
    fs::path tmp = fs::temp_directory_path() / ("rv_soundgen_" + std::to_string(::getpid()));
    fs::remove_all(tmp);
    fs::create_directories(tmp);
    std::string cmd = std::string(RV_BINARY_DIR) + "/tools/soundgen --out " + tmp.string() + " > " +
                      (tmp / "log.txt").string() + " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << "soundgen failed, see " << (tmp / "log.txt");
    // The log sits in the output folder; left there, it would count as a generated but uncommitted
    // sound.
    fs::remove(tmp / "log.txt");

    auto fresh = folder(tmp);
    auto committed = folder(kAudioDir);
    for (const auto& [name, bytes] : committed) {
        auto it = fresh.find(name);
        if (it == fresh.end()) {
            ADD_FAILURE() << name << " is committed but no longer generated";
            continue;
        }
        EXPECT_TRUE(it->second == bytes) << name << " differs from a fresh render: rerun soundgen and commit";
    }
    for (const auto& [name, bytes] : fresh)
        EXPECT_TRUE(committed.count(name)) << name << " is generated but not committed";
    // A failed ASSERT returns before this, so the log its message names stays on disk.
    fs::remove_all(tmp);
}
