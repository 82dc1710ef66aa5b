/*
 * Wraps SQLite's default VFS in one that delays syncs and passes file work on to the real methods.
 * Installing it makes it the default, so databases opened later without a named VFS go through
 * slowOpen, which gives their files the g_methods table. The delay and log flag are atomics, while
 * the hold flag and the count of waiting syncs share one mutex with the condition variable that
 * ends a hold.
 */
#include "platform/testing/SlowStoreDisk.h"

#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace platform::testing {

namespace {

// A file of ours; SQLite's own file for it follows in the same allocation.
struct SlowFile {
    // Must stay the first member: SQLite hands back a sqlite3_file pointer, which real() casts to
    // SlowFile.
    sqlite3_file base;
    // The real file starts right behind this struct, in the extra bytes that szOsFile asks for in
    // install().
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<SlowFile*>(f)->real(); }
const sqlite3_io_methods& io(sqlite3_file* f) { return *real(f)->pMethods; }

std::once_flag g_installed;
sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_vfs;
std::atomic<int> g_syncMs{0};
std::atomic<bool> g_log{false};
std::mutex g_holdMutex;
std::condition_variable g_released;
bool g_hold = false;
int g_held = 0;

void say(const char* line) {
    // One write each, so the lines of two threads never run into each other.
    if (g_log) {
        [[maybe_unused]] const ssize_t n = ::write(2, line, std::strlen(line));
    }
}

// Waits out a hold first, then the fixed delay, and only then does the real sync, whose result
// goes back unchanged.
int slowSync(sqlite3_file* f, int flags) {
    say("slow store: sync waits\n");
    {
        std::unique_lock lock(g_holdMutex);
        ++g_held;
        // Waiting gives up the mutex, so releaseStoreSyncs and heldStoreSyncs can run meanwhile.
        // After 10 s the sync goes on even if the hold still stands.
        g_released.wait_for(lock, std::chrono::seconds(10), [] { return !g_hold; });
        --g_held;
    }
    if (const int ms = g_syncMs) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    const int rc = io(f).xSync(real(f), flags);
    say("slow store: sync done\n");
    return rc;
}

int slowClose(sqlite3_file* f) { return io(f).xClose(real(f)); }
int slowRead(sqlite3_file* f, void* p, int n, sqlite3_int64 at) { return io(f).xRead(real(f), p, n, at); }
int slowWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
    return io(f).xWrite(real(f), p, n, at);
}
int slowTruncate(sqlite3_file* f, sqlite3_int64 size) { return io(f).xTruncate(real(f), size); }
int slowFileSize(sqlite3_file* f, sqlite3_int64* size) { return io(f).xFileSize(real(f), size); }
int slowLock(sqlite3_file* f, int level) { return io(f).xLock(real(f), level); }
int slowUnlock(sqlite3_file* f, int level) { return io(f).xUnlock(real(f), level); }
int slowReserved(sqlite3_file* f, int* out) { return io(f).xCheckReservedLock(real(f), out); }
int slowControl(sqlite3_file* f, int op, void* arg) { return io(f).xFileControl(real(f), op, arg); }
int slowSectorSize(sqlite3_file* f) { return io(f).xSectorSize(real(f)); }
int slowDevice(sqlite3_file* f) { return io(f).xDeviceCharacteristics(real(f)); }
// g_methods claims version 3, so SQLite may call methods that an older real file lacks; the
// version is checked before each of these later entries is used.
int slowShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** p) {
    return io(f).iVersion >= 2 ? io(f).xShmMap(real(f), region, size, extend, p) : SQLITE_IOERR;
}
int slowShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return io(f).iVersion >= 2 ? io(f).xShmLock(real(f), offset, n, flags) : SQLITE_IOERR;
}
void slowShmBarrier(sqlite3_file* f) {
    if (io(f).iVersion >= 2) io(f).xShmBarrier(real(f));
}
int slowShmUnmap(sqlite3_file* f, int deleteFlag) {
    return io(f).iVersion >= 2 ? io(f).xShmUnmap(real(f), deleteFlag) : SQLITE_OK;
}
// A null page with SQLITE_OK tells SQLite that no mapping is available, and it reads through xRead
// instead.
int slowFetch(sqlite3_file* f, sqlite3_int64 at, int n, void** p) {
    if (io(f).iVersion >= 3) return io(f).xFetch(real(f), at, n, p);
    *p = nullptr;
    return SQLITE_OK;
}
int slowUnfetch(sqlite3_file* f, sqlite3_int64 at, void* p) {
    return io(f).iVersion >= 3 ? io(f).xUnfetch(real(f), at, p) : SQLITE_OK;
}

const sqlite3_io_methods g_methods = {
    3,           slowClose,      slowRead,     slowWrite,   slowTruncate,   slowSync,   slowFileSize,
    slowLock,    slowUnlock,     slowReserved, slowControl, slowSectorSize, slowDevice, slowShmMap,
    slowShmLock, slowShmBarrier, slowShmUnmap, slowFetch,   slowUnfetch};

int slowOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    const int rc = g_real->xOpen(g_real, name, real(f), flags, outFlags);
    // SQLite closes a file whose methods are set even when opening failed; ours then close the real one.
    f->pMethods = real(f)->pMethods ? &g_methods : nullptr;
    return rc;
}

void install() {
    std::call_once(g_installed, [] {
        g_real = sqlite3_vfs_find(nullptr);
        // The copy keeps the real VFS's other methods and its pAppData; only the fields below
        // differ.
        g_vfs = *g_real;
        g_vfs.zName = "railvane-slow-disk";
        g_vfs.szOsFile = int(sizeof(SlowFile)) + g_real->szOsFile;
        g_vfs.xOpen = slowOpen;
        g_vfs.pNext = nullptr;
        // The 1 makes this the default VFS.
        sqlite3_vfs_register(&g_vfs, 1);
    });
}

}  // namespace

void slowDownStoreDisk(int syncMs, bool log) {
    // Read afresh at each sync, so a later call also changes the delay of files already open on
    // this disk.
    g_syncMs = syncMs;
    g_log = log;
    install();
}

void holdStoreSyncs() {
    install();
    std::lock_guard lock(g_holdMutex);
    g_hold = true;
}

void releaseStoreSyncs() {
    {
        std::lock_guard lock(g_holdMutex);
        g_hold = false;
    }
    // Notified after the lock is gone, so woken syncs need not wait for it.
    g_released.notify_all();
}

int heldStoreSyncs() {
    std::lock_guard lock(g_holdMutex);
    return g_held;
}

}  // namespace platform::testing
