/*
 * Checks the numbers behind the statistics page: how RVStatsGraph turns stored days into line
 * points, and how RVStatsMenu lists the totals. Days go in newest first; the graph drops today,
 * places the rest 5 units apart and scales each line to a height of 50. The menu tests fill the
 * shared RVStats records before pushing the page, because it reads them from there.
 */
#include "BootedMenusWorld.h"
#include "core/model/RVStats.h"
#include "menus/RVStatsGraph.h"
#include "menus/RVStatsMenu.h"
#include "platform/DateTime.h"
#include "platform/scene/QuadBatch.h"

namespace {
// Builds a day's record counted back from today; one day is 864,000,000,000 ticks, so the product
// needs 64 bits.
RVDailyStat day(int daysAgo, int revenue, int miles = 0, int cars = 0) {
    RVDailyStat s(platform::DateTime::Today().AddTicks(-int64_t(daysAgo) * 864000000000LL));
    s.revenue = revenue;
    s.miles = miles;
    s.cars = cars;
    return s;
}
std::vector<platform::Vec2> pts(const platform::PolylineSprite& l) { return l.points(); }
}  // namespace

class StatsMenuTest : public BootedMenusWorld {};

TEST_F(StatsMenuTest, TodayIsLeftOutAndOneDayIsADash) {
    RVStatsGraph none({});
    EXPECT_TRUE(none.revenueLine->points().empty());
    RVStatsGraph onlyToday({day(0, 900)});
    EXPECT_TRUE(onlyToday.carsLine->points().empty());

    RVStatsGraph g({day(0, 900), day(1, 500, 100, 50)});
    // One day gives one point, so a second is added at x = 1 to make a visible dash. Revenue
    // starts from a maximum of 1000: 500 * 50 / 1000 = 25. Miles and cars start from 200.
    EXPECT_EQ(pts(*g.revenueLine), (std::vector<platform::Vec2>{{0, 25}, {1, 25}}));
    EXPECT_EQ(pts(*g.milesLine), (std::vector<platform::Vec2>{{0, 25}, {1, 25}}));
    EXPECT_EQ(pts(*g.carsLine), (std::vector<platform::Vec2>{{0, 12.5f}, {1, 12.5f}}));
    // Cars drawn on top, all above the chart picture.
    ASSERT_EQ(g.children().size(), 4u);
    EXPECT_EQ(g.children()[3].get(), g.carsLine.get());
    EXPECT_EQ(g.children()[0].get(), g._chart.get());
}

TEST_F(StatsMenuTest, ScaleFollowsTheBestDrawnDay) {
    // Today's big number does not count towards the scale.
    RVStatsGraph g({day(0, 99999), day(1, 500), day(2, 4000, -50), day(3, -300)});
    // The best drawn day, 4000, sets the scale: 500 gives 6.25 and -300 gives -3.75, so losses
    // fall below the base line.
    EXPECT_EQ(pts(*g.revenueLine), (std::vector<platform::Vec2>{{0, 6.25f}, {5, 50}, {10, -3.75f}}));
    EXPECT_FLOAT_EQ(g.milesScale, 50.0f / 200);  // negative miles keep the starting maximum
    EXPECT_FLOAT_EQ(g.milesLine->points()[1].y, -12.5f);
}

TEST_F(StatsMenuTest, FortyOneStoredDaysSpanTwoHundredUnits) {
    std::vector<RVDailyStat> days;
    for (int i = 1; i <= 41; ++i) days.push_back(day(i, i * 10));
    RVStatsGraph g(days);
    ASSERT_EQ(g.revenueLine->points().size(), 41u);
    // 41 points have 40 gaps of 5 units.
    EXPECT_FLOAT_EQ(g.revenueLine->points().back().x, 200);
}

TEST_F(StatsMenuTest, TotalsAndTitle) {
    RVStats::setMiles(1234567);
    RVStats::setCars(42);
    RVStats::setCrates(3);
    RVStats::setEvents(2);
    RVStats::setBux(12000);
    const size_t before = RVStats::daily().size();
    auto m = push<RVStatsMenu>();
    EXPECT_EQ(labels(*m), (std::vector<std::string>{"Railvane Level " + std::to_string(RVPlayer::level()),
                                                    "Railroads", "2", "Miles", "1,234,567", "Cars", "42",
                                                    "Crates", "3", "Bux", "12,000", "Events", "2"}));
    // Opening the page must not add a day to the records.
    EXPECT_EQ(RVStats::daily().size(), before);
}

TEST_F(StatsMenuTest, Screenshot) {
    RVStats::daily() = {day(0, 100), day(1, 800, 120, 20), day(2, 1500, 60, 35), day(3, 300, 180, 10),
                        day(4, 900, 90, 40)};
    RVStats::setMiles(98765);
    push<RVStatsMenu>();
    EXPECT_TRUE(saveShot("stats"));
}
