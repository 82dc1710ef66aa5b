/*
 * Checks the awards list and the regional licence menu on a booted new game. The tests set coins,
 * licences and awards in class-level records, push a menu, tap its buttons, and then read labels,
 * sprites and the dialog in front. Dialogs queue up, so a test drains them before it looks for the
 * next one. A small signed-in game service stands in for the fixture's own where the list talks to
 * an online account.
 */
#include "BootedMenusWorld.h"
#include "core/KWAchievement.h"
#include "menus/RVAchievementsList.h"
#include "menus/RVBankMenu.h"
#include "menus/RVLicenseMenu.h"
#include "platform/StandIns.h"
#include "ui/RVList.h"
#include "ui/RVListItem.h"

namespace {
// A game-service player who is signed in, recording what the screen asks of it.
struct SignedInServices : platform::GameServices {
    // Award id and percent in the order received, so a test can count the calls as well as read
    // their values.
    std::vector<std::pair<std::string, double>> reports;
    int shown = 0;
    // Answers at once, within the call, so no frames are needed before the sign-in counts as done.
    void signIn(std::function<void(bool)> cb) override { cb(true); }
    bool isSignedIn() const override { return true; }
    std::string playerName() const override { return "p"; }
    void reportProgress(const std::string& id, double percent) override { reports.emplace_back(id, percent); }
    void showAchievements() override { ++shown; }
};
}  // namespace

class AwardsTest : public BootedMenusWorld {};

TEST_F(AwardsTest, TitleCountsEarnedAwardsAndRowsShowEveryAward) {
    // Starts from no awards, so the count in the title comes from the two completed here. Their
    // dialogs are drained before the list opens.
    KWAchievement::Adopt({});
    KWAchievement::Complete(RVAchievementType::FullyLicensed, 100);
    KWAchievement::Complete(RVAchievementType::SteamerSet, 100);
    drainDialogs();
    auto m = push<RVAchievementsList>();
    EXPECT_EQ(labels(*m).back(), "2 of 26 Awards");
    ASSERT_EQ(m->_list->itemCount(), 26);
    // any_cast throws unless the stored type matches exactly, so the row must hold an int32_t and
    // not another integer type. Award ids start at 1 while rows start at 0: row 0 carries award 1.
    EXPECT_EQ(std::any_cast<int32_t>(m->_list->itemAtIndex(0)->itemObj), 1);
    for (int i = 0; i < 26; ++i) {
        const RVListItem& row = *m->_list->itemAtIndex(i);
        const int award = i + 1;
        const auto* lbl = dynamic_cast<const platform::Label*>(row.children().at(1).get());
        ASSERT_NE(lbl, nullptr);
        EXPECT_EQ(lbl->text(), KWAchievement::DisplayTitle(award));
        // 17 is FullyLicensed and 21 is SteamerSet, the two completed above. An earned title is
        // drawn at full brightness, the others at half.
        const bool earned = award == 17 || award == 21;
        EXPECT_EQ(lbl->color().r, earned ? 1.0f : 0.5f) << award;
        EXPECT_EQ(row.children().size(), earned ? 3u : 2u) << award;  // background, title, trophy
    }
    EXPECT_EQ(m->_controllerBtn, nullptr);  // nobody signed in
    EXPECT_TRUE(services.gameServices.progressReports().empty());
}

TEST_F(AwardsTest, TapExplainsTheAward) {
    auto m = push<RVAchievementsList>();
    // Row 16 holds award 17, by the same shift of one.
    m->itemClicked(m->_list->itemAtIndex(16), {0, 0});
    step(3);
    EXPECT_EQ(dialogText(), "\n\n\n \"Fully Licensed\"\n\nObtain all 6 regional licenses.");
}

TEST_F(AwardsTest, SignedInPlayerGetsTheControllerAndProgressReports) {
    KWAchievement::Adopt({});
    KWAchievement::Complete(RVAchievementType::HybridSet, 100);
    drainDialogs();
    SignedInServices signedIn;
    // The service table keeps a plain pointer to this local object. It is set before the list is
    // pushed, as the list decides on its controller button when it opens.
    platform::services().gameServices = &signedIn;
    services.prefs.setInt("Google_Play", 1);
    auto m = push<RVAchievementsList>();
    ASSERT_NE(m->_controllerBtn, nullptr);
    m->_controllerBtn->simulateTap();
    EXPECT_EQ(signedIn.shown, 1);
    // Just the one completed award is reported, at 100 percent; awards without progress send
    // nothing.
    ASSERT_EQ(signedIn.reports.size(), 1u);
    EXPECT_EQ(signedIn.reports[0].second, 100.0);
    menus().dismissAllMenus();
    platform::services().gameServices = &services.gameServices;
}

class LicenceTest : public BootedMenusWorld {
protected:
    RVButton* region(RVLicenseMenu& m, int i) { return m.regionButtons.at(size_t(i)).get(); }
    // Buys a region through the real dialog: tap, a few frames for the question to come up, then
    // button 1 for yes. The reply is left in front for the caller to read or drain.
    void buy(RVLicenseMenu& m, int i) {
        region(m, i)->simulateTap();
        step(3);
        answer(1);
    }
};

TEST_F(LicenceTest, NewPlayerOwnsEuropeOnly) {
    auto m = push<RVLicenseMenu>();
    EXPECT_EQ(m->titleLbl->text(), "1 of 6 licenses");
    EXPECT_EQ(m->costLbl->text(), "50,000 coins per license");
    // Images in button order, which is also the index used by region(). Europe at index 1 is the
    // one without the locked suffix.
    const char* images[] = {"license_NorthAmerica_locked", "license_Europe",        "license_Asia_locked",
                            "license_SouthAmerica_locked", "license_Africa_locked", "license_Oceania_locked"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(region(*m, i)->sprite()->element()->name, images[i]);
    // Top row North America, Europe, Asia; the columns at -w/3, 0, w/3.
    EXPECT_LT(region(*m, 0)->x(), region(*m, 1)->x());
    EXPECT_FLOAT_EQ(region(*m, 1)->x(), 0);
    EXPECT_FLOAT_EQ(region(*m, 3)->x(), region(*m, 0)->x());
    // y points up, so the greater value is the upper row.
    EXPECT_GT(region(*m, 0)->y(), region(*m, 3)->y());

    region(*m, 1)->simulateTap();
    step(3);
    EXPECT_EQ(dialogText(), "You already own the license for Europe");
}

TEST_F(LicenceTest, TooFewCoinsOffersTheBank) {
    // 50,000 - 12,345 = 37,655, the shortfall quoted below. The question is asked even so; the
    // coins are checked after the yes.
    RVPlayer::setCoins(12345);
    auto m = push<RVLicenseMenu>();
    region(*m, 2)->simulateTap();
    step(3);
    EXPECT_EQ(dialogText(), "Purchase a license to operate railroads in Asia for 50,000 coins?");
    answer(1);
    EXPECT_EQ(dialogText(), "You need 37,655 more coins to buy this license.");
    answer(0);
    EXPECT_NE(dynamic_cast<RVBankMenu*>(RVMenuContainer::topMenu()), nullptr);
    EXPECT_EQ(RVPlayer::coins(), 12345);
    EXPECT_FALSE(RVPlayer::licences().has("Asia"));
}

TEST_F(LicenceTest, BuyingAllSixCompletesTheAwardOnce) {
    KWAchievement::Adopt({});
    RVPlayer::setCoins(50000);
    auto m = push<RVLicenseMenu>();
    buy(*m, 0);
    EXPECT_EQ(RVPlayer::coins(), 0);
    EXPECT_EQ(dialogText(), "Congratulations, you now have a license to operate railroads in North America!");
    drainDialogs();
    EXPECT_EQ(region(*m, 0)->sprite()->element()->name, "license_NorthAmerica");
    EXPECT_EQ(m->titleLbl->text(), "2 of 6 licenses");

    // Index 1 is left out because Europe is owned from the start. The coins are refilled each
    // time, since a purchase uses up the whole 50,000.
    for (int i : {2, 3, 4, 5}) {
        RVPlayer::setCoins(50000);
        buy(*m, i);
        // After the last purchase the dialogs stay queued, so the checks below see the award
        // complete before any of them is answered.
        if (i < 5) drainDialogs();
    }
    EXPECT_TRUE(KWAchievement::IsComplete(RVAchievementType::FullyLicensed));
    EXPECT_EQ(m->titleLbl->text(), "6 of 6 licenses");
    EXPECT_EQ(m->costLbl->text(), "50,000 coins per license");  // not refreshed while open
    drainDialogs();
    // Read after the award's dialogs are drained. If tapping an owned region completed the award
    // again and paid for it, the amount would differ below.
    const int bux = RVPlayer::bux();
    RVPlayer::setCoins(50000);
    region(*m, 5)->simulateTap();
    step(3);
    EXPECT_EQ(dialogText(), "You already own the license for Oceania");
    EXPECT_EQ(RVPlayer::bux(), bux);
    menus().dismissAllMenus();
    EXPECT_EQ(push<RVLicenseMenu>()->costLbl->text(),
              "Your railroads can operate world-wide, congratulations!");
}

TEST_F(LicenceTest, TwoQuestionsForOneRegionChargeOnce) {
    // Enough for two licences, so lack of coins cannot be what stops a second charge. One purchase
    // leaves 70,000; two would leave 20,000.
    RVPlayer::setCoins(120000);
    auto m = push<RVLicenseMenu>();
    region(*m, 4)->simulateTap();
    region(*m, 4)->simulateTap();
    step(3);
    answer(1);
    drainDialogs();
    EXPECT_EQ(RVPlayer::coins(), 70000);
}

TEST_F(LicenceTest, Screenshots) {
    RVPlayer::licences().set("Asia");
    push<RVLicenseMenu>();
    EXPECT_TRUE(saveShot("licences"));
    menus().dismissAllMenus();
    KWAchievement::Complete(RVAchievementType::ExpressSet, 100);
    // Clears the award's dialog so that it does not cover the list in the picture.
    drainDialogs();
    push<RVAchievementsList>();
    EXPECT_TRUE(saveShot("awards"));
}
