/*
 * Dates come from the system clock, which can jump when the machine's time is set, and elapsed
 * time from the steady clock, which never runs backwards.
 */
#include "platform/SystemClock.h"

#include "platform/DateTime.h"

namespace platform {

SystemClock::SystemClock() : _launch(std::chrono::steady_clock::now()) {}

int64_t SystemClock::utcNowTicks() const {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    // One tick is 100 ns, so 1,000,000,000 ns adds 10,000,000 ticks.
    return DateTime::UnixEpochTicks + ns / 100;
}

double SystemClock::secondsSinceLaunch() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - _launch).count();
}

}  // namespace platform
