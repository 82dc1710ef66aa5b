// The real program, headless, killed outright at random moments while it starts, plays and saves: after
// every kill the store opens, the save in it reads, and no save that was completed is lost.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "game/RVGame.h"
#include "platform/FileResources.h"
#include "platform/sdl/SqlitePreferences.h"
#include "platform/testing/SqlFile.h"
#include "platform/testing/TestServices.h"
#include "support/GameState.h"
#include "support/Program.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// A short session from that day on: the game reads the save, plays three more days (each one's world
// tick saves) and saves when it leaves. Every day has its own daily event, so every save is a new text.
pid_t startSession(const fs::path& dataDir, int64_t unixStart, const std::vector<std::string>& more,
                   const fs::path& log) {
    std::vector<std::string> args{
        "--frames",  "20",      "--data-dir", dataDir.string(), "--time",    std::to_string(unixStart),
        "--advance", "5:86400", "--advance",  "10:86400",       "--advance", "15:86400"};
    args.insert(args.end(), more.begin(), more.end());
    // RV_KILL_PROGRAM runs a copy of the program, so a long run is not disturbed by a rebuild.
    return startProgram(args, log, std::getenv("RV_KILL_PROGRAM"));
}

struct Sessions {
    int kills = 0, completed = 0, savesSeen = 0;
    // Kills that came while the store was waiting for the disk to take a commit.
    int killsInCommit = 0;
};

// Sessions on one data folder, all but the first killed with SIGKILL at a random moment, until that many
// kills; after each one the store must open, its save read, and be the last completed save or a later one.
void killSessions(const std::string& name, int wanted, const std::vector<std::string>& more, Sessions& out) {
    platform::testing::TestServices services;
    resetGameState();
    const fs::path dir = fs::path(RV_BINARY_DIR) / "tmp" / (name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "prefs.sqlite";
    const fs::path log = dir.string() + ".log";
    {
        platform::SqlitePreferences prefs(file);
        prefs.setString("RVBLOCK", savedGameBlock());
        prefs.setInt("KWAdManager_AdsOffered", 1);
    }
    std::mt19937 rng(std::random_device{}());
    int64_t day = 1767225600;  // 2026-01-01
    std::chrono::milliseconds session{0};
    for (int round = 0; out.kills < wanted && round < 3 * wanted + 1; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        day += 4 * 86400;
        const auto started = Clock::now();
        const pid_t pid = startSession(dir, day, more, log);
        ASSERT_GT(pid, 0);

        // Watch the store from outside: every text seen there is a save that was completed.
        std::atomic<bool> stop{false};
        std::vector<std::string> seen;
        std::thread watcher([&] {
            platform::testing::SqlFile sql(file);
            while (!stop) {
                if (auto v = sql.text("SELECT value FROM prefs WHERE key = 'RVBLOCK'"))
                    if (seen.empty() || seen.back() != *v) seen.push_back(std::move(*v));
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        // The first session runs to its end and gives the length the kills are spread over: a few land
        // in the start, most in play and saving.
        if (round > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(
                std::uniform_int_distribution<int64_t>(session.count() / 4, session.count())(rng)));
            ::kill(pid, SIGKILL);
        }
        int status = 0;
        // A session that never ends is a failure, not a hang of the suite.
        const auto deadline = Clock::now() + std::chrono::seconds(60);
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            if (Clock::now() > deadline) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                stop = true;
                watcher.join();
                FAIL() << "a session did not end within a minute";
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (round == 0)
            session = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);
        stop = true;
        watcher.join();
        if (WIFSIGNALED(status)) {
            ++out.kills;
            // The slow disk's last word before the kill: a sync still waiting.
            const std::string said = readFile(log);
            const auto last = said.rfind("slow store: sync ");
            if (last != std::string::npos && said.compare(last, 22, "slow store: sync waits") == 0)
                ++out.killsInCommit;
        } else {
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
            ++out.completed;
        }

        platform::SqlitePreferences prefs(file);
        ASSERT_TRUE(prefs.isOpen()) << prefs.lastError();
        ASSERT_FALSE(prefs.isDamaged());
        const std::string save = prefs.getString("RVBLOCK");
        ASSERT_TRUE(RVGame::BlockOpens(save)) << "the stored save reads";
        // The last save completed is there, or one completed after the watcher last looked; never an
        // older one.
        for (size_t i = 0; i + 1 < seen.size(); ++i) ASSERT_NE(save, seen[i]) << "an older save came back";
        if (WIFEXITED(status)) {
            EXPECT_NE(save, seen.front()) << "a session that ended normally saved";
        }
        out.savesSeen += int(seen.size()) - 1;
    }
    fs::remove_all(dir);
    fs::remove(log);
}

int killsWanted(int byDefault) {
    const char* env = std::getenv("RV_KILLS");
    return env ? std::max(1, std::atoi(env)) : byDefault;
}

}  // namespace

TEST(KillTest, EveryKillLeavesAStoreThatOpensAndTheLastCompletedSave) {
    // 50 kills in the suite; RV_KILLS asks for more (docs/saves.md).
    const int wanted = killsWanted(50);
    Sessions s;
    killSessions("kill", wanted, {}, s);
    EXPECT_EQ(s.kills, wanted);
    EXPECT_GT(s.savesSeen, 0) << "the sessions did save between the kills";
    std::printf("kill test: %d kills, %d sessions ended by themselves, %d saves completed between them\n",
                s.kills, s.completed, s.savesSeen);
}

TEST(KillTest, AKillWhileASlowDiskTakesACommitKeepsTheSaveBeforeIt) {
    // Every commit waits 300 ms for the disk, so many kills come while one is under way.
    const int wanted = killsWanted(20);
    Sessions s;
    killSessions("kill-slow", wanted, {"--slow-store", "300"}, s);
    EXPECT_EQ(s.kills, wanted);
    EXPECT_GT(s.killsInCommit, 0) << "some kills came during a commit";
    EXPECT_GT(s.savesSeen, 0) << "the sessions did save between the kills";
    std::printf(
        "kill test, slow disk: %d kills (%d during a commit), %d sessions ended by themselves, %d saves "
        "completed between them\n",
        s.kills, s.killsInCommit, s.completed, s.savesSeen);
}
