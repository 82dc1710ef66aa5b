/*
 * Pins how RVStats gathers daily and lifetime totals and how they pass through the text block. The
 * totals are static, so the calls within a test build on each other, and the size checks need a
 * start without daily records. The services' clock decides which day an add lands on, so it is set
 * before the adds.
 */
#include "TripWorld.h"
#include "platform/testing/ScopedTimeZone.h"

using platform::DateTime;

namespace {
class RVStatsTest : public TripWorld {
protected:
    void setLocal(int y, int m, int d, int hh) { services.clock.setLocal(DateTime::FromParts(y, m, d, hh)); }
};
}  // namespace

TEST_F(RVStatsTest, OneRecordPerDayNewestFirst) {
    // Hours 9 and 23 of 1 May share one record, keyed by the date at midnight: 100 + 5 gives
    // revenue 105.
    setLocal(2024, 5, 1, 9);
    RVStats::addDailyRev(100);
    setLocal(2024, 5, 1, 23);
    RVStats::addDailyCars(4);
    RVStats::addDailyMiles(70);
    RVStats::addDailyRev(5);
    ASSERT_EQ(RVStats::daily().size(), 1u);
    EXPECT_EQ(RVStats::daily()[0].day, DateTime::FromParts(2024, 5, 1));
    EXPECT_EQ(RVStats::daily()[0].revenue, 105);
    EXPECT_EQ(RVStats::daily()[0].cars, 4);
    EXPECT_EQ(RVStats::daily()[0].miles, 70);

    // Midnight already belongs to the new day. Its record goes in at index 0 with untouched fields
    // at zero, which moves 1 May to index 1.
    setLocal(2024, 5, 2, 0);
    RVStats::addDailyCars(2);
    ASSERT_EQ(RVStats::daily().size(), 2u);
    EXPECT_EQ(RVStats::daily()[0].day, DateTime::FromParts(2024, 5, 2));
    EXPECT_EQ(RVStats::daily()[0].cars, 2);
    EXPECT_EQ(RVStats::daily()[0].revenue, 0);
    EXPECT_EQ(RVStats::daily()[1].revenue, 105);
}

TEST_F(RVStatsTest, SaveKeepsTheNewest41Days) {
    // The last pass, day 44, is 14 February with revenue 45. Keeping 41 records leaves revenues 45
    // down to 5, so the four oldest days drop out.
    for (int day = 0; day < 45; ++day) {
        services.clock.setLocal(DateTime::FromParts(2024, 1, 1, 10).AddDays(day));
        RVStats::addDailyRev(day + 1);
    }
    RVStats::setMiles(5'000'000'000LL);
    RVStats::setCars(12);
    RVStats::setCrates(3);
    RVStats::setBux(40);
    RVStats::setEvents(2);
    EXPECT_EQ(RVStats::dailyCount(), 41);
    const std::string block = RVStats::ToBlock();
    const int64_t newest = KWUtils::ToUnixTimespan(DateTime::FromParts(2024, 2, 14));
    // With position 0, rfind can match only at the start of the block, which makes this a prefix
    // check.
    EXPECT_EQ(
        block.rfind(
            "[dscount]41[dscount][ds0][d]" + std::to_string(newest) + "[d][r]45[r][m]0[m][c]0[c][ds0]", 0),
        0u);
    EXPECT_NE(block.find("[ds40]"), std::string::npos);
    EXPECT_EQ(block.find("[ds41]"), std::string::npos);
    EXPECT_NE(block.find("[tm]5000000000[tm][tc]12[tc][tcr]3[tcr][tb]40[tb][te]2[te]"), std::string::npos);

    RVStats::Adopt({});
    // Zeroed so that the miles checked below can come only from the block. Their value needs more
    // than 32 bits.
    RVStats::setMiles(0);
    ASSERT_TRUE(RVStats::FromBlock(block));
    ASSERT_EQ(RVStats::daily().size(), 41u);
    EXPECT_EQ(RVStats::daily()[0].revenue, 45);
    EXPECT_EQ(RVStats::daily()[0].day, DateTime::FromParts(2024, 2, 14));
    EXPECT_EQ(RVStats::daily()[40].revenue, 5);
    EXPECT_EQ(RVStats::miles(), 5'000'000'000LL);
    EXPECT_EQ(RVStats::ToBlock(), block);
}

TEST_F(RVStatsTest, TotalsReadLenientlyAndKeepWhatIsAbsent) {
    RVStats::setBux(7);
    RVStats::setCars(9);
    // A total that is present but unreadable becomes 0, while one that is absent, here the bux,
    // keeps its old value.
    ASSERT_TRUE(RVStats::FromBlock("[tc]abc[tc]"));
    EXPECT_EQ(RVStats::cars(), 0);
    EXPECT_EQ(RVStats::bux(), 7);
    ASSERT_TRUE(RVStats::FromBlock("[dscount]1[dscount][ds0][r]x[r][m]3[m][ds0][tb]abc[tb]"));
    EXPECT_EQ(RVStats::bux(), 0);
    ASSERT_EQ(RVStats::daily().size(), 1u);
    EXPECT_EQ(RVStats::daily()[0].revenue, 0);
    EXPECT_EQ(RVStats::daily()[0].miles, 3);
    EXPECT_EQ(RVStats::daily()[0].day.ticks, 0);  // no "d": the earliest date

    // Strict parts fail the read and leave the record as it was.
    RVStats::setCars(5);
    // A count that is no number, a count of 2 with one record, and an unreadable date. The last
    // also holds a valid car total of 1, yet cars stay 5, so nothing is applied before the whole
    // block has been read.
    const char* const bad[] = {"[dscount]x[dscount]", "[dscount]2[dscount][ds0][ds0]",
                               "[dscount]1[dscount][ds0][d]soon[d][ds0][tc]1[tc]"};
    for (const char* text : bad) EXPECT_FALSE(RVStats::FromBlock(text)) << text;
    EXPECT_EQ(RVStats::cars(), 5);
    EXPECT_EQ(RVStats::daily().size(), 1u);
}

TEST_F(RVStatsTest, ARecordFromAnotherTimeZoneIsNotToday) {
    setLocal(2024, 6, 1, 12);
    std::string block;
    {
        // Midnight in EST5 is 05:00 UTC, so the stored day differs from midnight of the same date
        // in a zone with another offset. The add after the scope ends therefore opens a second
        // record.
        platform::testing::ScopedTimeZone tz("EST5");
        services.clock.setLocal(DateTime::FromParts(2024, 6, 1, 12));
        RVStats::addDailyRev(10);
        block = RVStats::ToBlock();
    }
    ASSERT_TRUE(RVStats::FromBlock(block));
    RVStats::addDailyRev(3);
    ASSERT_EQ(RVStats::daily().size(), 2u);
    EXPECT_EQ(RVStats::daily()[0].revenue, 3);
    EXPECT_EQ(RVStats::daily()[1].revenue, 10);
}
