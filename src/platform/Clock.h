#pragma once
#include <cstdint>

namespace platform {

// The time source every "now" in the game reads. The desktop host uses the system clock;
// tests and the headless host use FakeClock.
class Clock {
public:
    virtual ~Clock() = default;
    virtual int64_t utcNowTicks() const = 0;  // 100-ns ticks since 0001-01-01 UTC
    virtual double secondsSinceLaunch() const = 0;
    virtual double frameTime() const = 0;  // seconds the current frame stands for
};

}  // namespace platform
