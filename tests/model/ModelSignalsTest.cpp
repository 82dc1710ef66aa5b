// The model on its own: this program links the model library and the platform's fakes, nothing of the
// interface, the views, the screens, the menus, the services or the root. What the model used to show or
// refresh itself now comes out as signals, in the order it happens.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/KWAchievement.h"
#include "core/RVModelSignals.h"
#include "core/RVPlayer.h"
#include "core/RVUtils.h"
#include "core/model/RVCities.h"
#include "core/model/RVCity.h"
#include "core/model/RVCrates.h"
#include "core/model/RVTip.h"
#include "core/model/RVTips.h"
#include "core/model/RVTracks.h"
#include "platform/Preferences.h"
#include "platform/testing/TestServices.h"

namespace {

using S = RVModelSignals;

std::string name(RVBalance b) {
    switch (b) {
        case RVBalance::Coins:
            return "coins";
        case RVBalance::Bux:
            return "bux";
        case RVBalance::Crates:
            return "crates";
        case RVBalance::LostFound:
            return "lost-and-found";
    }
    return "?";
}

// Loads the model from fixture data and writes each signal it hears into log as a short text, so a
// test can compare both what was announced and in which order. The signals and model records are
// class-level and outlive a test, so the constructor clears the records and the destructor takes
// the listeners off again.
class ModelSignals : public ::testing::Test {
protected:
    platform::testing::TestServices services{RV_TEST_DIR "/../core/fixtures/world"};
    std::unique_ptr<RVCities> cities;
    std::unique_ptr<RVTracks> tracks;
    std::unique_ptr<RVPlayer> player;
    std::vector<std::string> log;
    // Signals without arguments, each with the id of its listener, kept so the destructor can
    // disconnect them in one loop.
    std::vector<std::pair<platform::Signal<>*, platform::Signal<>::Id>> plain;
    platform::Signal<int32_t>::Id award = 0, level = 0;
    platform::Signal<RVBalance, bool>::Id balance = 0;
    platform::Signal<RVTip>::Id tipDue = 0;
    platform::Signal<RVCity&>::Id cityMade = 0;

    ModelSignals() {
        // Adopting empty values drops the crates, tips and awards a previous test may have left
        // behind.
        RVCrates::Adopt({});
        RVTips::Adopt({});
        KWAchievement::Adopt({});
        RVUtils::instance().cityDist.clear();
        RVPlayer::tutorial = {};
        // Connected before the cities are built, because reading the city table is what raises
        // this signal.
        cityMade = S::SignalCityMade.connect(
            [this](RVCity& c) { log.push_back("city " + std::to_string(c.cityID)); });
        cities = std::make_unique<RVCities>();
        tracks = std::make_unique<RVTracks>();
        player = RVPlayer::Create(services.resources.text("Text/defblock"));
        RVPlayer::currentPlayer = player.get();
        // Drops the entries made while loading, so each test starts with an empty log.
        log.clear();
        award =
            S::SignalAwardEarned.connect([this](int32_t a) { log.push_back("award " + std::to_string(a)); });
        level =
            S::SignalLevelReached.connect([this](int32_t l) { log.push_back("level " + std::to_string(l)); });
        // The signal also comes when a balance is set to the value it had; the "(same)" ending
        // keeps the two cases apart.
        balance = S::SignalBalanceChanged.connect(
            [this](RVBalance b, bool changed) { log.push_back(name(b) + (changed ? "" : " (same)")); });
        tipDue = S::SignalTipDue.connect([this](RVTip t) { log.push_back("tip " + std::to_string(int(t))); });
        watch(S::SignalXpChanged, "xp");
        watch(S::SignalSaved, "saved");
        watch(S::SignalLostFoundReset, "lost-and-found reset");
        watch(S::SignalEventGoalReached, "event goal");
    }
    ~ModelSignals() override {
        // The listeners capture this, so one left connected would write into a destroyed fixture
        // at the next signal.
        S::SignalCityMade.disconnect(cityMade);
        S::SignalAwardEarned.disconnect(award);
        S::SignalLevelReached.disconnect(level);
        S::SignalBalanceChanged.disconnect(balance);
        S::SignalTipDue.disconnect(tipDue);
        for (auto [signal, id] : plain) signal->disconnect(id);
        // currentPlayer is a bare pointer, and the player it points to is freed right after this
        // body, when the members are destroyed.
        RVPlayer::currentPlayer = nullptr;
        RVCrates::Adopt({});
        RVTips::Adopt({});
        KWAchievement::Adopt({});
    }
    void watch(platform::Signal<>& signal, std::string what) {
        // The text is captured by value, since the listener lives on after this call has returned.
        plain.emplace_back(&signal, signal.connect([this, what] { log.push_back(what); }));
    }
};

}  // namespace

TEST_F(ModelSignals, TheModelReadsWithoutAnyViewAndKeepsItsOwnGeometry) {
    ASSERT_NE(player, nullptr);
    ASSERT_FALSE(RVCities::cities().empty());
    for (const auto& c : RVCities::cities()) EXPECT_EQ(c->cityDot, nullptr) << "no view made one";
    // The fixture's city 5 sits at (1024.5, 1124.25) on the table's grid.
    const auto five = RVCities::cityWithID(5);
    ASSERT_NE(five, nullptr);
    // The map's origin is at (1024, 1024) on the grid and y is turned over: 1024.5 - 1024 = 0.5
    // and 1024 - 1124.25 = -100.25.
    EXPECT_EQ(five->mapPosition, (Vector2{0.5f, -100.25f}));
    const auto one = RVCities::cityWithID(1);
    ASSERT_NE(one, nullptr);
    EXPECT_GT(RVUtils::cityDistance(*one, *five), 0);
}

TEST_F(ModelSignals, EveryCityReadAsksForItsMapNode) {
    // The fixture has already read the table once and cleared the log, so this second read alone
    // must announce each city, in table order.
    RVCities again;
    std::vector<std::string> made;
    for (const auto& c : RVCities::cities()) made.push_back("city " + std::to_string(c->cityID));
    EXPECT_EQ(log, made);
}

TEST_F(ModelSignals, AnAwardIsAnnouncedOnceBeforeItsRewards) {
    KWAchievement::Complete(RVAchievementType::StartingEvent, 100);
    // The number is the award type's integer value. The award comes first and the balances it pays
    // follow.
    EXPECT_EQ(log, (std::vector<std::string>{"award 18", "bux", "crates"}));
    log.clear();
    KWAchievement::Complete(RVAchievementType::StartingEvent, 100);
    // Progress of 50 does not complete an award, so it stays silent, just like repeating a
    // finished one.
    KWAchievement::Complete(RVAchievementType::TrainEmpire, 50);
    EXPECT_TRUE(log.empty()) << "done already, or not done";
}

TEST_F(ModelSignals, ALevelIsAnnouncedAfterItsRewards) {
    RVPlayer::setXp(RVPlayer::xpToLevel(RVPlayer::level() + 1));
    // Read after setXp, so this is already the new level. The signal for the experience itself
    // comes last, after rewards and level.
    const std::string next = "level " + std::to_string(RVPlayer::level());
    EXPECT_EQ(log, (std::vector<std::string>{"bux", "coins", "crates", next, "xp"}));
}

TEST_F(ModelSignals, BalancesSayWhetherTheyChanged) {
    RVPlayer::setCoins(RVPlayer::coins());
    RVPlayer::setCoins(RVPlayer::coins() + 1);
    RVPlayer::setBux(RVPlayer::bux());
    // Writing the field directly raises no signal; the reset that follows raises one of its own
    // instead of a balance change.
    RVPlayer::lfBux = 5;
    RVPlayer::ResetLostFound();
    EXPECT_EQ(log, (std::vector<std::string>{"coins (same)", "coins", "bux (same)", "lost-and-found reset"}));
    EXPECT_EQ(RVPlayer::lfBux, 0);
}

TEST_F(ModelSignals, ATipIsDueOnceUnlessForced) {
    RVTips::ShowTip(RVTip::Bank, false);
    RVTips::ShowTip(RVTip::Bank, false);
    RVTips::ShowTip(RVTip::Bank, true);
    // Three calls give two entries: the first showing and the forced one. The unforced repeat is
    // dropped.
    EXPECT_EQ(log, (std::vector<std::string>{"tip 5", "tip 5"}));
}

TEST_F(ModelSignals, SavingFollowsTheTutorialLinkAndNoLinkMeansNoTutorialField) {
    RVPlayer::saveGame();
    EXPECT_EQ(log, (std::vector<std::string>{"saved"}));
    ASSERT_TRUE(services.prefs.hasKey(RVPlayer::SaveKey));
    // Without a write link the save still holds the pair of [tut] marks, with nothing between
    // them.
    EXPECT_NE(services.prefs.getString(RVPlayer::SaveKey).find("[tut][tut]"), std::string::npos);

    // Removed so that a refused save can be told from the one stored just above.
    services.prefs.deleteKey(RVPlayer::SaveKey);
    log.clear();
    RVPlayer::tutorial.saveAllowed = [] { return false; };
    RVPlayer::saveGame();
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(services.prefs.hasKey(RVPlayer::SaveKey)) << "not before the tutorial allows it";

    // An empty saveAllowed counts as permission, as in the first save of this test.
    RVPlayer::tutorial.saveAllowed = nullptr;
    RVPlayer::tutorial.write = [] { return std::string("1,2"); };
    RVPlayer::saveGame();
    EXPECT_NE(services.prefs.getString(RVPlayer::SaveKey).find("[tut]1,2[tut]"), std::string::npos);
    // The link is class-level and the destructor does not clear it, so it is emptied here.
    RVPlayer::tutorial = {};
}

TEST_F(ModelSignals, AResetNobodyCarriesOutChangesNothing) {
    const int32_t coins = RVPlayer::coins();
    // Moves the coins away from their loaded value, so a reset that did happen would show.
    RVPlayer::setCoins(coins + 7);
    log.clear();
    player->HandleGameReset();
    EXPECT_EQ(RVPlayer::coins(), coins + 7);
    EXPECT_TRUE(log.empty());

    std::string asked;
    // The listener reports through done that it carried out the reload; only then does the reset
    // go on to save.
    const auto id = S::SignalReloadRequested.connect([&](const std::string& block, bool& done) {
        asked = block;
        done = true;
    });
    player->HandleGameReset();
    // The listener refers to a local variable, so it must be gone before the test returns.
    S::SignalReloadRequested.disconnect(id);
    // The fallback "?" keeps a missing text from matching an empty asked.
    EXPECT_EQ(asked, services.resources.text("Text/defblock").value_or("?"));
    EXPECT_EQ(log, (std::vector<std::string>{"saved"})) << "the new game is stored at once";
}
