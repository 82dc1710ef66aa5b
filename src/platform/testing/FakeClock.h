#pragma once
#include <cmath>

#include "platform/Clock.h"
#include "platform/DateTime.h"

namespace platform::testing {

// A clock that moves only when told to. Starts at 2024-01-01 12:00 UTC, launch time 0, 60 fps frames.
class FakeClock : public Clock {
public:
    int64_t utcNowTicks() const override { return _utcTicks; }
    double secondsSinceLaunch() const override { return _sinceLaunch; }
    double frameTime() const override { return _frameTime; }

    void setUtcTicks(int64_t ticks) { _utcTicks = ticks; }
    void setUtc(const DateTime& utc) { _utcTicks = utc.ToUniversal().ticks; }
    // Sets the wall clock so that DateTime::Now() reads this local time.
    void setLocal(const DateTime& local) { _utcTicks = local.ToUniversal().ticks; }
    void setSecondsSinceLaunch(double s) { _sinceLaunch = s; }
    void setFrameTime(double s) { _frameTime = s; }

    // Moves the wall clock and the launch timer together, as real time passing does.
    void advance(double seconds) {
        _utcTicks += std::llround(seconds * double(DateTime::TicksPerSecond));
        _sinceLaunch += seconds;
    }
    // Moves only the wall clock (the player changing the device clock, or time passing while closed).
    void advanceWallClock(double seconds) {
        _utcTicks += std::llround(seconds * double(DateTime::TicksPerSecond));
    }

private:
    int64_t _utcTicks = DateTime::FromParts(2024, 1, 1, 12, 0, 0, DateTimeKind::Utc).ticks;
    double _sinceLaunch = 0;
    double _frameTime = 1.0 / 60.0;
};

}  // namespace platform::testing
