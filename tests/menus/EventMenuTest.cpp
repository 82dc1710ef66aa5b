/*
 * Compares the event screen with the event of the day: its goal, progress, time left, wrapped
 * story and the car on show. The event follows the clock, so the tests move the fake clock day by
 * day until an event of the wanted kind turns up, and only then make deliveries and push the menu.
 * Dialogs raised by the deliveries are drained before the screen is opened.
 */
#include "BootedMenusWorld.h"
#include "core/model/RVCities.h"
#include "core/model/RVCity.h"
#include "core/model/RVEventInfo.h"
#include "core/model/RVEvents.h"
#include "menus/RVEventMenu.h"
#include "platform/DateTime.h"
#include "views/KWDotling.h"
#include "views/RVCar.h"

class EventMenuTest : public BootedMenusWorld {
protected:
    // Moves the clock to 18:30 on the first day from 1 March 2027 whose event matches inbound.
    void dayWithEvent(bool inbound) {
        // Gives up after 60 days. FAIL returns from this helper only, which is why it has to be
        // void; the calling test is marked as failed but runs on.
        for (int d = 0; d < 60; ++d) {
            services.clock.setLocal(platform::DateTime::FromParts(2027, 3, 1, 18, 30)
                                        .AddTicks(int64_t(d) * platform::DateTime::TicksPerDay));
            if (RVEvents::CurrentEvent().jobsIn == inbound) return;
        }
        FAIL() << "no such event in 60 days";
    }
};

TEST_F(EventMenuTest, GoalProgressAndTimeLeft) {
    dayWithEvent(true);
    // 30 of the 75 jobs, which leaves the event open. From 18:30 to midnight is 5h 30m, so the
    // time left runs to the end of the local day.
    RVEvents::MakeDeliveries(30);
    drainDialogs();
    auto m = push<RVEventMenu>();
    EXPECT_EQ(m->_goalLbl->text(), "Deliver 75 jobs and earn a\nspecial train crate and bux!");
    EXPECT_EQ(m->_statusLbl->text(), "30/75 jobs delivered\nTime Left: 5h 30m");
    menus().dismissAllMenus();

    // 30 + 50 = 80 deliveries pass the goal of 75, and the status changes from a count to the
    // closing text.
    RVEvents::MakeDeliveries(50);
    drainDialogs();
    EXPECT_EQ(push<RVEventMenu>()->_statusLbl->text(),
              "You've completed the event!\nCheck back tomorrow for a new one!");
}

TEST_F(EventMenuTest, OutboundGoalIsFifty) {
    dayWithEvent(false);
    auto m = push<RVEventMenu>();
    EXPECT_EQ(m->_goalLbl->text(), "Deliver 50 jobs and earn a\nspecial train crate and bux!");
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // beginning of the text and leaves the time open.
    EXPECT_EQ(m->_statusLbl->text().rfind("0/50 jobs delivered\nTime Left: ", 0), 0u);
}

TEST_F(EventMenuTest, StoryWrapsAtThreeQuartersOfTheWidth) {
    auto label = platform::Label::create("silkscreen");
    label->setText("ab cd");
    // The limit is measured from the label itself, so the cases hold for whatever size the font
    // has. A line exactly as wide as the limit still fits.
    const float twoWords = label->textRect().width;
    struct Case {
        std::string story;
        float width;
        std::string wrapped;
    };
    // The last two cases guard the edges: a first word wider than the limit gets no line break
    // before it, and an empty story stays empty.
    const Case cases[] = {
        {"ab cd", twoWords, "ab cd"},
        {"ab cd ef", twoWords, "ab cd\nef"},
        // A word wider than the limit stands alone, and every later word starts a line of its own.
        {"ab wwwwwwwwwwwwwwww cd ef", twoWords, "ab\nwwwwwwwwwwwwwwww\ncd\nef"},
        {"single", 1, "single"},
        {"", 1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RVEventMenu::WrapStory(c.story, *label, c.width), c.wrapped) << c.story;

    auto m = push<RVEventMenu>();
    // 1.5 * 160 = 240, three quarters of a width of 320, with one unit to spare.
    EXPECT_LE(m->_storyLbl->textRect().width, 1.5f * 160 + 1);
    EXPECT_NE(m->_storyLbl->text().find(RVCities::cityWithID(RVEvents::eventCityId)->name),
              std::string::npos);
}

TEST_F(EventMenuTest, CostumedEventShowsAPassengerCar) {
    for (bool costumed : {true, false}) {
        for (int d = 0; d < 400; ++d) {
            services.clock.setLocal(platform::DateTime::FromParts(2027, 1, 1, 9)
                                        .AddTicks(int64_t(d) * platform::DateTime::TicksPerDay));
            if (RVEvents::CurrentEvent().costume.has_value() == costumed) break;
        }
        // The search above also ends when 400 days have passed without a match, so the result is
        // checked before anything is built on it.
        ASSERT_EQ(RVEvents::CurrentEvent().costume.has_value(), costumed);
        // Loads the event's car as its file describes it. An event without a costume must keep
        // that type, while a costumed one turns the car into type "p".
        RVJobInfo plain;
        plain.carID = RVEvents::CurrentEvent().jobcar;
        plain.LoadFile();
        auto m = push<RVEventMenu>();
        ASSERT_NE(m->_car, nullptr);
        EXPECT_EQ(m->_car->carInfo->carID, RVEvents::CurrentEvent().jobcar);
        EXPECT_EQ(m->_car->carInfo->type, costumed ? std::string("p") : plain.type);
        EXPECT_EQ(m->_car->carInfo->passSeed, 234);
        EXPECT_FLOAT_EQ(m->_car->y(), -12);
        // A passenger car shows its Dotlings riding in it.
        if (m->_car->carInfo->type == "p") {
            // An empty list would let the loop below pass without checking anything.
            ASSERT_FALSE(m->_car->passengers.empty());
            for (const auto& p : m->_car->passengers)
                EXPECT_TRUE(m->_car->contains(p.get())) << "a passenger is not in the car";
        }
        if (costumed) {
            EXPECT_TRUE(saveShot("event"));
        }
        // Closes this screen before the clock moves on, so the next round builds its own for the
        // other kind of event.
        menus().dismissAllMenus();
    }
}
