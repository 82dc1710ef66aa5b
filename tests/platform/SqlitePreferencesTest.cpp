/*
 * Runs the SQLite preference store on real files, through reopening, locks, links, full disks,
 * damage and killed writers. A write shows at once in reads from the same object, while a writer
 * in the background commits it to the file. The tests therefore flush or close the store before
 * they look at the file through a second connection. When a commit fails, the values stay in
 * memory, writeProblem gives a plain reason, lastError gives SQLite's reason after the step that
 * failed, and retryWrites starts another attempt.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <thread>

#include "platform/sdl/SqlitePreferences.h"
#include "platform/testing/SlowStoreDisk.h"
#include "platform/testing/SqlFile.h"
#include "support/ScratchDisk.h"

namespace fs = std::filesystem;
using platform::SqlitePreferences;

namespace {
// A scratch folder per process, emptied before and after use, so leftovers of an aborted run do
// not count and parallel test processes do not meet. Declare it before any store, so that the
// store closes before the folder is removed.
struct PrefsDir {
    fs::path dir = fs::path(RV_BINARY_DIR) / "tmp" / ("prefs-" + std::to_string(::getpid()));
    // The "sub" folder does not exist at first, so opening a store also has to create the folder.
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
    // The zero bytes come from a counted string because a literal would end at the first one. The
    // text survives only if it is stored by length.
    const std::string text =
        "[RVBLOCK]a,b|c[x]]\xE2\x82\xAC\xF0\x9F\x9A\x82\n" + std::string(3, '\0') + "end";
    // Takes in negative zero, the smallest subnormal, the largest finite value and NaN, which a
    // detour through decimal text could change.
    const float floats[] = {0.1f,       -0.0f, 1e-45f, 3.4028235e38f, std::numeric_limits<float>::quiet_NaN(),
                            123456.789f};
    {
        SqlitePreferences p(d.file);
        ASSERT_TRUE(p.isOpen()) << p.lastError();
        // Written as a subtraction because 2147483648 does not fit an int literal.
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
    // Only the owner may read or write the save.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    SqlitePreferences p(d.file);
    EXPECT_EQ(p.getInt("i"), -2147483647 - 1);
    EXPECT_EQ(p.getString("t"), text);
    EXPECT_TRUE(p.hasKey("empty"));
    // Stored empty text is a value, so the default is not used.
    EXPECT_EQ(p.getString("empty", "def"), "");
    for (size_t i = 0; i < std::size(floats); ++i)
        EXPECT_EQ(bitsOf(p.getFloat("f" + std::to_string(i))), bitsOf(floats[i])) << i;
    EXPECT_FALSE(p.hasKey("gone"));
    EXPECT_EQ(p.getInt("gone", 42), 42);
    EXPECT_EQ(p.getString("re"), "now text");
    EXPECT_EQ(p.getInt("re", -1), -1);  // another type reads as the default
    // A stored int is not converted to a float either.
    EXPECT_EQ(p.getFloat("i", 2.5f), 2.5f);
    // Keys are data, never SQL.
    p.setString("'; DROP TABLE prefs; --", "x");
    EXPECT_EQ(p.getString("'; DROP TABLE prefs; --"), "x");
    EXPECT_EQ(p.getInt("i"), -2147483647 - 1);
}

// Both stores stay open throughout, so each has to notice the other's commit and not answer from
// an older value of its own.
TEST(SqlitePreferences, SecondInstanceSeesEachWriteOnceFlushed) {
    PrefsDir d;
    SqlitePreferences a(d.file);
    SqlitePreferences b(d.file);
    a.setString("RVBLOCK", "one");
    a.flush();
    EXPECT_EQ(b.getString("RVBLOCK"), "one");
    b.setString("RVBLOCK", "two");
    b.flush();
    EXPECT_EQ(a.getString("RVBLOCK"), "two");
}

// Quitting waits for the save and nothing more: what was flushed is on disk, so closing the store
// makes no sync of its own (SQLite's checkpoint on closing made two), and the next start still reads it.
TEST(SqlitePreferences, ClosingAFlushedStoreWaitsForNoDisk) {
    PrefsDir d;
    platform::testing::slowDownStoreDisk(0);
    auto p = std::make_unique<SqlitePreferences>(d.file);
    p->setString("RVBLOCK", "saved");
    p->flush();
    // From here on a sync waits until the release, so a close that synced would get stuck.
    platform::testing::holdStoreSyncs();
    std::atomic<bool> closed{false};
    // Closing runs on its own thread, so the test can watch it and still release a sync it might
    // wait for.
    std::thread closing([&] {
        p.reset();
        closed = true;
    });
    // Waits at most about half a second, 50 times 10 ms, so a stuck close fails the test and does
    // not hang it.
    for (int i = 0; i < 50 && !closed; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Read before the release, which would let a waiting sync go. The check itself comes after the
    // join, so the thread has ended by then.
    const int held = platform::testing::heldStoreSyncs();
    platform::testing::releaseStoreSyncs();
    closing.join();
    EXPECT_EQ(held, 0) << "closing waited for the disk";
    SqlitePreferences again(d.file);
    EXPECT_EQ(again.getString("RVBLOCK"), "saved");
}

TEST(SqlitePreferences, ACommitUnderWayHoldsUpNeitherWritesNorReadsAndFlushWaitsForIt) {
    PrefsDir d;
    platform::testing::slowDownStoreDisk(0);
    SqlitePreferences p(d.file);
    p.setString("RVBLOCK", "before");
    p.flush();
    // A separate connection sees only what is committed, unlike p, which also answers from writes
    // still in memory.
    platform::testing::SqlFile outside(d.file);

    platform::testing::holdStoreSyncs();
    p.setString("RVBLOCK", "first");
    // The writer is now inside the commit, waiting for the disk.
    for (int i = 0; i < 500 && platform::testing::heldStoreSyncs() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(platform::testing::heldStoreSyncs(), 1) << "the write handed its commit to the writer";
    // The release comes further down, so this call would never return if it waited for the commit.
    p.setString("RVBLOCK", "second");
    p.setInt("coins", 12);
    p.deleteKey("absent");
    // Still one sync: the later writes wait in memory and do not start a commit of their own.
    EXPECT_EQ(platform::testing::heldStoreSyncs(), 1)
        << "the writes came back while the commit was under way";
    EXPECT_EQ(p.getString("RVBLOCK"), "second") << "reads see the game's own writes at once";
    EXPECT_EQ(p.getInt("coins"), 12);
    EXPECT_EQ(outside.text("SELECT value FROM prefs WHERE key = 'RVBLOCK'"), "before")
        << "nothing is on disk yet";

    // The release needs another thread, because flush blocks this one until the disk goes on.
    std::thread release([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        platform::testing::releaseStoreSyncs();
    });
    p.flush();
    // flush came back only once the later writes were on disk too, all in one moment's state.
    EXPECT_EQ(outside.text("SELECT value FROM prefs WHERE key = 'RVBLOCK'"), "second");
    EXPECT_EQ(outside.text("SELECT value FROM prefs WHERE key = 'coins'"), "12");
    release.join();
}

TEST(SqlitePreferences, UnwritableFolderKeepsTheRunsValuesInMemoryAndSaysWhy) {
    // No folder can be made under /proc, not even by root, so the open fails whoever runs the
    // test.
    SqlitePreferences p("/proc/no-such/prefs.sqlite");
    EXPECT_FALSE(p.isOpen());
    // A failed open alone is not reported as a write problem; that begins with the first write.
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
    // Far larger than one database page, so the copy has to carry a value spread over many pages.
    const std::string save(45 * 1024, 'S');
    {
        SqlitePreferences p(d.file);
        p.setString("RVBLOCK", save);
        p.setInt("n", 7);
    }
    // Edited by hand: the save's row claims to be a number, and its value is stored as a blob.
    {
        platform::testing::SqlFile sql(d.file);
        ASSERT_TRUE(sql.exec("UPDATE prefs SET kind = 0, value = CAST(value AS BLOB) WHERE key = 'RVBLOCK'"));
    }
    SqlitePreferences p(d.file);
    EXPECT_EQ(p.getString("RVBLOCK"), "") << "a row of another kind reads as no text";
    // The copy takes the row as stored, without reading it as text, so a save that getString
    // cannot return is still kept.
    ASSERT_TRUE(p.copyKey("RVBLOCK", "RVBLOCK_unreadable"));
    EXPECT_TRUE(p.copyKey("n", "n2"));
    EXPECT_EQ(p.getInt("n2"), 7);
    // Copying a missing key fails and leaves no row under the new name.
    EXPECT_FALSE(p.copyKey("absent", "x"));
    EXPECT_FALSE(p.hasKey("x"));
    platform::testing::SqlFile sql(d.file);
    EXPECT_EQ(sql.text("SELECT value FROM prefs WHERE key = 'RVBLOCK_unreadable'"), save);
    // Joins the storage type and the kind, so one comparison shows that both came over unchanged:
    // "blob" and 0.
    EXPECT_EQ(sql.text("SELECT typeof(value) || kind FROM prefs WHERE key = 'RVBLOCK_unreadable'"), "blob0");
}

TEST(SqlitePreferences, ALockedStoreKeepsWritesInMemoryUntilARetryStoresThem) {
    PrefsDir d;
    { SqlitePreferences(d.file).setString("k", "old"); }
    SqlitePreferences p(d.file);
    {
        platform::testing::SqlFile other(d.file);
        // Holds the write lock on the store, so the writer cannot commit until the rollback.
        ASSERT_TRUE(other.exec("BEGIN EXCLUSIVE"));
        p.setString("k", "new");
        p.setInt("n", 3);
        EXPECT_EQ(p.getString("k"), "new");
        EXPECT_EQ(p.getInt("n"), 3);
        // Returns although nothing could be stored: flush waits for the attempt to finish, not for
        // its success.
        p.flush();
        EXPECT_EQ(p.writeProblem(), "another program is using the save file");
        EXPECT_EQ(p.lastError(), "write: database is locked");
        EXPECT_EQ(p.getString("k"), "new") << "kept in memory";
        EXPECT_FALSE(p.retryWrites());
        EXPECT_FALSE(p.copyKey("k", "k2")) << "no copy while the writes before it wait";
        // The prefix has changed from "write" to "retry", which tells a failed second attempt from
        // the first failure.
        EXPECT_EQ(p.lastError(), "retry: database is locked");
        ASSERT_TRUE(other.exec("ROLLBACK"));
    }
    // False means that something is still not stored, even when the attempt just started is going
    // to succeed. The flush waits for its outcome, and the next call returns true because nothing
    // is left.
    EXPECT_FALSE(p.retryWrites()) << "the retry is under way";
    p.flush();
    EXPECT_EQ(p.writeProblem(), "");
    EXPECT_TRUE(p.retryWrites());
    // Reads from the file, whereas p could have answered from memory.
    SqlitePreferences fresh(d.file);
    EXPECT_EQ(fresh.getString("k"), "new");
    EXPECT_EQ(fresh.getInt("n"), 3);
}

// Damages a store in three ways, opens it, sets it aside and opens a new one at the same path. The
// text of one key is rescued only where the damage leaves that key's row within reach.
TEST(SqlitePreferences, DamagedStoresAreSetAsideWithWhatOfTheKeyStillReads) {
    enum Damage { Garbage, LastPage, PageHeader };
    struct Case {
        const char* name;
        Damage damage;
        // Whether the value of RVBLOCK can still be read from the damaged file.
        bool keyReadable;
        // What standard error gives as the reason.
        const char* reason;
    };
    for (const Case c :
         {Case{"not a database", Garbage, false, "check: file is not a database"},
          Case{"a damaged page", LastPage, true, "check: database disk image is malformed"},
          Case{"a broken page header", PageHeader, false, "check: database disk image is malformed"}}) {
        PrefsDir d;
        fs::create_directories(d.file.parent_path());
        if (c.damage == Garbage) {
            std::FILE* f = std::fopen(d.file.c_str(), "wb");
            std::fputs("this is not a store at all, only text of some length to fill a page or two", f);
            std::fclose(f);
        } else {
            {
                SqlitePreferences p(d.file);
                p.setString("RVBLOCK", "[x]2600[x]");
                // At 64 KB this value fills many pages, so the end of the file belongs to it and
                // not to the small RVBLOCK row.
                p.setString("junk", std::string(64 * 1024, 'j'));
                p.flush();
            }
            // Closing leaves the commits in the log; the damage is to be done to pages that hold them.
            ASSERT_TRUE(platform::testing::SqlFile(d.file).exec("PRAGMA wal_checkpoint(TRUNCATE)"));
            // The last page lies deep inside the big value's overflow chain; page 2 is the table's root.
            const auto size = fs::file_size(d.file);
            std::FILE* f = std::fopen(d.file.c_str(), "r+b");
            if (c.damage == LastPage) {
                // Overwrites the whole last page, 4096 bytes. The table itself stays intact, so
                // RVBLOCK can still be found.
                std::fseek(f, long(size - 4096), SEEK_SET);
                for (int i = 0; i < 4096; ++i) std::fputc(0x5A, f);
            } else {
                // Page 2 starts at byte 4096, and its first bytes are the header of the table's
                // tree. With those broken, no row can be reached.
                std::fseek(f, 4096, SEEK_SET);
                for (int i = 0; i < 8; ++i) std::fputc(0xFF, f);
            }
            std::fclose(f);
        }
        {
            SqlitePreferences p(d.file);
            EXPECT_TRUE(p.isDamaged()) << c.name;
            EXPECT_FALSE(p.isOpen()) << c.name;
            // Finding the reason at position 0 means the error starts with it; more text may
            // follow.
            EXPECT_EQ(p.lastError().rfind(c.reason, 0), 0u) << c.name << ": " << p.lastError();
        }
        // Works on the path and not on an open store, so the one above is closed first by its
        // block.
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
        // The damaged file has moved away, so the same path opens as a new, usable store.
        SqlitePreferences fresh(d.file);
        EXPECT_TRUE(fresh.isOpen() && !fresh.isDamaged()) << c.name;
    }
}

// Kills a writing process at six different moments and checks that the value found afterwards
// comes whole from a single write.
TEST(SqlitePreferences, WriterKilledMidWriteLeavesOldOrNewValue) {
    PrefsDir d;
    // Large enough to fill many pages, so a kill can land between them.
    const size_t size = 256 * 1024;
    {
        SqlitePreferences p(d.file);
        p.setString("RVBLOCK", std::string(size, 'A'));
    }
    int writesSeen = 0;
    for (int round = 0; round < 6; ++round) {
        // No store is open in this process at this point, since an SQLite connection must not be
        // carried across a fork. The ones used before were closed at the end of their blocks.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            SqlitePreferences p(d.file);
            // The child never leaves this loop, so it cannot go on to run the rest of the test;
            // only the kill ends it.
            for (int i = 0;; ++i) {
                // The whole value is one repeated letter that changes with each write: i = 0 gives
                // A, 25 gives Z and 26 gives A again.
                p.setString("RVBLOCK", std::string(size, char('A' + i % 26)));
                p.setInt("counter", i);
            }
        }
        // The delay grows from 30 to 155 ms over the rounds, so the kills fall at different points
        // of the writing.
        std::this_thread::sleep_for(std::chrono::milliseconds(30 + 25 * round));
        kill(child, SIGKILL);
        int status = 0;
        // Waits until the child is gone and its file locks with it, before the store is opened
        // again.
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        SqlitePreferences p(d.file);
        const std::string v = p.getString("RVBLOCK");
        ASSERT_EQ(v.size(), size) << "round " << round;
        // A letter other than the first would mean that parts of two writes were mixed.
        EXPECT_EQ(v.find_first_not_of(v[0]), std::string::npos) << "round " << round;
        EXPECT_TRUE(v[0] >= 'A' && v[0] <= 'Z');
        // Reads 0 if no counter was stored, so the sum stays 0 only if no round got past its first
        // writes.
        writesSeen += p.getInt("counter");
    }
    EXPECT_GT(writesSeen, 0);  // the writers did get to write before they died
}

TEST(SqlitePreferences, AStoreHeldByAnotherProgramAtOpenIsWaitedForAndGoesBackToWal) {
    PrefsDir d;
    { SqlitePreferences(d.file).setString("RVBLOCK", "saved"); }
    // Another SQLite tool leaves the store in rollback-journal mode and holds it for a while.
    platform::testing::SqlFile other(d.file);
    ASSERT_TRUE(other.exec("PRAGMA journal_mode=DELETE"));
    // Read back because the rest means something only if the store has really left WAL mode.
    ASSERT_EQ(other.text("PRAGMA journal_mode"), "delete");
    // In rollback-journal mode this lock keeps readers out too, whereas under WAL they could go on
    // reading.
    ASSERT_TRUE(other.exec("BEGIN EXCLUSIVE"));

    SqlitePreferences p(d.file);
    // Open, damaged and readable are separate answers: here the store is open and sound, but held
    // by someone else.
    EXPECT_TRUE(p.isOpen());
    EXPECT_FALSE(p.isDamaged());
    EXPECT_FALSE(p.readable());
    EXPECT_FALSE(p.hasKey("RVBLOCK")) << "nothing can be read yet, which is not the same as nothing stored";
    p.setInt("n", 1);
    EXPECT_EQ(p.getInt("n"), 1) << "a write meanwhile waits in memory";
    EXPECT_FALSE(p.tryToRead());
    // Waiting for the other program is not yet reported as a failed write.
    EXPECT_EQ(p.writeProblem(), "");

    ASSERT_TRUE(other.exec("COMMIT"));
    // With the lock gone, the stored value appears. The write made meanwhile is still kept, and
    // the flush puts it in the file.
    EXPECT_TRUE(p.tryToRead());
    EXPECT_TRUE(p.readable());
    EXPECT_EQ(p.getString("RVBLOCK"), "saved");
    p.flush();
    platform::testing::SqlFile fresh(d.file);
    EXPECT_EQ(fresh.text("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(fresh.text("SELECT value FROM prefs WHERE key = 'n'"), "1");
}

TEST(SqlitePreferences, AStoreWithALinkAmongItsFilesIsRefusedAndNothingIsWrittenThroughIt) {
    // The store file itself, with no suffix, and the names SQLite gives its log, shared-memory and
    // journal files.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        SCOPED_TRACE(std::string("prefs.sqlite") + suffix);
        PrefsDir d;
        { SqlitePreferences(d.file).setString("RVBLOCK", "saved"); }
        const fs::path victim = d.dir / "victim";
        { std::ofstream(victim) << "another user's file"; }
        // Others may read this file, unlike the store's own files, so a change of mode made
        // through the link would show.
        fs::permissions(victim, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read,
                        fs::perm_options::replace);
        const fs::path link = d.file.string() + suffix;
        // The name has to be free, because creating a link fails on an existing one. Removing a
        // file that is not there is no error.
        fs::remove(link);
        fs::create_symlink(victim, link);

        SqlitePreferences p(d.file);
        EXPECT_TRUE(p.isRefused());
        EXPECT_FALSE(p.isOpen());
        EXPECT_EQ(p.writeProblem(), link.string() + " is a link to another file");
        EXPECT_EQ(p.lastError(), "refused: " + link.string() + " is a link to another file");
        EXPECT_FALSE(p.hasKey("RVBLOCK"));
        p.setString("RVBLOCK", "new game");
        p.flush();
        EXPECT_EQ(p.getString("RVBLOCK"), "new game") << "kept in memory only";
        EXPECT_FALSE(p.retryWrites());

        // Both the content and the mode of the link's target must be as before, after the open as
        // well as after the write and the flush.
        std::ifstream in(victim);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "another user's file");
        EXPECT_EQ(fs::status(victim).permissions(),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    }
}

// Makes the disk refuse a commit in two ways and checks the reason given, the kept value and, once
// a full disk has room again, the late store.
TEST(SqlitePreferences, WritesTheDiskRefusesSayWhyAndAreRetried) {
    struct Case {
        const char* name;
        const char* problem;
        const char* reason;
    };
    for (const Case c : {Case{"a read-only store", "the save file or its folder cannot be written",
                              "attempt to write a readonly database"},
                         Case{"a full disk", "the disk is full", "database or disk is full"}}) {
        SCOPED_TRACE(c.name);
        PrefsDir d;
        fs::create_directories(d.file.parent_path());
        std::string why;
        const bool full = std::string(c.name) == "a full disk";
        std::unique_ptr<ScratchDisk> disk;
        fs::path file = d.file;
        if (full) {
            disk = ScratchDisk::make(d.dir / "disk", 256 * 1024, why);
            // Where such a disk cannot be set up, the test is skipped with the reason and does not
            // fail.
            if (!disk) GTEST_SKIP() << why;
            file = disk->dir() / "prefs.sqlite";
        }
        { SqlitePreferences(file).setString("RVBLOCK", "saved"); }
        if (!full && !ScratchDisk::makeReadOnly(file, why)) GTEST_SKIP() << why;
        // Takes the read-only state off again when the round ends, also after a failed assertion.
        // It is declared after d, so it runs before the folder is removed, and after p in the
        // inner block has closed. For the full disk its path is empty.
        struct Undo {
            fs::path file;
            ~Undo() { ScratchDisk::undoReadOnly(file); }
        } undo{full ? fs::path() : file};
        {
            SqlitePreferences p(file);
            ASSERT_TRUE(p.readable());
            EXPECT_EQ(p.getString("RVBLOCK"), "saved");
            // Filled only after the store has opened and been read, so it is the write that fails
            // and not the open.
            if (full) disk->fill();
            p.setString("RVBLOCK", std::string(100 * 1024, 'n'));
            p.flush();
            EXPECT_EQ(p.writeProblem(), c.problem);
            EXPECT_EQ(p.lastError(), std::string("write: ") + c.reason);
            EXPECT_FALSE(p.retryWrites());
            // The retry runs on the writer, so its error can be relied on only after this flush.
            p.flush();
            EXPECT_EQ(p.lastError(), std::string("retry: ") + c.reason);
            EXPECT_EQ(p.getString("RVBLOCK").size(), 100 * 1024u) << "kept in memory";

            if (!full) continue;
            // Room again: the kept write goes in with the next retry.
            disk->makeRoom();
            // The result is not used, because it may be false while the retry is still running;
            // the flush waits for the outcome.
            p.retryWrites();
            p.flush();
            EXPECT_EQ(p.writeProblem(), "");
        }
        // Only the full disk gets here, since the read-only round has already continued. A new
        // store reads the 100 KB from the file and not from memory.
        EXPECT_EQ(SqlitePreferences(file).getString("RVBLOCK").size(), 100 * 1024u);
    }
}
