// The clock at either end of what the program's --time takes: what the game then writes into the save,
// also once time has gone on past the end, reads back.
#include "RootWorld.h"
#include "menus/RVProgGifts.h"
#include "platform/CommandLine.h"

namespace {

using platform::DateTime;

bool timeAccepted(int64_t unixSeconds) {
    const std::string value = std::to_string(unixSeconds);
    const char* args[] = {"railvane", "--headless", "--time", value.c_str()};
    return platform::CommandLine::parse(4, args).error.empty();
}

TEST_F(RootWorld, AGamePlayedAtEitherEndOfTheClocksRangeReadsBack) {
    // 0001-01-02 00:00:00 and 9999-12-30 23:59:59 UTC: a day inside the calendar, so that no time zone
    // takes a local time out of it.
    for (const int64_t end : {int64_t(-62'135'510'400), int64_t(253'402'127'999)}) {
        SCOPED_TRACE(end);
        EXPECT_TRUE(timeAccepted(end));
        EXPECT_FALSE(timeAccepted(end < 0 ? end - 1 : end + 1));

        // A game played today and left, then started with the clock at the end.
        services.clock.setUtc(DateTime::FromParts(2024, 1, 1, 12, 0, 0, platform::DateTimeKind::Utc));
        boot(storedBlock());
        settle();
        game->leaveGame();
        services.clock.setUtcTicks(DateTime::FromUnixSeconds(double(end)).ticks);
        services.clock.advance(2);
        game->returnGame();  // at the first end, the clock has gone back: every train arrived now
        auto t = train(2);
        ASSERT_NE(t, nullptr);
        sendOffAgain(*t);
        t->lastArrive = t->trip->endTime();
        // What the reward screen and the free gift set, and the day's record.
        const int64_t now = DateTime::UtcNow().ticks;
        RVPlayer::nextFreeBuxTime = now + RVProgGifts::TICKS_BETWEEN_FREEBUX();
        RVPlayer::nextProgCycleTime = now + RVProgGifts::CYCLE_DURATION;
        RVPlayer::jobBoostEnd = now + RVProgGifts::jobBoostDuration;
        RVStats::addDailyMiles(5);
        services.clock.advance(600);
        game->leaveGame();

        const std::string saved = services.prefs.getString(RVPlayer::SaveKey);
        EXPECT_TRUE(RVGame::BlockOpens(saved)) << saved;
        stop();
    }
}

}  // namespace
