#pragma once
#include <cstdint>
#include <string>

namespace platform {

enum class DateTimeKind { Local, Utc };

// A point in time as 100-ns ticks since 0001-01-01 00:00, on the local wall clock or in UTC.
// Local values come from the system time zone; "now" comes from the active Clock so tests can move it.
struct DateTime {
    static constexpr int64_t TicksPerSecond = 10'000'000;
    static constexpr int64_t TicksPerDay = 864'000'000'000;
    // Ticks from 0001-01-01 to 1970-01-01.
    static constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000;
    // What the game's clock may be set to and what a save may hold, in Unix seconds: 0001-01-02 00:00:00 to
    // 9999-12-30 23:59:59 UTC, a day inside either end of the calendar so that no time zone takes a local
    // time out of it.
    static constexpr int64_t FirstGameSecond = -62'135'510'400;
    static constexpr int64_t LastGameSecond = 253'402'127'999;

    int64_t ticks = 0;
    DateTimeKind kind = DateTimeKind::Local;

    constexpr DateTime() = default;
    constexpr DateTime(int64_t t, DateTimeKind k) : ticks(t), kind(k) {}

    static DateTime Now();  // local wall clock
    static DateTime UtcNow();
    static DateTime Today();  // local midnight of today
    static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                              DateTimeKind kind = DateTimeKind::Local);
    static DateTime FromUnixSeconds(double seconds);  // UTC
    static bool IsLeapYear(int year);
    static int DaysInMonth(int year, int month);

    DateTime ToLocal() const;
    DateTime ToUniversal() const;
    double ToUnixSeconds() const;  // of the instant this value stands for

    int Year() const;
    int Month() const;
    int Day() const;
    int DayOfYear() const;  // 1..366
    int DayOfWeek() const;  // 0 = Sunday
    int Hour() const;
    int Minute() const;
    int Second() const;
    DateTime Date() const;  // midnight of the same day, same kind

    DateTime AddTicks(int64_t t) const {
        int64_t sum;
        if (__builtin_add_overflow(ticks, t, &sum)) sum = t > 0 ? INT64_MAX : INT64_MIN;
        return {sum, kind};
    }
    DateTime AddSeconds(double s) const;
    DateTime AddDays(double d) const;

    double TotalSecondsSince(const DateTime& other) const {
        int64_t d = 0;
        // Instants far apart (a trip that never ends, seen from a clock set back to year 1) overflow
        // the tick difference; their seconds still come out in double.
        if (__builtin_sub_overflow(ticks, other.ticks, &d))
            return (double(ticks) - double(other.ticks)) / double(TicksPerSecond);
        return double(d) / double(TicksPerSecond);
    }
    std::string ToString() const;  // "YYYY-MM-DD HH:MM:SS"

    friend bool operator==(const DateTime& a, const DateTime& b) { return a.ticks == b.ticks; }
    friend auto operator<=>(const DateTime& a, const DateTime& b) { return a.ticks <=> b.ticks; }
};

}  // namespace platform
