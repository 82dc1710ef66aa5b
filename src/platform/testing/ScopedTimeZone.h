#pragma once
#include <optional>
#include <string>

namespace platform::testing {

// Sets the process time zone (a TZ value such as "CET-1CEST,M3.5.0,M10.5.0/3" or "UTC0") and restores it.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const std::string& tz);
    ~ScopedTimeZone();
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<std::string> _previous;
};

}  // namespace platform::testing
