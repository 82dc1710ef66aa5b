/*
 * Exercises a key-value store in an SQLite file: exact round trips, sharing between instances, and
 * what survives when the file is unwritable, locked, damaged or its writer is killed. Some tests
 * open the same file through SqlFile to change, lock or read rows past the store. PrefsDir gives a
 * test a clean folder and must be declared before the stores, so that they close before the folder
 * is deleted.
 */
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
#include "platform/testing/SqlFile.h"

namespace fs = std::filesystem;
using platform::SqlitePreferences;

namespace {
struct PrefsDir {
    fs::path dir = fs::path(RV_BINARY_DIR) / "tmp" / ("prefs-" + std::to_string(::getpid()));
    // The constructor does not create "sub", so opening a store here also relies on it making
    // missing parent folders.
    fs::path file = dir / "sub" / "prefs.sqlite";
    PrefsDir() { fs::remove_all(dir); }
    ~PrefsDir() { fs::remove_all(dir); }
};

// Compares floats by their bits, because NaN is unequal to itself and -0.0 equals 0.0, so plain
// equality would judge both wrongly. memcpy reads the bits without breaking the aliasing rules.
uint32_t bitsOf(float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}
}  // namespace

TEST(SqlitePreferences, RoundTripAcrossReopening) {
    PrefsDir d;
    // The three NUL bytes sit before "end", so a store that treated the text as a C string would
    // lose its tail.
    const std::string text = "[RVBLOCK]a,b|c[x]]\xE2\x82\xAC\xF0\x9F\x9A\x82\n" + std::string(3, '\0') + "end";
    // Includes negative zero, the smallest denormal, the largest finite float and NaN.
    const float floats[] = {0.1f, -0.0f, 1e-45f, 3.4028235e38f, std::numeric_limits<float>::quiet_NaN(),
                            123456.789f};
    {
        // The inner scope closes this store, so the checks below read from the file and not from
        // its memory.
        SqlitePreferences p(d.file);
        ASSERT_TRUE(p.isOpen()) << p.lastError();
        // The smallest int, written as a subtraction because 2147483648 does not fit an int
        // literal.
        p.setInt("i", -2147483647 - 1);
        p.setString("t", text);
        p.setString("empty", "");
        for (size_t i = 0; i < std::size(floats); ++i) p.setFloat("f" + std::to_string(i), floats[i]);
        p.setInt("gone", 1);
        p.deleteKey("gone");
        // Writing a key again with another type replaces both value and type.
        p.setInt("re", 1);
        p.setString("re", "now text");
        p.flush();
    }
    struct stat st {};
    ASSERT_EQ(::stat(d.file.c_str(), &st), 0);
    // The file holds the player's data and must be readable and writable by its owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    SqlitePreferences p(d.file);
    EXPECT_EQ(p.getInt("i"), -2147483647 - 1);
    EXPECT_EQ(p.getString("t"), text);
    EXPECT_TRUE(p.hasKey("empty"));
    // A stored empty text is a value, so the default is not used.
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
    // There is no flush here: each write must be visible to the other instance at once, in both
    // directions.
    a.setString("RVBLOCK", "one");
    EXPECT_EQ(b.getString("RVBLOCK"), "one");
    b.setString("RVBLOCK", "two");
    EXPECT_EQ(a.getString("RVBLOCK"), "two");
}

TEST(SqlitePreferences, UnwritableFolderKeepsTheRunsValuesInMemoryAndSaysWhy) {
    // Nothing can be created under /proc, not even by root, so the test holds for any user.
    SqlitePreferences p("/proc/no-such/prefs.sqlite");
    EXPECT_FALSE(p.isOpen());
    // A failed open alone reports no write problem; the message appears once a write has been
    // tried.
    EXPECT_EQ(p.writeProblem(), "");
    p.setInt("a", 1);
    EXPECT_EQ(p.getInt("a", 5), 1);
    EXPECT_EQ(p.writeProblem(), "the save file or its folder cannot be written");
    EXPECT_FALSE(p.retryWrites());
    p.deleteKey("a");
    EXPECT_FALSE(p.hasKey("a"));
}

TEST(SqlitePreferences, CopyKeepsTheStoredBytesAndTypeWhateverTheKind) {
    PrefsDir d;
    const std::string save(45 * 1024, 'S');
    {
        SqlitePreferences p(d.file);
        p.setString("RVBLOCK", save);
        p.setInt("n", 7);
    }
    // Edited by hand: the save's row claims to be a number, and its value is stored as a blob.
    {
        platform::testing::SqlFile sql(d.file);
        // The cast keeps the bytes and changes only their storage type, so the original text can
        // still be compared below.
        ASSERT_TRUE(sql.exec("UPDATE prefs SET kind = 0, value = CAST(value AS BLOB) WHERE key = 'RVBLOCK'"));
    }
    SqlitePreferences p(d.file);
    EXPECT_EQ(p.getString("RVBLOCK"), "") << "a row of another kind reads as no text";
    // copyKey works on the stored row, so it can save a value that getString no longer reads.
    ASSERT_TRUE(p.copyKey("RVBLOCK", "RVBLOCK_unreadable"));
    EXPECT_TRUE(p.copyKey("n", "n2"));
    EXPECT_EQ(p.getInt("n2"), 7);
    // Copying an absent key fails and must not create an empty target.
    EXPECT_FALSE(p.copyKey("absent", "x"));
    EXPECT_FALSE(p.hasKey("x"));
    platform::testing::SqlFile sql(d.file);
    EXPECT_EQ(sql.text("SELECT value FROM prefs WHERE key = 'RVBLOCK_unreadable'"), save);
    // Joins storage type and kind into one text: "blob" and 0 give "blob0", so both were carried
    // over unchanged.
    EXPECT_EQ(sql.text("SELECT typeof(value) || kind FROM prefs WHERE key = 'RVBLOCK_unreadable'"), "blob0");
}

TEST(SqlitePreferences, ALockedStoreKeepsWritesInMemoryUntilARetryStoresThem) {
    PrefsDir d;
    { SqlitePreferences(d.file).setString("k", "old"); }
    SqlitePreferences p(d.file);
    {
        platform::testing::SqlFile other(d.file);
        // An exclusive transaction on a second connection keeps the store from writing until the
        // ROLLBACK.
        ASSERT_TRUE(other.exec("BEGIN EXCLUSIVE"));
        p.setString("k", "new");
        p.setInt("n", 3);
        // Reads must return the waiting values, not the "old" still in the file.
        EXPECT_EQ(p.getString("k"), "new");
        EXPECT_EQ(p.getInt("n"), 3);
        EXPECT_EQ(p.writeProblem(), "another program is using the save file");
        EXPECT_FALSE(p.retryWrites());
        EXPECT_FALSE(p.copyKey("k", "k2")) << "no copy while the writes before it wait";
        ASSERT_TRUE(other.exec("ROLLBACK"));
    }
    EXPECT_TRUE(p.retryWrites());
    EXPECT_EQ(p.writeProblem(), "");
    // A new instance has nothing in memory, so it proves that the retry reached the file.
    SqlitePreferences fresh(d.file);
    EXPECT_EQ(fresh.getString("k"), "new");
    EXPECT_EQ(fresh.getInt("n"), 3);
}

TEST(SqlitePreferences, DamagedStoresAreSetAsideWithWhatOfTheKeyStillReads) {
    struct Case {
        const char* name;
        bool keyReadable;
    };
    // The first file has no database structure at all; the second is a real store with one ruined
    // page, from which the key can still be recovered.
    for (const Case c : {Case{"not a database", false}, Case{"a damaged page", true}}) {
        PrefsDir d;
        fs::create_directories(d.file.parent_path());
        const bool garbage = !c.keyReadable;
        if (garbage) {
            std::FILE* f = std::fopen(d.file.c_str(), "wb");
            std::fputs("this is not a store at all, only text of some length to fill a page or two", f);
            std::fclose(f);
        } else {
            {
                SqlitePreferences p(d.file);
                p.setString("RVBLOCK", "[x]2600[x]");
                // A 64 KiB value spreads over many pages at the end of the file, so the damage
                // below misses the row of the wanted key.
                p.setString("junk", std::string(64 * 1024, 'j'));
                p.flush();
            }
            // Overwrite the last page, deep inside the big value's overflow chain.
            const auto size = fs::file_size(d.file);
            // "r+b" overwrites in place; "wb" would empty the file first.
            std::FILE* f = std::fopen(d.file.c_str(), "r+b");
            std::fseek(f, long(size - 4096), SEEK_SET);
            for (int i = 0; i < 4096; ++i) std::fputc(0x5A, f);
            std::fclose(f);
        }
        {
            // Closed again before the file is moved aside.
            SqlitePreferences p(d.file);
            EXPECT_TRUE(p.isDamaged()) << c.name;
            EXPECT_FALSE(p.isOpen()) << c.name;
        }
        const auto aside = SqlitePreferences::setAsideDamaged(d.file, "RVBLOCK");
        ASSERT_TRUE(aside) << c.name;
        EXPECT_EQ(aside->keptAs.filename(), "prefs.sqlite.damaged-1") << c.name;
        EXPECT_TRUE(fs::exists(aside->keptAs)) << c.name;
        EXPECT_FALSE(fs::exists(d.file)) << c.name;
        if (c.keyReadable)
            EXPECT_EQ(aside->textValue, "[x]2600[x]") << c.name;
        else
            EXPECT_FALSE(aside->textValue) << c.name;
        // A second damaged store does not replace the first one kept.
        fs::copy_file(aside->keptAs, d.file);
        const auto second = SqlitePreferences::setAsideDamaged(d.file, "RVBLOCK");
        ASSERT_TRUE(second);
        EXPECT_EQ(second->keptAs.filename(), "prefs.sqlite.damaged-2") << c.name;
        // With the damaged file out of the way, a working store can be started at the same path.
        SqlitePreferences fresh(d.file);
        EXPECT_TRUE(fresh.isOpen() && !fresh.isDamaged()) << c.name;
    }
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
            // The loop has no exit, so the child never returns into the test framework and ends
            // only when killed.
            for (int i = 0;; ++i) {
                // Each value is a single letter repeated, so a mixture of two writes would show up
                // as a second letter.
                p.setString("RVBLOCK", std::string(size, char('A' + i % 26)));
                p.setInt("counter", i);
            }
        }
        // The delay grows from 30 to 155 ms over the six rounds, so the kill falls at different
        // points of the writing.
        std::this_thread::sleep_for(std::chrono::milliseconds(30 + 25 * round));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // Confirms that the child died from a signal and did not leave early by itself.
        ASSERT_TRUE(WIFSIGNALED(status));

        SqlitePreferences p(d.file);
        const std::string v = p.getString("RVBLOCK");
        // A full-length value of one letter is either the old or the new one; a torn write would
        // fail here or on the next line.
        ASSERT_EQ(v.size(), size) << "round " << round;
        EXPECT_EQ(v.find_first_not_of(v[0]), std::string::npos) << "round " << round;
        EXPECT_TRUE(v[0] >= 'A' && v[0] <= 'Z');
        // The counter restarts at 0 in each child, so a sum above zero needs at least one writer
        // to have got past its first pass.
        writesSeen += p.getInt("counter");
    }
    EXPECT_GT(writesSeen, 0);  // the writers did get to write before they died
}
