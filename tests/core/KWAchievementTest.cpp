/*
 * Drives the award store through KWAchievement::Complete and checks what follows from it: the bux
 * and special crate paid, the dialog shown, the report to the game service and the text block the
 * records are saved in. The store is static and reached without an instance, so the absolute
 * figures below (a balance of 50, one award completed) hold only if the fixture starts each test
 * with no awards recorded. Awards are named by RVAchievementType or by plain number, and both lead
 * to the same records.
 */
#include <set>

#include "DialogCapture.h"
#include "TripWorld.h"
#include "core/EnumUtils.h"
#include "core/RVAchievementType.h"
#include "platform/StandIns.h"

namespace {
class KWAchievementTest : public TripWorld {};

// A game service whose player is signed in, recording what it is told.
class SignedInGameServices : public platform::GameServices {
public:
    // Calls back before returning, so a test sees the result of signing in without waiting.
    void signIn(std::function<void(bool)> callback) override { callback(true); }
    bool isSignedIn() const override { return true; }
    std::string playerName() const override { return "tester"; }
    // Keeps the calls in order and without merging, so a second report of one award would show up
    // as an extra entry.
    void reportProgress(const std::string& id, double percent) override { reports.emplace_back(id, percent); }
    void showAchievements() override {}
    std::vector<std::pair<std::string, double>> reports;
};
}  // namespace

TEST_F(KWAchievementTest, FirstCompletionPaysOnceAndRecords) {
    DialogCapture dialogs;
    const int bux = RVPlayer::bux(), specials = RVCrates::specialCrateCount();
    KWAchievement::Complete(RVAchievementType::SteelTitan, 100);
    EXPECT_TRUE(KWAchievement::IsComplete(RVAchievementType::SteelTitan));
    EXPECT_EQ(RVPlayer::bux(), bux + 20);
    EXPECT_EQ(RVStats::bux(), 20);
    EXPECT_EQ(RVCrates::specialCrateCount(), specials + 1);
    // The repeat must change nothing: the balance stays at +20, the count at 1, and the dialogs
    // drained below still number one.
    KWAchievement::Complete(RVAchievementType::SteelTitan, 100);
    EXPECT_EQ(RVPlayer::bux(), bux + 20);
    EXPECT_EQ(KWAchievement::NumCompleted(), 1);
    const auto seen = dialogs.drain();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(
        seen[0].msg,
        "\n\nCongratulations! You've earned the \"Steel Titan\" award and earned 20 bux and a special crate!");
    EXPECT_EQ(seen[0].buttons, (std::vector<std::string>{"continue"}));
    EXPECT_FALSE(seen[0].hasClose);
    EXPECT_EQ(seen[0].picture, "trophy");
    EXPECT_FLOAT_EQ(seen[0].pictureY, 43);
    // Without the "Google_Play" preference nothing is reported.
    EXPECT_TRUE(services.gameServices.progressReports().empty());
}

TEST_F(KWAchievementTest, ReportsOnlyWhenEnabledAndSignedIn) {
    SignedInGameServices signedIn;
    // This stores the address of a local object, so it must not stay in use after the test. The
    // signed-out step further down points it back at the fixture's own service.
    platform::services().gameServices = &signedIn;
    KWAchievement::Complete(RVAchievementType::MintuTycoon, 100);
    // Being signed in is not enough on its own; the preference is still unset here.
    EXPECT_TRUE(signedIn.reports.empty());
    services.prefs.setInt("Google_Play", 1);
    KWAchievement::Complete(RVAchievementType::HybridSet, 100);
    ASSERT_EQ(signedIn.reports.size(), 1u);
    // What is sent is the service's id for award 26, HybridSet, not the award number itself.
    EXPECT_EQ(signedIn.reports[0].first, *KWAchievement::playID(26));
    EXPECT_EQ(signedIn.reports[0].second, 100.0);
    // Signed out: granted all the same, not reported.
    platform::services().gameServices = &services.gameServices;
    KWAchievement::Complete(RVAchievementType::ZephyrSet, 100);
    EXPECT_TRUE(KWAchievement::IsComplete(RVAchievementType::ZephyrSet));
    EXPECT_TRUE(services.gameServices.progressReports().empty());
}

TEST_F(KWAchievementTest, PartialProgressIsRecordedButNotComplete) {
    KWAchievement::Complete(5, 40);
    EXPECT_FALSE(KWAchievement::IsComplete(5));
    EXPECT_EQ(KWAchievement::NumCompleted(), 0) << "progress at 40 % is no award earned";
    // 50 is the starting balance, so 40 % has paid nothing. The step to 100 below pays the usual
    // 20 and gives 70.
    EXPECT_EQ(RVPlayer::bux(), 50);
    KWAchievement::Complete(5, 100);
    EXPECT_TRUE(KWAchievement::IsComplete(5));
    EXPECT_EQ(KWAchievement::NumCompleted(), 1);  // overwritten in place
    EXPECT_EQ(KWAchievement::records().size(), 1u);
    EXPECT_EQ(RVPlayer::bux(), 70);
}

TEST_F(KWAchievementTest, BlockKeepsInsertionOrderAndIgnoresUnknownAwards) {
    KWAchievement::Complete(17, 100);
    KWAchievement::Complete(3, 40);
    // Each record is its percentage between two copies of its numbered tag. 17 comes before 3, so
    // the records are not sorted.
    EXPECT_EQ(KWAchievement::ToBlock(), "[awd17]100[awd17][awd3]40[awd3]");
    // Awards run from 1 to 26, so 27 and 0 are left out without failing the read. The records held
    // before, 17 and 3, are replaced and not merged.
    ASSERT_TRUE(KWAchievement::FromBlock("[awd27]100[awd27][awd5]40[awd5][awd0]100[awd0][awd26]100[awd26]"));
    EXPECT_EQ(KWAchievement::records(), (KWAchievement::Records{{5, 40}, {26, 100}}));
    EXPECT_FALSE(KWAchievement::IsComplete(5));
    EXPECT_TRUE(KWAchievement::IsComplete(26));
    // A percentage that is not a number fails the whole read, unlike an unknown award number.
    EXPECT_FALSE(KWAchievement::FromBlock("[awd4]done[awd4]"));
    EXPECT_EQ(KWAchievement::records().size(), 2u);  // a failed read changes nothing
    EXPECT_EQ(KWAchievement::NumCompleted(), 1) << "only awd26 is earned; awd5 stands at 40 %";
}

TEST_F(KWAchievementTest, TitlesAndDescriptions) {
    EXPECT_EQ(KWAchievement::NumAchievements(), 26);
    EXPECT_EQ(KWAchievement::DisplayTitle(7), "Operation North America");
    EXPECT_EQ(KWAchievement::DisplayDescription(7), "Service 15 in North America.");
    EXPECT_EQ(KWAchievement::DisplayTitle(17), "Fully Licensed");
    EXPECT_EQ(KWAchievement::DisplayDescription(17), "Obtain all 6 regional licenses.");
    EXPECT_EQ(KWAchievement::DisplayTitle(0), "");
    EXPECT_FALSE(KWAchievement::playID(0));
    EXPECT_FALSE(KWAchievement::playID(27));
    // Every award has a title, a description and its own service id.
    std::set<std::string> ids;
    for (int n = 1; n <= 26; ++n) {
        EXPECT_FALSE(KWAchievement::DisplayTitle(n).empty()) << n;
        EXPECT_FALSE(KWAchievement::DisplayDescription(n).empty()) << n;
        // playID is empty outside 1 to 26, so dereferencing it is valid only within this loop's
        // range. The set drops duplicates, and a shared id would leave fewer than 26.
        ids.insert(*KWAchievement::playID(n));
    }
    EXPECT_EQ(ids.size(), 26u);
    EXPECT_EQ(EnumUtils::stringValueOf(RVAchievementType::None), "");
    EXPECT_EQ(EnumUtils::stringValueOf(RVTip::None), "");
    // A value cast from 6 comes out as its digits, whereas None gives empty text.
    EXPECT_EQ(EnumUtils::stringValueOf(static_cast<RVTip>(6)), "6");
}
