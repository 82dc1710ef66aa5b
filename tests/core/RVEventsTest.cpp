/*
 * Checks the daily event: which event and city a date gives, how deliveries count towards the
 * goal, what reaching it pays and how the day is saved. The state is static in RVEvents and
 * belongs to a seed, the year plus the day of the year. When a query finds that the seed has
 * changed, it draws a new event and city and clears the count. Tests therefore set the clock and
 * call CurrentEvent before they overwrite the city or the count; in the other order the new day
 * would discard their values.
 */
#include "DialogCapture.h"
#include "TripWorld.h"
#include "core/model/RVEventInfo.h"
#include "core/model/RVJobInfo.h"

using platform::DateTime;

namespace {
class RVEventsTest : public TripWorld {
protected:
    // The time defaults to noon, so a test that cares only about the date stays well away from
    // midnight.
    void setLocal(int y, int m, int d, int hh = 12, int mm = 0, int ss = 0) {
        services.clock.setLocal(DateTime::FromParts(y, m, d, hh, mm, ss));
    }
    // A date whose event is the inbound one (definition 0) or the outbound one (definition 1).
    void moveToEvent(bool inbound) {
        // In January the day of the month is also the day of the year, so 2024 + day is the seed
        // the event will use. Its first draw picks the definition: even is 0, inbound, and odd is
        // 1, outbound.
        for (int day = 1; day <= 28; ++day) {
            if ((RVSeededRandom(2024 + day).Next() % 2 == 0) == inbound) {
                setLocal(2024, 1, day);
                return;
            }
        }
        FAIL() << "no such date";
    }
};
}  // namespace

TEST_F(RVEventsTest, DefinitionsAreReadLineByLine) {
    ASSERT_EQ(RVEvents::events().size(), 2u);
    const RVEventInfo& in = RVEvents::events()[0];
    EXPECT_EQ(in.story, "the %c fair needs coaches!");
    EXPECT_EQ(in.jobcar, 1);
    EXPECT_TRUE(in.jobsIn);
    EXPECT_EQ(in.costume, "clown");
    const RVEventInfo& out = RVEvents::events()[1];
    EXPECT_FALSE(out.jobsIn);
    EXPECT_FALSE(out.costume);

    const RVEventInfo crlf("Big SALE\r\nabc\r\nin\r\nchef");
    // "\r\n" is two separators: the pieces are story, "", abc, "", in ...
    EXPECT_EQ(crlf.story, "big sale");
    // The second piece is empty, so the car is 0. The third is "abc" and not "in", so the event
    // counts as outbound.
    EXPECT_EQ(crlf.jobcar, 0);
    EXPECT_FALSE(crlf.jobsIn);
    // Lines that are absent leave their fields at the defaults, and a single line is enough for a
    // story.
    const RVEventInfo shortOne("only a story");
    EXPECT_EQ(shortOne.jobcar, 0);
    EXPECT_FALSE(shortOne.costume);
}

TEST_F(RVEventsTest, OneEventAndCityPerDateDrawnFromTheDateSeed) {
    setLocal(2024, 3, 10, 8);
    // 2024 is a leap year, so 10 March is day 31 + 29 + 10 = 70.
    const int seed = 2024 + 70;
    // A count left from another day, there to be cleared when the new event is drawn.
    RVEvents::FromBlock("[edel]30[edel]");
    RVEvents::eseed = 0;  // as after start-up
    const RVEventInfo& ev = RVEvents::CurrentEvent();
    // A second generator with the same seed repeats the draws. Their order matters: the first
    // picks the event, the second the city among the three visible ones.
    RVSeededRandom oracle(seed);
    const int eventIndex = oracle.Next() % 2;
    const auto candidates = RVCities::visableCities();
    ASSERT_EQ(candidates.size(), 3u);
    EXPECT_EQ(&ev, &RVEvents::events()[static_cast<size_t>(eventIndex)]);
    EXPECT_EQ(RVEvents::eventCityId, candidates[static_cast<size_t>(oracle.Next()) % 3]->cityID);
    EXPECT_EQ(RVEvents::eseed, seed);
    EXPECT_EQ(RVEvents::TotalDelivered(), 0);  // the new day reset the count

    // Later the same day: the same event, the city and count kept.
    const int city = RVEvents::eventCityId;
    RVEvents::MakeDeliveries(3);
    setLocal(2024, 3, 10, 23, 59, 59);
    EXPECT_EQ(&RVEvents::CurrentEvent(), &ev);
    EXPECT_EQ(RVEvents::eventCityId, city);
    EXPECT_EQ(RVEvents::TotalDelivered(), 3);
    // The day ends at local midnight: one second is left at 23:59:59, and a full 86400 at
    // 00:00:00.
    EXPECT_EQ(RVEvents::SecondsRemaining(), 1);
    setLocal(2024, 3, 11, 0, 0, 0);
    EXPECT_EQ(RVEvents::SecondsRemaining(), 86400);
    EXPECT_EQ(RVEvents::TotalDelivered(), 0);

    // 2 January 2025 and 1 January 2026 share a seed and so a day.
    setLocal(2025, 1, 2);
    RVEvents::CurrentEvent();
    RVEvents::MakeDeliveries(2);
    setLocal(2026, 1, 1);
    // 2025 + 2 and 2026 + 1 are both 2027. Only the seed is compared, so the two deliveries still
    // count.
    EXPECT_EQ(RVEvents::TotalDelivered(), 2);
}

TEST_F(RVEventsTest, EventJobsByDirection) {
    moveToEvent(true);
    RVEvents::CurrentEvent();
    // Set after CurrentEvent, whose draw for a new day would otherwise replace it.
    RVEvents::eventCityId = 2;
    EXPECT_EQ(RVEvents::EventGoal(), 75);
    // The arguments begin with car, origin, destination and number of cars. An inbound event wants
    // its car going to the event city, and a VIP job counts like a standard one.
    EXPECT_TRUE(RVEvents::IsEventJob(RVJobInfo(1, 3, 2, 1, RVJobType::VIP, 0)));
    EXPECT_FALSE(RVEvents::IsEventJob(RVJobInfo(1, 2, 3, 1, RVJobType::Standard, 0)));  // out of the city
    EXPECT_FALSE(RVEvents::IsEventJob(RVJobInfo(5, 3, 2, 1, RVJobType::Standard, 0)));  // other car

    moveToEvent(false);
    RVEvents::CurrentEvent();
    RVEvents::eventCityId = 2;
    EXPECT_EQ(RVEvents::EventGoal(), 50);
    // The outbound event turns the rule round: its car 5 has to leave city 2.
    EXPECT_TRUE(RVEvents::IsEventJob(RVJobInfo(5, 2, 3, 1, RVJobType::Standard, 0)));
    EXPECT_FALSE(RVEvents::IsEventJob(RVJobInfo(5, 3, 2, 1, RVJobType::Standard, 0)));
}

TEST_F(RVEventsTest, ReachingTheGoalPaysOnce) {
    DialogCapture dialogs;
    moveToEvent(true);
    RVEvents::CurrentEvent();
    // The block carries today's seed, so its count of 72 survives the next query. It also sets 9
    // completed events, which makes the coming one the tenth.
    RVEvents::FromBlock("[eseed]" + std::to_string(RVEvents::eseed) +
                        "[eseed][edel]72[edel][ecity]2[ecity][ecom]9[ecom]");
    const int bux = RVPlayer::bux(), specials = RVCrates::specialCrateCount();
    RVEvents::MakeDeliveries(5);
    // 72 + 5 = 77 passes the goal of 75 once. The surplus is kept and shows as 2 towards the next
    // goal.
    EXPECT_EQ(RVEvents::TotalDelivered(), 77);
    EXPECT_EQ(RVEvents::GoalsHit(), 1);
    EXPECT_EQ(RVEvents::DeliveredTowardsNextGoal(), 2);
    EXPECT_EQ(RVStats::events(), 1);
    EXPECT_EQ(RVEvents::completed, 10);
    EXPECT_EQ(RVPlayer::bux(), bux + 20 + 20 + 20);  // the event, then two awards
    EXPECT_EQ(RVCrates::specialCrateCount(), specials + 3);
    EXPECT_TRUE(KWAchievement::IsComplete(RVAchievementType::StartingEvent));
    // Both awards fall due together, as neither was held before: one for a first event, one for
    // the tenth.
    EXPECT_TRUE(KWAchievement::IsComplete(RVAchievementType::CurrentEvent));
    EXPECT_FALSE(KWAchievement::IsComplete(RVAchievementType::MainEvent));

    const auto seen = dialogs.drain();
    ASSERT_EQ(seen.size(), 3u);  // the event's, then the two awards'
    EXPECT_EQ(
        seen[0].msg,
        "\n\n\n\n\n\nCongratulations, You've completed the daily event! You've been rewarded with a special "
        "crate and 20 bux!");
    EXPECT_EQ(seen[0].buttons, (std::vector<std::string>{"continue"}));
    EXPECT_FALSE(seen[0].hasClose);
    EXPECT_EQ(seen[0].picture, "event_crate");
    EXPECT_FLOAT_EQ(seen[0].pictureY, 50);
    EXPECT_NE(seen[1].msg.find("\"Starting Event\""), std::string::npos);
    EXPECT_NE(seen[2].msg.find("\"Current Event\""), std::string::npos);

    // Once the goal is reached the day is closed: further deliveries are not added and nothing is
    // paid again.
    RVEvents::MakeDeliveries(5);
    EXPECT_EQ(RVEvents::TotalDelivered(), 77);
    EXPECT_EQ(RVPlayer::bux(), bux + 60);
    EXPECT_TRUE(dialogs.drain().empty());
    // Car and direction still match, but with the goal reached no job counts as an event job.
    EXPECT_FALSE(RVEvents::IsEventJob(RVJobInfo(1, 3, 2, 1, RVJobType::Standard, 0)));
}

TEST_F(RVEventsTest, GoalReachedInTheMiddleOfAnArrival) {
    load(2);
    DialogCapture dialogs;
    moveToEvent(true);
    RVEvents::CurrentEvent();
    // Without an ecom entry the number of completed events reads as 0, so this event becomes the
    // first.
    RVEvents::FromBlock("[eseed]" + std::to_string(RVEvents::eseed) + "[eseed][edel]72[edel][ecity]2[ecity]");
    auto train = addTrain(1, 2, 1, {2});
    // The jobs are delivered in this order: 72 + 1 + 2 reaches 75 exactly at the second, while the
    // train still has two to unload.
    for (int cars : {1, 2, 3, 4})
        train->jobs.push_back(std::make_shared<RVJobInfo>(1, 1, 2, cars, RVJobType::Standard, 0));
    const int specials = RVCrates::specialCrateCount();
    train->trainArrive(2);
    EXPECT_EQ(RVEvents::TotalDelivered(), 75);  // the last two no longer count
    EXPECT_EQ(RVEvents::completed, 1);
    EXPECT_EQ(RVStats::events(), 1);
    // One crate for the event, one for the first-event award.
    EXPECT_EQ(RVCrates::specialCrateCount(), specials + 2);
    const auto seen = dialogs.drain();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].picture, "event_crate");
    EXPECT_EQ(seen[1].picture, "trophy");
}

TEST_F(RVEventsTest, BlockKeepsTheDayOnlyForTheSameDate) {
    moveToEvent(true);
    RVEvents::CurrentEvent();
    RVEvents::eventCityId = 3;
    RVEvents::MakeDeliveries(4);
    RVEvents::completed = 6;
    const std::string block = RVEvents::ToBlock();
    EXPECT_EQ(block, "[eseed]" + std::to_string(RVEvents::eseed) +
                         "[eseed][edel]4[edel][ecity]3[ecity][ecom]6[ecom]");
    // The %c in the story is replaced by the name of the event city, here city 3.
    EXPECT_EQ(RVEvents::CurrentStory(), "the Charlie fair needs coaches!");

    // An empty block clears the values, so what is checked next can only come from reading the
    // saved text.
    RVEvents::FromBlock("");
    EXPECT_EQ(RVEvents::completed, 0);
    RVEvents::FromBlock(block);
    EXPECT_EQ(RVEvents::TotalDelivered(), 4);
    EXPECT_EQ(RVEvents::eventCityId, 3);
    EXPECT_EQ(RVEvents::completed, 6);

    // A save from an earlier date is replaced at the next question.
    advance(86400);
    EXPECT_EQ(RVEvents::TotalDelivered(), 0);
    // The completed total spans all days, so a new date clears the deliveries but not this.
    EXPECT_EQ(RVEvents::completed, 6);
    // Unreadable values read as 0.
    RVEvents::FromBlock("[edel]many[edel][ecom]x[ecom]");
    EXPECT_EQ(RVEvents::completed, 0);
}
