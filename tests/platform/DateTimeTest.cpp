/*
 * Checks a date type that counts ticks of 100 nanoseconds from the start of year 1 and carries a
 * kind, UTC or local. Calendar fields, arithmetic, Unix seconds and zone conversions are compared
 * with worked-out dates, and extreme values with the limits of a 64-bit count. Local conversions
 * depend on the process's time zone, so tests that need one set it first through a scoped object.
 * The test of the current time also installs a clock it can set.
 */
#include <gtest/gtest.h>

#include "platform/DateTime.h"
#include "platform/testing/ScopedTimeZone.h"
#include "platform/testing/TestServices.h"

using platform::DateTime;
using platform::DateTimeKind;
using platform::testing::ScopedTimeZone;

namespace {
// POSIX zone rules, whose sign runs against common use: CET-1 is one hour ahead of UTC. Summer
// time lasts from the last Sunday in March, at the default 02:00, to the last Sunday in October at
// 03:00.
constexpr const char* kBerlin = "CET-1CEST,M3.5.0,M10.5.0/3";
// Five hours behind UTC, with summer time from the second Sunday in March to the first Sunday in
// November, both at 02:00.
constexpr const char* kNewYork = "EST5EDT,M3.2.0,M11.1.0";
}  // namespace

TEST(DateTime, TicksOfKnownDates) {
    EXPECT_EQ(DateTime::FromParts(1, 1, 1).ticks, 0);
    EXPECT_EQ(DateTime::FromParts(1970, 1, 1, 0, 0, 0, DateTimeKind::Utc).ticks, DateTime::UnixEpochTicks);
    // 2013-01-01 is 634,925,952,000,000,000 ticks.
    EXPECT_EQ(DateTime::FromParts(2013, 1, 1).ticks, 634'925'952'000'000'000);
    // One second, or 10,000,000 ticks, before the year 10000 would begin.
    EXPECT_EQ(DateTime::FromParts(9999, 12, 31, 23, 59, 59).ticks, 3'155'378'975'990'000'000);
}

TEST(DateTime, CalendarFieldsRoundTrip) {
    struct Case {
        // The day of the year counts from 1, the day of the week from 0 for Sunday.
        int y, m, d, h, min, s, doy, dow;
    };
    // 1 March is day 60 in 1900, which has no leap day, and day 61 in 2024, which has one. The
    // dates before 1970 lie below the Unix epoch.
    const Case cases[] = {
        {1, 1, 1, 0, 0, 0, 1, 1},           {1900, 3, 1, 6, 7, 8, 60, 4}, {2000, 2, 29, 23, 59, 59, 60, 2},
        {2023, 12, 31, 12, 0, 0, 365, 0},   {2024, 3, 1, 0, 0, 1, 61, 5}, {2024, 12, 31, 1, 2, 3, 366, 2},
        {1969, 12, 31, 23, 59, 59, 365, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << "-" << c.m << "-" << c.d);
        const DateTime t = DateTime::FromParts(c.y, c.m, c.d, c.h, c.min, c.s);
        EXPECT_EQ(t.Year(), c.y);
        EXPECT_EQ(t.Month(), c.m);
        EXPECT_EQ(t.Day(), c.d);
        EXPECT_EQ(t.Hour(), c.h);
        EXPECT_EQ(t.Minute(), c.min);
        EXPECT_EQ(t.Second(), c.s);
        EXPECT_EQ(t.DayOfYear(), c.doy);
        EXPECT_EQ(t.DayOfWeek(), c.dow);
        // Date() drops the time of day and keeps the day.
        EXPECT_EQ(t.Date(), DateTime::FromParts(c.y, c.m, c.d));
    }
    EXPECT_EQ(DateTime::FromParts(2024, 3, 5, 7, 8, 9).ToString(), "2024-03-05 07:08:09");
    EXPECT_EQ(DateTime::DaysInMonth(2024, 2), 29);
    // Years divisible by 100 are leap years only if 400 divides them too, hence 28 days here and
    // 29 in 2000.
    EXPECT_EQ(DateTime::DaysInMonth(1900, 2), 28);
    EXPECT_EQ(DateTime::DaysInMonth(2000, 2), 29);
    // Overflowing parts roll over.
    EXPECT_EQ(DateTime::FromParts(2023, 13, 32), DateTime::FromParts(2024, 2, 1));
}

TEST(DateTime, ArithmeticRoundsToTheMillisecondHalfAwayFromZero) {
    const DateTime t = DateTime::FromParts(2024, 1, 1);
    // Half a millisecond rounds up to a whole one, 10,000 ticks; the negative case rounds down to
    // -10,000, and 0.49 ms becomes 0.
    EXPECT_EQ(t.AddSeconds(0.0005).ticks - t.ticks, 10'000);
    EXPECT_EQ(t.AddSeconds(-0.0005).ticks - t.ticks, -10'000);
    EXPECT_EQ(t.AddSeconds(0.00049).ticks - t.ticks, 0);
    EXPECT_EQ(t.AddSeconds(90.25).ticks - t.ticks, 902'500'000);
    EXPECT_EQ(t.AddDays(1.5), DateTime::FromParts(2024, 1, 2, 12));
    EXPECT_EQ(t.AddDays(-1).Year(), 2023);
    EXPECT_DOUBLE_EQ(t.AddSeconds(12.5).TotalSecondsSince(t), 12.5);
}

TEST(DateTime, UnixSeconds) {
    // A quarter second has an exact binary form, so the way back can give the same number.
    const DateTime u = DateTime::FromUnixSeconds(1'700'000'000.25);
    EXPECT_EQ(u.kind, DateTimeKind::Utc);
    EXPECT_EQ(u.ToString(), "2023-11-14 22:13:20");
    EXPECT_DOUBLE_EQ(u.ToUnixSeconds(), 1'700'000'000.25);
    EXPECT_DOUBLE_EQ(DateTime::FromUnixSeconds(-1.5).ToUnixSeconds(), -1.5);
    // 0.4 ms is under half a millisecond and rounds away, as in the Add methods.
    EXPECT_EQ(DateTime::FromUnixSeconds(0.0004).ticks, DateTime::UnixEpochTicks);

    ScopedTimeZone tz(kNewYork);
    // A local value stands for its instant in the local zone.
    const DateTime local = DateTime::FromParts(2024, 7, 1, 8, 0, 0, DateTimeKind::Local);
    // In July this zone is four hours behind UTC, so 08:00 local is 12:00 UTC.
    EXPECT_DOUBLE_EQ(local.ToUnixSeconds(),
                     DateTime::FromParts(2024, 7, 1, 12, 0, 0, DateTimeKind::Utc).ToUnixSeconds());
}

TEST(DateTime, LocalAndUtcAcrossDaylightSavingChanges) {
    ScopedTimeZone tz(kBerlin);
    auto utc = [](int y, int m, int d, int h, int mi, int s) {
        return DateTime::FromParts(y, m, d, h, mi, s, DateTimeKind::Utc);
    };
    // Spring forward at 01:00 UTC: 02:00 local jumps to 03:00.
    EXPECT_EQ(utc(2024, 3, 31, 0, 59, 59).ToLocal().ToString(), "2024-03-31 01:59:59");
    EXPECT_EQ(utc(2024, 3, 31, 1, 0, 0).ToLocal().ToString(), "2024-03-31 03:00:00");
    // Fall back at 01:00 UTC: 03:00 local returns to 02:00.
    EXPECT_EQ(utc(2024, 10, 27, 0, 59, 59).ToLocal().ToString(), "2024-10-27 02:59:59");
    EXPECT_EQ(utc(2024, 10, 27, 1, 0, 0).ToLocal().ToString(), "2024-10-27 02:00:00");
    EXPECT_EQ(utc(2024, 1, 15, 12, 0, 0).ToLocal().ToString(), "2024-01-15 13:00:00");
    EXPECT_EQ(utc(2024, 7, 15, 12, 0, 0).ToLocal().ToString(), "2024-07-15 14:00:00");

    // Local to UTC on both sides of each change, keeping sub-second ticks.
    const DateTime winter = DateTime::FromParts(2024, 3, 31, 1, 30, 0).AddTicks(1234);
    // 1234 ticks are about 0.12 ms, which a conversion going through whole seconds or milliseconds
    // would lose. The value was made without a kind and is read as local time.
    EXPECT_EQ(winter.ToUniversal(), utc(2024, 3, 31, 0, 30, 0).AddTicks(1234));
    EXPECT_EQ(winter.ToUniversal().kind, DateTimeKind::Utc);
    EXPECT_EQ(DateTime::FromParts(2024, 3, 31, 3, 30, 0).ToUniversal(), utc(2024, 3, 31, 1, 30, 0));
    EXPECT_EQ(DateTime::FromParts(2024, 10, 27, 4, 0, 0).ToUniversal(), utc(2024, 10, 27, 3, 0, 0));
    EXPECT_EQ(DateTime::FromParts(2024, 10, 26, 12, 0, 0).ToUniversal(), utc(2024, 10, 26, 10, 0, 0));

    // A wall-clock time that happens twice is read as standard time, whatever was converted before;
    // one skipped by the change is read as the offset before it.
    for (int summerFirst = 0; summerFirst < 2; ++summerFirst) {
        // The result is dropped on purpose. Converting a January date in one round and a July date
        // in the other shows whether an earlier conversion influences the next.
        DateTime::FromParts(2024, summerFirst ? 7 : 1, 1).ToUniversal();
        // 02:30 occurs at 00:30 UTC in summer time and again at 01:30 UTC in standard time; the
        // second is expected.
        EXPECT_EQ(DateTime::FromParts(2024, 10, 27, 2, 30, 0).ToUniversal(), utc(2024, 10, 27, 1, 30, 0));
        EXPECT_EQ(DateTime::FromParts(2024, 10, 27, 2, 0, 0).ToUniversal(), utc(2024, 10, 27, 1, 0, 0));
    }
    // 02:30 does not exist on this day. With the winter offset of one hour it gives 01:30 UTC, the
    // same instant as 03:30 local.
    EXPECT_EQ(DateTime::FromParts(2024, 3, 31, 2, 30, 0).ToUniversal(), utc(2024, 3, 31, 1, 30, 0));

    // A local day spanning a change is 23 or 25 hours of real time.
    const DateTime d1 = DateTime::FromParts(2024, 3, 31).ToUniversal();
    const DateTime d2 = DateTime::FromParts(2024, 4, 1).ToUniversal();
    // 31 March starts at 23:00 UTC the evening before, 1 April at 22:00 UTC, one hour less than a
    // full day.
    EXPECT_DOUBLE_EQ(d2.TotalSecondsSince(d1), 23 * 3600.0);
    const DateTime f1 = DateTime::FromParts(2024, 10, 27).ToUniversal();
    const DateTime f2 = DateTime::FromParts(2024, 10, 28).ToUniversal();
    // Here the day starts at 22:00 UTC and the next one at 23:00 UTC.
    EXPECT_DOUBLE_EQ(f2.TotalSecondsSince(f1), 25 * 3600.0);

    // Conversions of a value already of the asked kind change nothing.
    const DateTime same = utc(2024, 5, 5, 5, 5, 5);
    EXPECT_EQ(same.ToUniversal(), same);
    EXPECT_EQ(same.ToLocal().ToLocal(), same.ToLocal());
}

TEST(DateTime, NowReadsTheInstalledClock) {
    ScopedTimeZone tz(kNewYork);
    platform::testing::TestServices fx;
    fx.clock.setUtc(DateTime::FromParts(2024, 1, 2, 3, 4, 5, DateTimeKind::Utc));
    EXPECT_EQ(DateTime::UtcNow().ToString(), "2024-01-02 03:04:05");
    EXPECT_EQ(DateTime::UtcNow().kind, DateTimeKind::Utc);
    // Five hours behind UTC puts the local time on the previous day, so Today() below has to give
    // 1 January, not 2 January.
    EXPECT_EQ(DateTime::Now().ToString(), "2024-01-01 22:04:05");
    EXPECT_EQ(DateTime::Now().kind, DateTimeKind::Local);
    EXPECT_EQ(DateTime::Today().ToString(), "2024-01-01 00:00:00");

    fx.clock.setLocal(DateTime::FromParts(2024, 6, 1, 9, 0, 0));
    // In June the zone is four hours behind, so setting 09:00 local moves the UTC clock to 13:00.
    EXPECT_EQ(DateTime::UtcNow().ToString(), "2024-06-01 13:00:00");
    fx.clock.advance(90);
    EXPECT_EQ(DateTime::Now().ToString(), "2024-06-01 09:01:30");
    // Only the advance counts as elapsed time; setting the clock to other dates does not.
    EXPECT_DOUBLE_EQ(fx.clock.secondsSinceLaunch(), 90);
}

// Values past what ticks hold stop at the limit: no wrap to a date in the past, no undefined arithmetic.
TEST(DateTime, OutOfRangeValuesStopAtTheLimit) {
    ScopedTimeZone tz(kBerlin);
    // 1e12 seconds would need 1e19 ticks, more than the roughly 9.22e18 a signed 64-bit count can
    // hold.
    const DateTime far = DateTime::FromUnixSeconds(1e12);
    EXPECT_GT(far, DateTime::FromParts(9999, 12, 31));
    EXPECT_LT(DateTime::FromUnixSeconds(-1e12).ticks, 0);
    EXPECT_GT(far.ToLocal(), far.AddDays(-1));
    // The largest count is about 9.22e11 seconds from year 1; less the 6.2e10 up to 1970, some
    // 8.6e11 remain.
    EXPECT_GT(far.ToUnixSeconds(), 8e11);
    EXPECT_EQ(DateTime::FromParts(2024, 1, 1).AddSeconds(1e300).ticks, far.ticks);
    EXPECT_LT(DateTime::FromParts(2024, 1, 1).AddDays(-1e300).ticks, 0);
    const DateTime end(INT64_MAX, DateTimeKind::Local);
    // The two ends are 2^64 ticks apart, about 1.84e12 seconds. That difference does not fit into
    // 64 signed bits, so it must not be taken as an integer.
    EXPECT_GT(end.TotalSecondsSince(DateTime(INT64_MIN, DateTimeKind::Local)), 1.8e12);
    EXPECT_EQ(end.AddTicks(1).ticks, INT64_MAX);
    // Shifting by the zone offset right at the limit must not wrap round to the other sign.
    EXPECT_GT(end.ToUniversal().ticks, 0);
    EXPECT_GT(end.ToLocal().ticks, 0);
    EXPECT_LT(DateTime(INT64_MIN, DateTimeKind::Utc).ToLocal().ticks, 0);
}
