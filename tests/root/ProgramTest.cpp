// The real program, headless, run as a player's desktop would run it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include "game/RVGame.h"
#include "core/StringExtension.h"
#include "platform/FileResources.h"
#include "platform/sdl/SqlitePreferences.h"
#include "platform/testing/TestServices.h"
#include "support/GameState.h"

namespace fs = std::filesystem;

namespace {

// A scratch folder that starts empty and is deleted with the object. The process id in its name,
// as in "perm-4242", keeps test processes running at the same time out of each other's files.
struct Dir {
    fs::path path;
    explicit Dir(const std::string& name) : path(fs::path(RV_BINARY_DIR) / "tmp" / (name + "-" + std::to_string(::getpid()))) {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~Dir() { fs::remove_all(path); }
};

// Gives an empty string when the file cannot be opened, so a missing log looks like an empty one.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Starts the program with the arguments; its output goes to log.
pid_t start(const std::vector<std::string>& args, const fs::path& log) {
    // Both processes return from here: the child gets 0 and turns into the program, while the
    // parent returns the child's id, which must later be passed to waitFor.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Truncated at each start, so a log path used again holds only the latest run. Standard
        // output and errors both go into it.
        const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 1);
        ::dup2(fd, 2);
        std::vector<std::string> all{RV_BINARY_DIR "/railvane", "--headless"};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        // These pointers lead into the strings of `all`, which must not change or go away before
        // execv reads them.
        for (auto& a : all) argv.push_back(a.data());
        // execv needs the closing null and returns only on failure. The child then leaves with 127
        // through _exit, skipping the destructors and exit handlers copied from the test process,
        // which could delete its folders.
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return pid;
}

// Returns the raw wait status, not the exit code. Zero means a normal exit with code 0; other
// values need the WIFEXITED family of macros.
int waitFor(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

int run(const std::vector<std::string>& args, const fs::path& log) { return waitFor(start(args, log)); }

// The new-game block of the game's own assets with the tutorial past the point where saving starts.
std::string savedGame() {
    std::string b = platform::FileResources().text("Text/defblock").value();
    const std::string from = "[tut][tut]";
    // Fills the empty tutorial list with steps 1 to 15. The marker has to be in the block: if find
    // failed, replace would throw.
    b.replace(b.find(from), from.size(), "[tut]1,2,3,4,5,6,7,8,9,10,11,12,13,14,15[tut]");
    return b;
}

}  // namespace

TEST(Program, ADataFolderItMakesIsPrivateAndOneThatExistsKeepsItsPermissions) {
    Dir d("perm");
    // Neither of the last two levels exists yet, so the program has to create the parent as well.
    const fs::path made = d.path / "made" / "railvane";
    ASSERT_TRUE(WIFEXITED(run({"--frames", "2", "--data-dir", made.string()}, d.path / "log1")));
    EXPECT_EQ(fs::status(made).permissions() & fs::perms::all, fs::perms::owner_all);

    struct Case {
        fs::perms mode;
        bool warned;
    };
    // The three modes are 1777, 0700 and 0750. The last shows that access for the group alone is
    // enough for the warning.
    for (const Case c : {Case{fs::perms::all | fs::perms::sticky_bit, true}, Case{fs::perms::owner_all, false},
                         Case{fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec, true}}) {
        const fs::path shared = d.path / "shared";
        fs::remove_all(shared);
        fs::create_directory(shared);
        // The umask limits the mode of a newly created folder, so the exact one is set afterwards.
        fs::permissions(shared, c.mode, fs::perm_options::replace);
        const auto log = d.path / "log2";
        ASSERT_EQ(run({"--frames", "2", "--data-dir", shared.string()}, log), 0);
        EXPECT_EQ(fs::status(shared).permissions(), c.mode) << "left as it was";
        EXPECT_EQ(readFile(log).find("can be read by other users") != std::string::npos, c.warned) << readFile(log);
        EXPECT_TRUE(fs::exists(shared / "prefs.sqlite"));
    }
}

TEST(Program, EveryEndingTheSessionCanSendSavesFirst) {
    for (const int sig : {SIGHUP, SIGTERM, SIGINT, SIGQUIT}) {
        SCOPED_TRACE(sig);
        Dir d("signal");
        {
            // The inner scope closes the store before the program opens the same file.
            platform::SqlitePreferences prefs(d.path / "prefs.sqlite");
            prefs.setString("RVBLOCK", savedGame());
            prefs.setInt("KWAdManager_AdsOffered", 1);
        }
        // So many frames that the run cannot end by itself before the signal arrives.
        const pid_t pid = start({"--frames", "100000000", "--data-dir", d.path.string()}, d.path / "log");
        // Up and running: the start stores the balances it found.
        for (int i = 0; i < 400; ++i) {
            // Polls for at most 400 times 25 ms, ten seconds, opening the store afresh each time
            // to see what the other process has written.
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
            if (platform::SqlitePreferences(d.path / "prefs.sqlite").hasKey("prevcoins")) break;
        }
        ASSERT_EQ(::kill(pid, sig), 0);
        const int status = waitFor(pid);
        // A signal left to its default action would end the process without a normal exit, and
        // this would be false.
        ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself, without leaving";
        EXPECT_EQ(WEXITSTATUS(status), 0);
        platform::SqlitePreferences prefs(d.path / "prefs.sqlite");
        EXPECT_TRUE(prefs.hasKey("time")) << "the leave steps ran";
        EXPECT_NE(prefs.getString("RVBLOCK"), savedGame()) << "the game was saved as it stood";
    }
}

TEST(Program, ADamagedStoreIsSetAsideWithTheSaveItStillHolds) {
    Dir d("damaged");
    const fs::path file = d.path / "prefs.sqlite";
    {
        platform::SqlitePreferences prefs(file);
        prefs.setString("RVBLOCK", savedGame());
        // The 64 KiB of filler makes the file much longer than the 4096 bytes overwritten below,
        // so the damage hits only a small part of it.
        prefs.setString("junk", std::string(64 * 1024, 'j'));
    }
    const auto size = fs::file_size(file);
    {
        std::FILE* f = std::fopen(file.c_str(), "r+b");
        // Overwrites just the tail: a file of 81920 bytes is damaged from 77824 on. Mode r+b keeps
        // the rest, where a write mode would empty the file.
        std::fseek(f, long(size - 4096), SEEK_SET);
        for (int i = 0; i < 4096; ++i) std::fputc(0x5A, f);
        std::fclose(f);
    }
    const auto log = d.path / "log";
    ASSERT_EQ(run({"--frames", "5", "--data-dir", d.path.string()}, log), 0);
    EXPECT_TRUE(fs::exists(d.path / "prefs.sqlite.damaged-1"));
    EXPECT_NE(readFile(log).find("prefs.sqlite.damaged-1"), std::string::npos) << readFile(log);
    platform::SqlitePreferences prefs(file);
    // The file under the original name is now a fresh, sound store, while the damaged one stays
    // beside it under the suffixed name.
    ASSERT_TRUE(prefs.isOpen() && !prefs.isDamaged());
    // Only this one block is compared, since the run itself may change other parts of the save.
    EXPECT_EQ(StringExtension::GetBlock(prefs.getString("RVBLOCK"), "c"), StringExtension::GetBlock(savedGame(), "c"))
        << "the save it held was copied out and read";
}
