/*
 * Keeps the latest quit signal in a lock-free atomic, which a handler may write at any moment, for
 * the game to poll; nothing here resets it.
 */
#include "platform/QuitSignals.h"

#include <signal.h>

#include <atomic>

namespace platform {

namespace {
std::atomic<int> g_signal{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");

void onQuitSignal(int sig) { g_signal.store(sig); }
}  // namespace

void catchQuitSignals() {
    struct sigaction sa {};
    sa.sa_handler = onQuitSignal;
    sigemptyset(&sa.sa_mask);
    // Lets many interrupted system calls resume instead of failing with EINTR.
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGHUP, SIGTERM, SIGINT, SIGQUIT}) sigaction(sig, &sa, nullptr);
}

bool quitSignalled() { return g_signal.load() != 0; }

int quitSignal() { return g_signal.load(); }

}  // namespace platform
