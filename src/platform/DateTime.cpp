/*
 * Does calendar and time zone arithmetic on a single 64-bit count of 100-ns ticks. Calendar fields
 * are worked out on demand by splitting the count into a day number and a time of day. The current
 * time comes from the installed Clock, or from the system when there is none, and local values are
 * derived from it. Zone conversions ask TimeZone first and fall back to the C library. Sums that
 * may leave the range of ticks mostly go through the saturating helpers, so extreme values stop at
 * a limit.
 */
#include "platform/DateTime.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <optional>

#include "platform/CivilDate.h"
#include "platform/Clock.h"
#include "platform/Services.h"
#include "platform/TimeZone.h"

namespace platform {

namespace {

constexpr int64_t TicksPerMillisecond = 10'000;
constexpr int64_t TicksPerMinute = 60 * DateTime::TicksPerSecond;
constexpr int64_t TicksPerHour = 60 * TicksPerMinute;
// Divides evenly, to 719162. It links day numbers counted from 0001-01-01 with the ones counted
// from 1970-01-01 that the civil functions use.
constexpr int64_t UnixEpochDays = DateTime::UnixEpochTicks / DateTime::TicksPerDay;

using civil::civilFromDays;
using civil::daysFromCivil;
using civil::floorDiv;
using Civil = civil::Date;

int64_t daysOf(int64_t ticks) { return floorDiv(ticks, DateTime::TicksPerDay); }
// Stays within 0 to TicksPerDay - 1 even for negative ticks, because daysOf rounds down: -1 tick
// is day -1 with 863,999,999,999 ticks gone.
int64_t timeOfDay(int64_t ticks) { return ticks - daysOf(ticks) * DateTime::TicksPerDay; }

Civil civilOf(int64_t ticks) { return civilFromDays(daysOf(ticks) - UnixEpochDays); }

// Whole milliseconds, halves away from zero, as date arithmetic has always rounded. Amounts past what
// ticks can hold (a clock set to 1e12 seconds) stop at the limit instead of wrapping.
int64_t roundedMillisTicks(double value, double millisPerUnit) {
    // About 9.2e14, small enough for a double to hold exactly, so the comparisons below are exact.
    constexpr double limitMs = double(INT64_MAX / TicksPerMillisecond);
    const double ms = value * millisPerUnit;
    // Converting NaN to an integer is undefined, so it counts as no time at all.
    if (std::isnan(ms)) return 0;
    if (ms >= limitMs) return INT64_MAX / TicksPerMillisecond * TicksPerMillisecond;
    if (ms <= -limitMs) return -(INT64_MAX / TicksPerMillisecond * TicksPerMillisecond);
    // The cast drops the fraction, so half is added away from zero first: 1.5 ms becomes 2 ms, or
    // 20,000 ticks, and -1.5 ms becomes -2 ms.
    return int64_t(ms + (ms >= 0 ? 0.5 : -0.5)) * TicksPerMillisecond;
}

int64_t saturatingAdd(int64_t a, int64_t b) {
    int64_t out;
    if (!__builtin_add_overflow(a, b, &out)) return out;
    // A sum overflows only when both terms have the same sign, so the sign of b alone tells which
    // limit was passed.
    return b > 0 ? INT64_MAX : INT64_MIN;
}

int64_t saturatingMul(int64_t a, int64_t b) {
    int64_t out;
    if (!__builtin_mul_overflow(a, b, &out)) return out;
    return (a < 0) != (b < 0) ? INT64_MIN : INT64_MAX;
}

// Seconds east of UTC of the system time zone at the given UTC second.
int64_t utcOffsetAt(int64_t unixSeconds) {
    // The C library is asked only when no zone is loaded; an instant it can't convert is treated
    // as UTC, with offset 0.
    if (const auto zone = TimeZone::Current()) return zone->OffsetAt(unixSeconds).utcOffset;
    time_t t = time_t(unixSeconds);
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return 0;
    return tm.tm_gmtoff;
}

int64_t systemUtcTicks() {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    return DateTime::UnixEpochTicks + ns / 100;
}

}  // namespace

// Tries the wall time as standard time, then as daylight time, and takes the first reading that
// mktime leaves unchanged. A time that occurs twice when clocks go back fits both, and standard
// time wins. One skipped when clocks go forward fits neither, so mktime decides in the last
// attempt.
std::optional<time_t> civil::libcWallToUtc(const std::tm& wall) {
    auto attempt = [&](int isdst, bool& exact) -> std::optional<time_t> {
        std::tm tm = wall;
        tm.tm_isdst = isdst;
        // A result of -1 is also the valid second before 1970, so errno has to be cleared first to
        // tell it from a failure.
        errno = 0;
        const time_t t = mktime(&tm);
        if (t == time_t(-1) && errno != 0) return std::nullopt;
        // mktime normalises the fields it is given, so a changed hour, minute, day or daylight
        // flag means that this reading doesn't exist.
        exact = tm.tm_isdst == isdst && tm.tm_hour == wall.tm_hour && tm.tm_min == wall.tm_min &&
                tm.tm_mday == wall.tm_mday;
        return t;
    };
    bool stdExact = false, dstExact = false, anyExact = false;
    const auto asStandard = attempt(0, stdExact);
    const auto asDaylight = attempt(1, dstExact);
    if (stdExact) return asStandard;
    if (dstExact) return asDaylight;
    return attempt(-1, anyExact);
}

DateTime DateTime::UtcNow() {
    const Clock* clock = services().clock;
    return {clock ? clock->utcNowTicks() : systemUtcTicks(), DateTimeKind::Utc};
}

DateTime DateTime::Now() { return UtcNow().ToLocal(); }

DateTime DateTime::Today() { return Now().Date(); }

DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                             DateTimeKind kind) {
    // Months outside 1..12 roll into neighbouring years; days, hours ... roll linearly.
    int64_t y = year + floorDiv(month - 1, 12);
    // Month 14 of 2023 becomes month 2 of 2024; month 0 becomes month 12 of the year before.
    int m = int(month - 1 - floorDiv(month - 1, 12) * 12) + 1;
    const int64_t days = daysFromCivil(y, m, 1) + (day - 1) + UnixEpochDays;
    const int64_t t =
        days * TicksPerDay + hour * TicksPerHour + minute * TicksPerMinute + int64_t(second) * TicksPerSecond;
    return {t, kind};
}

DateTime DateTime::FromUnixSeconds(double seconds) {
    return {saturatingAdd(UnixEpochTicks, roundedMillisTicks(seconds, 1000.0)), DateTimeKind::Utc};
}

bool DateTime::IsLeapYear(int year) { return civil::isLeap(year); }

int DateTime::DaysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Keeps the table index in range; months don't roll over here as they do in FromParts.
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

DateTime DateTime::ToLocal() const {
    if (kind == DateTimeKind::Local) return *this;
    // Rounds down so that half a second before 1970 belongs to second -1, not 0.
    const int64_t unix = floorDiv(saturatingAdd(ticks, -UnixEpochTicks), TicksPerSecond);
    return {saturatingAdd(ticks, utcOffsetAt(unix) * TicksPerSecond), DateTimeKind::Local};
}

DateTime DateTime::ToUniversal() const {
    if (kind == DateTimeKind::Utc) return *this;
    if (const auto zone = TimeZone::Current()) {
        const int64_t sinceEpoch = saturatingAdd(ticks, -UnixEpochTicks);
        const int64_t local = floorDiv(sinceEpoch, TicksPerSecond);
        // The zone works in whole seconds, so the part below a second is set aside and added back
        // to the result. Rounding down keeps it from being negative, even before 1970.
        const int64_t fraction = sinceEpoch - local * TicksPerSecond;
        return {saturatingAdd(saturatingAdd(UnixEpochTicks, fraction),
                              saturatingMul(zone->LocalToUtc(local), TicksPerSecond)),
                DateTimeKind::Utc};
    }
    // A zone only the C library reads.
    const Civil c = civilOf(ticks);
    const int64_t tod = timeOfDay(ticks);
    const int64_t secOfDay = tod / TicksPerSecond;
    const int64_t fraction = tod % TicksPerSecond;
    std::tm wall{};
    // tm counts years from 1900 and months from 0, so March 2024 is stored as 124 and 2.
    wall.tm_year = int(c.year - 1900);
    wall.tm_mon = c.month - 1;
    wall.tm_mday = c.day;
    wall.tm_hour = int(secOfDay / 3600);
    wall.tm_min = int(secOfDay / 60 % 60);
    wall.tm_sec = int(secOfDay % 60);

    const std::optional<time_t> t = civil::libcWallToUtc(wall);
    if (!t) {
        // Outside what the C library can map: use the offset of the same wall-clock value read as UTC.
        const int64_t approx = floorDiv(ticks - UnixEpochTicks, TicksPerSecond);
        return {ticks - utcOffsetAt(approx) * TicksPerSecond, DateTimeKind::Utc};
    }
    return {UnixEpochTicks + int64_t(*t) * TicksPerSecond + fraction, DateTimeKind::Utc};
}

double DateTime::ToUnixSeconds() const {
    // The epoch is subtracted while the value is still an integer; as doubles, tick counts this
    // large would already have lost their lowest digits.
    return double(saturatingAdd(ToUniversal().ticks, -UnixEpochTicks)) / double(TicksPerSecond);
}

int DateTime::Year() const { return int(civilOf(ticks).year); }
int DateTime::Month() const { return civilOf(ticks).month; }
int DateTime::Day() const { return civilOf(ticks).day; }

int DateTime::DayOfYear() const {
    const Civil c = civilOf(ticks);
    // Both day numbers count from 1970 here, and the 1 makes January 1 day 1; February 1 gives 31
    // + 1 = 32.
    return int(daysOf(ticks) - UnixEpochDays - daysFromCivil(c.year, 1, 1)) + 1;
}

// The added 7 keeps the remainder from being negative for days before year 1. Day 0 gives 1,
// Monday, and day -1 gives 0, Sunday.
int DateTime::DayOfWeek() const {
    // 0001-01-01 was a Monday.
    return int((daysOf(ticks) % 7 + 7 + 1) % 7);
}

int DateTime::Hour() const { return int(timeOfDay(ticks) / TicksPerHour); }
int DateTime::Minute() const { return int(timeOfDay(ticks) / TicksPerMinute % 60); }
int DateTime::Second() const { return int(timeOfDay(ticks) / TicksPerSecond % 60); }

DateTime DateTime::Date() const { return {daysOf(ticks) * TicksPerDay, kind}; }

// Rounds the amount to whole milliseconds; AddTicks is the exact way to add less.
DateTime DateTime::AddSeconds(double s) const {
    return {saturatingAdd(ticks, roundedMillisTicks(s, 1000.0)), kind};
}

// A day is a fixed 24 hours and no zone is consulted, so a Local value keeps its wall-clock time
// across a daylight saving change.
DateTime DateTime::AddDays(double d) const {
    return {saturatingAdd(ticks, roundedMillisTicks(d, 86'400'000.0)), kind};
}

// The kind isn't written, so a Local and a Utc value with equal ticks give the same text.
std::string DateTime::ToString() const {
    const Civil c = civilOf(ticks);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04lld-%02d-%02d %02d:%02d:%02d", static_cast<long long>(c.year), c.month,
                  c.day, Hour(), Minute(), Second());
    return buf;
}

}  // namespace platform
