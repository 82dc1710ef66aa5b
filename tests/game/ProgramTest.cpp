// The real program, headless, run as a player's desktop would run it.
#include <fcntl.h>
#include <gtest/gtest.h>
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

#include "core/StringExtension.h"
#include "game/RVGame.h"
#include "platform/FileResources.h"
#include "platform/sdl/SqlitePreferences.h"
#include "platform/testing/SqlFile.h"
#include "platform/testing/TestServices.h"
#include "support/GameState.h"
#include "support/Program.h"

namespace fs = std::filesystem;

TEST(Program, ADataFolderItMakesIsPrivateAndOneThatExistsKeepsItsPermissions) {
    TestDir d("perm");
    const fs::path made = d.path / "made" / "railvane";
    // The parent folder is missing too, so the program has to create the whole nested path.
    ASSERT_TRUE(WIFEXITED(runProgram({"--frames", "2", "--data-dir", made.string()}, d.path / "log1")));
    // Masking with perms::all drops the sticky and set-id bits and leaves the nine access bits,
    // which must be 0700.
    EXPECT_EQ(fs::status(made).permissions() & fs::perms::all, fs::perms::owner_all);

    struct Case {
        fs::perms mode;
        bool warned;
    };
    // Modes 1777 and 0750 draw the warning and 0700 does not: read access for the group alone is
    // enough.
    for (const Case c :
         {Case{fs::perms::all | fs::perms::sticky_bit, true}, Case{fs::perms::owner_all, false},
          Case{fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec, true}}) {
        const fs::path shared = d.path / "shared";
        fs::remove_all(shared);
        fs::create_directory(shared);
        // Set explicitly, because the mode of a newly created directory is narrowed by the
        // process's umask.
        fs::permissions(shared, c.mode, fs::perm_options::replace);
        const auto log = d.path / "log2";
        ASSERT_EQ(runProgram({"--frames", "2", "--data-dir", shared.string()}, log), 0);
        EXPECT_EQ(fs::status(shared).permissions(), c.mode) << "left as it was";
        EXPECT_EQ(readFile(log).find("can be read by other users") != std::string::npos, c.warned)
            << readFile(log);
        // The warning is only advice; the store is still created in that folder.
        EXPECT_TRUE(fs::exists(shared / "prefs.sqlite"));
    }
}

TEST(Program, EveryEndingTheSessionCanSendSavesFirst) {
    for (const int sig : {SIGHUP, SIGTERM, SIGINT, SIGQUIT}) {
        SCOPED_TRACE(sig);
        TestDir d("signal");
        {
            // The inner scope closes this connection before the program opens the same file.
            platform::SqlitePreferences prefs(d.path / "prefs.sqlite");
            prefs.setString("RVBLOCK", savedGameBlock());
            prefs.setInt("KWAdManager_AdsOffered", 1);
        }
        const pid_t pid =
            startProgram({"--frames", "100000000", "--data-dir", d.path.string()}, d.path / "log");
        // Up and running: the start stores the balances it found.
        for (int i = 0; i < 400; ++i) {
            // Up to 400 waits of 25 ms allow about ten seconds for the start.
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
            // The seed above does not write this key, so finding it shows that the program is past
            // its start. A signal sent sooner might arrive before it is ready to handle one.
            if (platform::SqlitePreferences(d.path / "prefs.sqlite").hasKey("prevcoins")) break;
        }
        ASSERT_EQ(::kill(pid, sig), 0);
        const int status = waitForProgram(pid);
        // A process killed by a signal's default action does not count as exited, so this tells a
        // handled signal from a fatal one.
        ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself, without leaving";
        EXPECT_EQ(WEXITSTATUS(status), 0);
        platform::SqlitePreferences prefs(d.path / "prefs.sqlite");
        EXPECT_TRUE(prefs.hasKey("time")) << "the leave steps ran";
        EXPECT_NE(prefs.getString("RVBLOCK"), savedGameBlock()) << "the game was saved as it stood";
    }
}

TEST(Program, ADamagedStoreIsSetAsideWithTheSaveItStillHolds) {
    TestDir d("damaged");
    const fs::path file = d.path / "prefs.sqlite";
    {
        platform::SqlitePreferences prefs(file);
        prefs.setString("RVBLOCK", savedGameBlock());
        // At 64 KiB this filler spans many pages, and it is written after the save, so that damage
        // to the end of the file hits the filler and leaves the save readable.
        prefs.setString("junk", std::string(64 * 1024, 'j'));
    }
    // Closing leaves the commits in the log; the damage is to be done to pages that hold them.
    ASSERT_TRUE(platform::testing::SqlFile(file).exec("PRAGMA wal_checkpoint(TRUNCATE)"));
    // Measured after the checkpoint, when the pages have moved from the log into the main file.
    // The overwrite then covers its last 4096 bytes: in a file of 94208 bytes, from 90112 on.
    const auto size = fs::file_size(file);
    {
        std::FILE* f = std::fopen(file.c_str(), "r+b");
        std::fseek(f, long(size - 4096), SEEK_SET);
        for (int i = 0; i < 4096; ++i) std::fputc(0x5A, f);
        std::fclose(f);
    }
    const auto log = d.path / "log";
    ASSERT_EQ(runProgram({"--frames", "5", "--data-dir", d.path.string()}, log), 0);
    EXPECT_TRUE(fs::exists(d.path / "prefs.sqlite.damaged-1"));
    EXPECT_NE(readFile(log).find("prefs.sqlite.damaged-1"), std::string::npos) << readFile(log);
    platform::SqlitePreferences prefs(file);
    ASSERT_TRUE(prefs.isOpen() && !prefs.isDamaged());
    // Only one part is compared, since a run saves the game again and the whole block need not
    // stay the same.
    EXPECT_EQ(StringExtension::GetBlock(prefs.getString("RVBLOCK"), "c"),
              StringExtension::GetBlock(savedGameBlock(), "c"))
        << "the save it held was copied out and read";
}
