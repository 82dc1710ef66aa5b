#pragma once
#include <chrono>

#include "platform/Clock.h"

namespace platform {

// The real clock: system UTC time, a monotonic launch timer, and the frame time the host last measured.
class SystemClock : public Clock {
public:
    SystemClock();
    int64_t utcNowTicks() const override;
    double secondsSinceLaunch() const override;
    double frameTime() const override { return _frameTime; }
    void setFrameTime(double seconds) { _frameTime = seconds; }

private:
    std::chrono::steady_clock::time_point _launch;
    double _frameTime = 1.0 / 60.0;
};

}  // namespace platform
