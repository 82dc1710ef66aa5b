#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <random>
#include <vector>

#include "platform/CivilDate.h"
#include "platform/DateTime.h"
#include "platform/TimeZone.h"
#include "platform/testing/ScopedTimeZone.h"

using platform::DateTime;
using platform::DateTimeKind;
using platform::TimeZone;
using platform::testing::ScopedTimeZone;

namespace {

// The C library's answers, as the game read them before it kept the zone in memory.
int64_t libcOffset(int64_t t) {
    const time_t tt = time_t(t);
    std::tm tm{};
    localtime_r(&tt, &tm);
    return tm.tm_gmtoff;
}

int64_t libcLocalToUtc(int64_t local) {
    const time_t asUtc = time_t(local);
    std::tm wall{};
    gmtime_r(&asUtc, &wall);
    return *platform::civil::libcWallToUtc(wall);
}

// Every change of offset between two instants, to the second, found by the zone under test and
// then checked against the C library (a missed change shows as a mismatch in the samples).
std::vector<int64_t> changesBetween(const TimeZone& zone, int64_t from, int64_t to) {
    std::vector<int64_t> out;
    constexpr int64_t step = 6 * 3600;
    for (int64_t t = from; t < to; t += step) {
        if (zone.OffsetAt(t).utcOffset == zone.OffsetAt(t + step).utcOffset) continue;
        int64_t lo = t, hi = t + step;  // offset(lo) != offset(hi)
        while (hi - lo > 1) {
            const int64_t mid = lo + (hi - lo) / 2;
            (zone.OffsetAt(mid).utcOffset == zone.OffsetAt(lo).utcOffset ? lo : hi) = mid;
        }
        out.push_back(hi);
    }
    return out;
}

int64_t unixOf(int y, int m, int d) {
    return int64_t(DateTime::FromParts(y, m, d, 0, 0, 0, DateTimeKind::Utc).ticks -
                   DateTime::UnixEpochTicks) /
           DateTime::TicksPerSecond;
}

}  // namespace

// Zone files and rule strings, with changes of one hour, half an hour and at odd minutes, in both
// hemispheres: the kept zone answers every instant and every wall-clock time exactly as the C library.
TEST(TimeZone, MatchesTheCLibraryAroundEveryChange) {
    const char* zones[] = {"Europe/Paris",
                           "America/New_York",
                           "Australia/Lord_Howe",
                           "Pacific/Chatham",
                           "Asia/Kolkata",
                           "UTC",
                           "CET-1CEST,M3.5.0,M10.5.0/3",
                           "EST5EDT,M3.2.0,M11.1.0",
                           "<+1030>-10:30<+11>-11,M10.1.0,M4.1.0",
                           "UTC0",
                           ":Europe/Paris"};
    for (const char* name : zones) {
        SCOPED_TRACE(name);
        ScopedTimeZone tz(name);
        const auto zone = TimeZone::Current();
        ASSERT_TRUE(zone);
        const std::vector<int64_t> changes = changesBetween(*zone, unixOf(1900, 1, 1), unixOf(2100, 1, 1));
        if (std::string(name).find_first_of("/,") != std::string::npos &&
            std::string(name) != "Asia/Kolkata") {
            EXPECT_GT(changes.size(), 100u);
        }
        int mismatches = 0;
        for (const int64_t c : changes) {
            for (int64_t t : {c - 1, c, c + 1}) {
                if (zone->OffsetAt(t).utcOffset != libcOffset(t) && ++mismatches < 5)
                    ADD_FAILURE() << "offset at " << t;
            }
            // Before 1970 a few changes moved the clock back without a change of season (local mean
            // time to standard time, war time to summer time); there the C library's reading of the
            // repeated hour depends on what it converted last, so wall times are compared from 1970.
            if (c < 0) continue;
            const int64_t a = zone->OffsetAt(c - 1).utcOffset, b = zone->OffsetAt(c).utcOffset;
            const int64_t lo = c + std::min(a, b) - 1800, hi = c + std::max(a, b) + 1800;
            std::vector<int64_t> walls = {c + a - 1, c + a, c + b - 1, c + b};
            for (int64_t w = lo; w <= hi; w += 900) walls.push_back(w);
            for (const int64_t w : walls) {
                if (zone->LocalToUtc(w) != libcLocalToUtc(w) && ++mismatches < 5)
                    ADD_FAILURE() << "wall " << w << ": " << zone->LocalToUtc(w) << " vs "
                                  << libcLocalToUtc(w);
            }
        }
        // Far from any change too, including the years past the listed changes and before the first.
        std::mt19937_64 rng(7);
        std::uniform_int_distribution<int64_t> any(unixOf(1700, 1, 1), unixOf(2400, 1, 1));
        for (int i = 0; i < 300; ++i) {
            const int64_t t = any(rng);
            if (zone->OffsetAt(t).utcOffset != libcOffset(t) && ++mismatches < 5)
                ADD_FAILURE() << "offset at " << t;
            if (t >= 0 && zone->LocalToUtc(t) != libcLocalToUtc(t) && ++mismatches < 5)
                ADD_FAILURE() << "wall " << t;
        }
        EXPECT_EQ(mismatches, 0);
    }
}

TEST(TimeZone, FollowsTheTzVariable) {
    const DateTime summerNoon = DateTime::FromParts(2024, 7, 1, 12, 0, 0, DateTimeKind::Utc);
    {
        ScopedTimeZone tz("Europe/Paris");
        EXPECT_EQ(summerNoon.ToLocal().Hour(), 14);
    }
    {
        ScopedTimeZone tz("America/New_York");
        EXPECT_EQ(summerNoon.ToLocal().Hour(), 8);
        EXPECT_EQ(DateTime::FromParts(2024, 7, 1, 8, 0, 0).ToUniversal(), summerNoon);
    }
    {
        ScopedTimeZone tz("Pacific/Chatham");
        EXPECT_EQ(summerNoon.ToLocal().ToString(), "2024-07-02 00:45:00");
    }
}

TEST(TimeZone, ReadsRulesAndRefusesWhatItCannotRead) {
    const auto paris = TimeZone::FromRule("CET-1CEST,M3.5.0,M10.5.0/3");
    ASSERT_TRUE(paris);
    EXPECT_EQ(paris->OffsetAt(unixOf(2024, 7, 1)).utcOffset, 7200);
    EXPECT_TRUE(paris->OffsetAt(unixOf(2024, 7, 1)).isDst);
    EXPECT_EQ(paris->OffsetAt(unixOf(2024, 1, 1)).utcOffset, 3600);
    // Julian-day dates: from day 60 (1 March, even in leap years) to day 300.
    const auto julian = TimeZone::FromRule("AAA-2BBB,J60/0,J300/0");
    ASSERT_TRUE(julian);
    EXPECT_EQ(julian->OffsetAt(unixOf(2024, 3, 1) - 2 * 3600 - 1).utcOffset, 2 * 3600);
    EXPECT_EQ(julian->OffsetAt(unixOf(2024, 3, 1) - 2 * 3600).utcOffset, 3 * 3600);

    // A DST name without dates, junk and damaged zone files: left to the C library.
    for (const char* bad : {"EST5EDT", "CET-1CEST,M3.5.0", "CET-1CEST,M13.5.0,M10.5.0", "C-1", "CET-1x", ""})
        EXPECT_FALSE(TimeZone::FromRule(bad)) << bad;
    EXPECT_FALSE(TimeZone::FromZoneFileData("TZif2"));
    EXPECT_FALSE(TimeZone::FromZoneFileData(std::string(200, 'x')));
    EXPECT_FALSE(TimeZone::FromTzValue("No/Such_Zone"));
}
