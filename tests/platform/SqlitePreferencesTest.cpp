#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <thread>

#include "platform/sdl/SqlitePreferences.h"

namespace fs = std::filesystem;
using platform::SqlitePreferences;

namespace {
struct PrefsDir {
    fs::path dir = fs::path(RV_BINARY_DIR) / "tmp" / ("prefs-" + std::to_string(::getpid()));
    fs::path file = dir / "sub" / "prefs.sqlite";
    PrefsDir() { fs::remove_all(dir); }
    ~PrefsDir() { fs::remove_all(dir); }
};

uint32_t bitsOf(float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}
}  // namespace

TEST(SqlitePreferences, RoundTripAcrossReopening) {
    PrefsDir d;
    const std::string text = "[RVBLOCK]a,b|c[x]]\xE2\x82\xAC\xF0\x9F\x9A\x82\n" + std::string(3, '\0') + "end";
    const float floats[] = {0.1f, -0.0f, 1e-45f, 3.4028235e38f, std::numeric_limits<float>::quiet_NaN(),
                            123456.789f};
    {
        SqlitePreferences p(d.file);
        ASSERT_TRUE(p.isOpen()) << p.lastError();
        p.setInt("i", -2147483647 - 1);
        p.setString("t", text);
        p.setString("empty", "");
        for (size_t i = 0; i < std::size(floats); ++i) p.setFloat("f" + std::to_string(i), floats[i]);
        p.setInt("gone", 1);
        p.deleteKey("gone");
        p.setInt("re", 1);
        p.setString("re", "now text");
        p.flush();
    }
    struct stat st {};
    ASSERT_EQ(::stat(d.file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    SqlitePreferences p(d.file);
    EXPECT_EQ(p.getInt("i"), -2147483647 - 1);
    EXPECT_EQ(p.getString("t"), text);
    EXPECT_TRUE(p.hasKey("empty"));
    EXPECT_EQ(p.getString("empty", "def"), "");
    for (size_t i = 0; i < std::size(floats); ++i)
        EXPECT_EQ(bitsOf(p.getFloat("f" + std::to_string(i))), bitsOf(floats[i])) << i;
    EXPECT_FALSE(p.hasKey("gone"));
    EXPECT_EQ(p.getInt("gone", 42), 42);
    EXPECT_EQ(p.getString("re"), "now text");
    EXPECT_EQ(p.getInt("re", -1), -1);  // another type reads as the default
    EXPECT_EQ(p.getFloat("i", 2.5f), 2.5f);
    // Keys are data, never SQL.
    p.setString("'; DROP TABLE prefs; --", "x");
    EXPECT_EQ(p.getString("'; DROP TABLE prefs; --"), "x");
    EXPECT_EQ(p.getInt("i"), -2147483647 - 1);
}

TEST(SqlitePreferences, SecondInstanceSeesEachWrite) {
    PrefsDir d;
    SqlitePreferences a(d.file);
    SqlitePreferences b(d.file);
    a.setString("RVBLOCK", "one");
    EXPECT_EQ(b.getString("RVBLOCK"), "one");
    b.setString("RVBLOCK", "two");
    EXPECT_EQ(a.getString("RVBLOCK"), "two");
}

TEST(SqlitePreferences, UnwritableFolderFailsSoftly) {
    SqlitePreferences p("/proc/no-such/prefs.sqlite");
    EXPECT_FALSE(p.isOpen());
    p.setInt("a", 1);
    EXPECT_EQ(p.getInt("a", 5), 5);
    EXPECT_FALSE(p.hasKey("a"));
}

TEST(SqlitePreferences, WriterKilledMidWriteLeavesOldOrNewValue) {
    PrefsDir d;
    const size_t size = 256 * 1024;
    {
        SqlitePreferences p(d.file);
        p.setString("RVBLOCK", std::string(size, 'A'));
    }
    int writesSeen = 0;
    for (int round = 0; round < 6; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            SqlitePreferences p(d.file);
            for (int i = 0;; ++i) {
                p.setString("RVBLOCK", std::string(size, char('A' + i % 26)));
                p.setInt("counter", i);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(30 + 25 * round));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        SqlitePreferences p(d.file);
        const std::string v = p.getString("RVBLOCK");
        ASSERT_EQ(v.size(), size) << "round " << round;
        EXPECT_EQ(v.find_first_not_of(v[0]), std::string::npos) << "round " << round;
        EXPECT_TRUE(v[0] >= 'A' && v[0] <= 'Z');
        writesSeen += p.getInt("counter");
    }
    EXPECT_GT(writesSeen, 0);  // the writers did get to write before they died
}
