/*
 * Covers the train tick: when it is due, what an arrival pays, how it catches up after a long
 * absence and when it saves. Frames run by host->step start a tick once the clock reaches
 * _nextTrainUpdateTime, while a direct HandleTrainUpdates call runs one at once. Payouts are read
 * from the class-level RVPlayer::lfBux, which outlives a game object.
 */
#include "RootWorld.h"
#include "screens/RVStationPage.h"
#include "views/RVTrainPage.h"

using platform::DateTime;

TEST_F(RootWorld, TickIsDueAtTheEarliestFutureTripEndAndPaysOnce) {
    boot(storedBlock());
    auto t1 = train(1);
    const DateTime end = t1->trip->endTime();
    ASSERT_GT(end, DateTime::Now());
    EXPECT_EQ(game->_nextTrainUpdateTime, end) << "the only trip under way";
    EXPECT_EQ(game->arrivedTrains, 1) << "the other train has stood in its city since the start";

    const int lfBefore = RVPlayer::lfBux;
    host->step(10);
    EXPECT_FALSE(t1->trip->complete);
    EXPECT_EQ(RVPlayer::lfBux, lfBefore) << "no tick before it is due";

    services.clock.advance(t1->trip->secondsLeft() + 0.5);
    host->step(1);
    EXPECT_TRUE(t1->trip->complete);
    EXPECT_EQ(game->arrivedTrains, 2);
    EXPECT_EQ(RVPlayer::lfBux, lfBefore + 1) << "one leg, one payout";
    EXPECT_TRUE(t1->trip->legs.front()->legOffload);
    // Nothing under way: the next tick is a day after the old due time.
    EXPECT_EQ(game->_nextTrainUpdateTime, end.AddDays(1));

    // The train view notices the arrival and opens the station, which finds nothing left to pay.
    host->step(2);
    EXPECT_TRUE(dynamic_cast<RVStationPage*>(game->_currentPage.get()));
    // Ticks by hand although none is due: the finished trip must not pay its leg a second time.
    game->HandleTrainUpdates();
    EXPECT_EQ(RVPlayer::lfBux, lfBefore + 1) << "paid once";
}

TEST_F(RootWorld, TickCatchesUpOneDayPerFrameAfterDaysAway) {
    boot(storedBlock(false));
    services.clock.advance(5);
    game->leaveGame();
    const DateTime left = DateTime::Now();
    // Due one hour after leaving, with three days gone by: the ticks move it to 25, 49 and 73
    // hours, one day each, and only 73 lies beyond the 72 hours passed. That takes three ticks,
    // the resume and two frames.
    game->_nextTrainUpdateTime = left.AddSeconds(3600);
    services.clock.advanceWallClock(3 * 86400.0);

    game->returnGame();  // the resume tick
    EXPECT_EQ(game->_nextTrainUpdateTime, left.AddSeconds(3600).AddDays(1));
    host->step(1);
    EXPECT_EQ(game->_nextTrainUpdateTime, left.AddSeconds(3600).AddDays(2));
    host->step(1);
    EXPECT_EQ(game->_nextTrainUpdateTime, left.AddSeconds(3600).AddDays(3));
    EXPECT_GT(game->_nextTrainUpdateTime, DateTime::Now());
    host->step(5);
    EXPECT_EQ(game->_nextTrainUpdateTime, left.AddSeconds(3600).AddDays(3)) << "now only when due";
}

TEST_F(RootWorld, TripsCompleteWhileTheGameIsClosed) {
    const std::string stored = storedBlock();
    boot(stored);
    const double left = train(1)->trip->secondsLeft();
    game.reset();
    host.reset();
    scene.reset();
    // The program is gone past the arrival; the next start pays out and opens the station.
    services.clock.advance(left + 60);
    const int lfBefore = RVPlayer::lfBux;
    // Booting without a block leaves the save from the first start in the preferences, so it is
    // loaded again.
    boot();
    EXPECT_TRUE(train(1)->trip->complete);
    EXPECT_EQ(RVPlayer::lfBux, lfBefore + 1);
    EXPECT_TRUE(dynamic_cast<RVStationPage*>(game->_currentPage.get()));
}

TEST_F(RootWorld, AutosaveNeedsMoreThan180Seconds) {
    boot(storedBlock());
    services.prefs.deleteKey("RVBLOCK");
    services.clock.advance(180);
    game->HandleTrainUpdates();
    EXPECT_FALSE(services.prefs.hasKey("RVBLOCK")) << "exactly 180 s is not enough";
    services.clock.advance(0.25);
    game->HandleTrainUpdates();
    ASSERT_TRUE(services.prefs.hasKey("RVBLOCK"));
    EXPECT_EQ(services.prefs.getString("RVBLOCK"), RVPlayer::ToBlockStr());

    // A resume restarts the count.
    services.prefs.deleteKey("RVBLOCK");
    services.clock.advance(100);
    game->returnGame();
    // By the next tick 200 s have passed since the last save but only 100 since the resume, so
    // nothing is due.
    services.clock.advance(100);
    game->HandleTrainUpdates();
    EXPECT_FALSE(services.prefs.hasKey("RVBLOCK"));
}

TEST_F(RootWorld, NothingIsStoredBeforeTheTutorialReachesStep15) {
    boot();
    // Long enough for an autosave, so only the tutorial progress can hold it back, on the tick and
    // on leaving alike.
    services.clock.advance(200);
    game->HandleTrainUpdates();
    game->leaveGame();
    EXPECT_FALSE(services.prefs.hasKey("RVBLOCK"));
}
