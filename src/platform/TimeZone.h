#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace platform {

// The process's time zone (TZ, else /etc/localtime) read once into memory, so converting a date costs a
// lookup instead of a C-library call that stats the zone file. Reads zone files (with their rule for the
// years after the last listed change) and rule strings such as "CET-1CEST,M3.5.0,M10.5.0/3", resolving
// times as the C library does. A zone it cannot read yields none and callers ask the C library.
class TimeZone {
public:
    struct Offset {
        int64_t utcOffset = 0;  // seconds east of UTC
        bool isDst = false;
    };

    // The zone of the current TZ value, reloaded when TZ changes; none when only the C library reads it.
    static std::shared_ptr<const TimeZone> Current();

    // From the text of a TZ value: a zone file name (relative to TZDIR or the system's zone folder, or a
    // path), an optional leading ':', or a rule string. None when it is neither.
    static std::shared_ptr<const TimeZone> FromTzValue(const char* tz);
    static std::shared_ptr<const TimeZone> FromZoneFileData(std::string_view data);
    static std::shared_ptr<const TimeZone> FromRule(std::string_view rule);

    Offset OffsetAt(int64_t unixSeconds) const;
    // The UTC second of a local wall-clock second: a time that occurs twice is standard time, one that
    // is skipped is read with the offset in force before the change.
    int64_t LocalToUtc(int64_t localSeconds) const;

    struct Impl;
    explicit TimeZone(std::unique_ptr<Impl> impl);
    ~TimeZone();

private:
    std::unique_ptr<Impl> _impl;
};

}  // namespace platform
