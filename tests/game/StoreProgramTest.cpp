// The real program on a store that another program holds, on a data folder with planted links, and on a
// full disk: the save is waited for, nothing is written through a link, and the reasons given are right.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "core/StringExtension.h"
#include "platform/sdl/SqlitePreferences.h"
#include "platform/testing/SqlFile.h"
#include "support/Program.h"
#include "support/ScratchDisk.h"

namespace fs = std::filesystem;

namespace {

// A saved game whose coins no new game has.
std::string savedGameWithCoins() {
    std::string b = savedGameBlock();
    const std::string coins = "[c]" + StringExtension::GetBlock(b, "c").value() + "[c]";
    b.replace(b.find(coins), coins.size(), "[c]123456[c]");
    return b;
}

void storeGame(const fs::path& file, const std::string& block = savedGameWithCoins()) {
    platform::SqlitePreferences prefs(file);
    prefs.setString("RVBLOCK", block);
    prefs.setInt("KWAdManager_AdsOffered", 1);
}

// A saved game whose train left at that Unix time and is still under way.
std::string savedGameUnderWay(const std::string& unixStart) {
    std::string b = savedGameBlock();
    const std::string trip =
        "[sTime]0[sTime][com]1[com][off]1[off][lCount]1[lCount][l0][tID]92[tID][sID]52[sID][o]1[o][l0]";
    b.replace(b.find(trip), trip.size(),
              "[sTime]" + unixStart + "[sTime][lCount]1[lCount][l0][tID]92[tID][sID]52[sID][l0]");
    return b;
}

std::string storedCoins(const fs::path& file) {
    platform::testing::SqlFile sql(file);
    return StringExtension::GetBlock(sql.text("SELECT value FROM prefs WHERE key = 'RVBLOCK'").value_or(""),
                                     "c")
        .value_or("none");
}

}  // namespace

TEST(StoreProgram, AStoreAnotherProgramHoldsAtTheStartIsWaitedForThenPlayedAndSaved) {
    TestDir d("store-held");
    const fs::path file = d.path / "prefs.sqlite";
    storeGame(file);
    // Left in rollback-journal mode, as another SQLite tool leaves it.
    ASSERT_TRUE(platform::testing::SqlFile(file).exec("PRAGMA journal_mode=DELETE"));

    // Another program holds the store for a second.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        platform::testing::SqlFile other(file);
        const bool locked = other.exec("BEGIN EXCLUSIVE");
        [[maybe_unused]] const auto n = ::write(ready[1], locked ? "1" : "0", 1);
        std::this_thread::sleep_for(std::chrono::seconds(1));
        other.exec("COMMIT");
        ::_exit(locked ? 0 : 1);
    }
    char locked = 0;
    ASSERT_EQ(::read(ready[0], &locked, 1), 1);
    ASSERT_EQ(locked, '1');

    const fs::path log = d.path / "log";
    const int status = runProgram({"--frames", "300", "--data-dir", d.path.string()}, log);
    EXPECT_EQ(waitForProgram(holder), 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readFile(log);
    EXPECT_NE(readFile(log).find("waiting for the other program"), std::string::npos) << readFile(log);

    platform::testing::SqlFile sql(file);
    EXPECT_EQ(sql.text("PRAGMA journal_mode"), "wal") << "the store is back in WAL mode";
    EXPECT_EQ(sql.text("SELECT value FROM prefs WHERE key = 'prevcoins'"), "123456")
        << "the stored game was played";
    EXPECT_EQ(storedCoins(file), "123456");
}

TEST(StoreProgram, NothingIsWrittenThroughALinkAndAStoreWithOneEndsTheStartByName) {
    struct Case {
        const char* name;
        bool store;  // a file of the store: the start ends; any other file is replaced, never followed
    };
    for (const Case c :
         {Case{"prefs.sqlite", true}, Case{"prefs.sqlite-wal", true}, Case{"prefs.sqlite-shm", true},
          Case{"prefs.sqlite-journal", true}, Case{"notifications.json.tmp", false},
          Case{"notifications.json", false}, Case{"device_id", false}}) {
        SCOPED_TRACE(c.name);
        TestDir d("store-links");
        const fs::path data = d.path / "data";
        storeGame(data / "prefs.sqlite");
        // Another user's file, and their link to it in the shared data folder.
        const fs::path victim = d.path / "victim";
        std::ofstream(victim) << "another user's file";
        const auto mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read;
        fs::permissions(victim, mode, fs::perm_options::replace);
        const fs::path link = data / c.name;
        const fs::path kept = d.path / "prefs.sqlite.real";
        if (fs::exists(link)) fs::rename(link, kept);
        fs::create_symlink(victim, link);

        const fs::path log = d.path / "log";
        const int status = runProgram({"--frames", "5", "--data-dir", data.string()}, log);
        ASSERT_TRUE(WIFEXITED(status)) << readFile(log);
        EXPECT_EQ(readFile(victim), "another user's file");
        EXPECT_EQ(fs::status(victim).permissions(), mode);
        if (c.store) {
            EXPECT_EQ(WEXITSTATUS(status), 1);
            EXPECT_NE(readFile(log).find(link.string() + " is a link to another file"), std::string::npos)
                << readFile(log);
            fs::remove(link);
            if (fs::exists(kept)) fs::rename(kept, link);
            EXPECT_EQ(storedCoins(data / "prefs.sqlite"), "123456") << "the save is as it was";
        } else {
            EXPECT_EQ(WEXITSTATUS(status), 0) << readFile(log);
            EXPECT_TRUE(fs::is_symlink(link) == (std::string(c.name) == "notifications.json.tmp"))
                << "a link at a file the game writes is replaced by the file";
        }
    }
}

TEST(StoreProgram, AFullDiskGivesItsReasonAndLeavesNoFileBehind) {
    TestDir d("store-full");
    std::string why;
    const auto disk = ScratchDisk::make(d.path / "data", 1024 * 1024, why);
    if (!disk) GTEST_SKIP() << why;
    const fs::path data = disk->dir();
    const std::string day = "1767225600";  // 2026-01-01
    storeGame(data / "prefs.sqlite", savedGameUnderWay(day));
    ASSERT_EQ(runProgram({"--frames", "5", "--time", day, "--data-dir", data.string()}, d.path / "log1"), 0);
    const auto before = readFile(data / "notifications.json");

    // Held open here, the store's log and shared index stay made; every page more has no room.
    platform::testing::SqlFile holder(data / "prefs.sqlite");
    ASSERT_TRUE(holder.exec("SELECT count(*) FROM prefs"));
    disk->fill();
    const fs::path log = d.path / "log2";
    // A day later the train has arrived and the world tick saves the game it paid (a text the store
    // already holds would cost no page); ten seconds after that the kept writes are tried again.
    const int status = runProgram({"--frames", "60", "--time", day, "--advance", "20:86400", "--advance",
                                   "40:15", "--data-dir", data.string()},
                                  log);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readFile(log);
    const std::string said = readFile(log);
    EXPECT_NE(said.find("preferences: write: database or disk is full"), std::string::npos) << said;
    EXPECT_NE(said.find("preferences: retry: database or disk is full"), std::string::npos) << said;
    EXPECT_EQ(said.find("not an error"), std::string::npos) << said;
    EXPECT_EQ(said.find("rollback"), std::string::npos) << said;
    EXPECT_NE(said.find("notifications: cannot write"), std::string::npos) << said;

    EXPECT_EQ(readFile(data / "notifications.json"), before) << "the list as it was";
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(data)) names.insert(e.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"device_id", "filler", "notifications.json", "prefs.sqlite",
                                            "prefs.sqlite-shm", "prefs.sqlite-wal"}))
        << "no temporary file is left behind";
}
