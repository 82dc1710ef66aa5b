// The real program, headless, killed outright at random moments while it starts, plays and saves: after
// every kill the store opens, the save in it reads, and no save that was completed is lost.
#include <gtest/gtest.h>

#include <fcntl.h>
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

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// The new-game block past the tutorial step from which the game saves.
std::string savedGame() {
    std::string b = platform::FileResources().text("Text/defblock").value();
    const std::string from = "[tut][tut]";
    b.replace(b.find(from), from.size(), "[tut]1,2,3,4,5,6,7,8,9,10,11,12,13,14,15[tut]");
    return b;
}

// A short session from that day on: the game reads the save, plays three more days (each one's world
// tick saves) and saves when it leaves. Every day has its own daily event, so every save is a new text.
pid_t startSession(const fs::path& dataDir, int64_t unixStart) {
    // RV_KILL_PROGRAM runs a copy of the program, so a long run is not disturbed by a rebuild.
    const char* program = std::getenv("RV_KILL_PROGRAM");
    std::vector<std::string> args{program ? program : RV_BINARY_DIR "/railvane", "--headless", "--frames", "20",
                                  "--data-dir", dataDir.string(), "--time", std::to_string(unixStart),
                                  "--advance", "5:86400", "--advance", "10:86400", "--advance", "15:86400"};
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return pid;
}

}  // namespace

TEST(KillTest, EveryKillLeavesAStoreThatOpensAndTheLastCompletedSave) {
    // 50 kills in the suite; RV_KILLS asks for more (docs/saves.md).
    const char* env = std::getenv("RV_KILLS");
    const int wanted = env ? std::max(1, std::atoi(env)) : 50;
    platform::testing::TestServices services;
    resetGameState();
    const fs::path dir = fs::path(RV_BINARY_DIR) / "tmp" / ("kill-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "prefs.sqlite";
    {
        platform::SqlitePreferences prefs(file);
        prefs.setString("RVBLOCK", savedGame());
        prefs.setInt("KWAdManager_AdsOffered", 1);
    }
    std::mt19937 rng(std::random_device{}());
    int64_t day = 1767225600;  // 2026-01-01
    std::chrono::milliseconds session{0};
    int kills = 0, completed = 0, savesSeen = 0;
    for (int round = 0; kills < wanted && round < 3 * wanted + 1; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        day += 4 * 86400;
        const auto started = Clock::now();
        const pid_t pid = startSession(dir, day);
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
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (round == 0) session = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);
        stop = true;
        watcher.join();
        if (WIFSIGNALED(status)) {
            ++kills;
        } else {
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
            ++completed;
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
        savesSeen += int(seen.size()) - 1;
    }
    EXPECT_EQ(kills, wanted);
    EXPECT_GT(savesSeen, 0) << "the sessions did save between the kills";
    std::printf("kill test: %d kills, %d sessions ended by themselves, %d saves completed between them\n", kills,
                completed, savesSeen);
    fs::remove_all(dir);
}
