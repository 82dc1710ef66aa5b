/*
 * Drives the reward screen through its two sources of goods: a free gift that comes back on a
 * timer, and a ladder of four tiers that are claimed by watching videos. The progress lives in
 * class-level fields of RVPlayer (cycle, tier index and the two due times), so the tests set those
 * directly and then build or refresh a screen to see how it reads them. A claim raises the index
 * and pays at once, and a notice follows, which is why balances are often checked both before and
 * after the notice is answered. Tests that tap open the screen in a booted game, while others call
 * the methods of a bare RVProgGifts.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "MenusFromSaveWorld.h"
#include "core/model/RVCrates.h"
#include "menus/RVOptionsMenu.h"
#include "menus/RVProgGifts.h"
#include "platform/scene/Sprite.h"
#include "services/KWAdManager.h"
#include "ui/RVLabel.h"

namespace {

using Kind = RVProgGifts::ProgRewType;
// Times are counted in ticks of 100 ns, so ten million make a second and kHour is 36,000,000,000.
// The 64-bit type matters, as an hour is already too big for 32 bits.
constexpr int64_t kSecond = 10'000'000;
constexpr int64_t kHour = 3600 * kSecond;

class RewardScreenTest : public MenusFromSaveWorld {
protected:
    RVProgGifts* openScreen() { return open(std::make_shared<RVProgGifts>()); }
    // Matches any part of the recorded effect's name, so a test can give a short word such as
    // "coins" without its folder or ending.
    bool played(const std::string& sound) const {
        const auto e = services.audio.effects();
        return std::any_of(e.begin(), e.end(),
                           [&](const std::string& p) { return p.find(sound) != std::string::npos; });
    }
    // The text label of a tier's content.
    static platform::Label* tierText(RVProgGifts& s, int t) {
        // Takes the first label in child order. A label left behind by an earlier refresh would be
        // found before the new one, so the text checks also notice contents that were not cleared.
        for (const auto& c : s.rewConts[t]->children())
            if (auto* l = dynamic_cast<platform::Label*>(c.get())) return l;
        return nullptr;
    }
    // Counts exact element names only, so "crate" would not count a "jobcar_crate". Sprites
    // without an element are passed over rather than dereferenced.
    static int spritesIn(RVProgGifts& s, int t, const std::string& element) {
        int n = 0;
        for (const auto& c : s.rewConts[t]->children())
            if (auto* sp = dynamic_cast<platform::Sprite*>(c.get());
                sp && sp->element() && sp->element()->name == element)
                ++n;
        return n;
    }
    // Plays the claimable tier's video through the ads stand-in until its reward has been granted.
    void watchVideo(RVProgGifts& s) {
        // A tap before a video is available would only bring up the "Unable to load" notice, so
        // the wait comes first. A failed ASSERT here leaves this helper but not the test that
        // called it.
        ASSERT_TRUE(host->stepUntil([] { return KWAdManager::_videoAdAvail; }, 600));
        // Kept before the tap because the grant raises the index: it names the button to press,
        // and before + 1 is the sign that the reward was counted.
        const int64_t before = RVPlayer::curProgRewIndex;
        tap(*s.progBtns[size_t(before)]);
        ASSERT_TRUE(host->stepUntil([&] { return RVPlayer::curProgRewIndex == before + 1; }, 600));
        // The index moves before the notice is up, so some more frames pass to let callers read
        // the dialog.
        host->step(30);
    }
};

TEST_F(RewardScreenTest, AFreshPlayerCanClaimTheGiftAndTheFirstTier) {
    boot(block(5));
    RVProgGifts* s = openScreen();
    EXPECT_TRUE(s->freeGiftBtn->enabled);
    EXPECT_EQ(s->freeGiftBtn->label()->text(), "claim");
    EXPECT_EQ(s->freeGiftBtn->sprite()->element()->name, "station_focus_jobs_button");
    // No countdown is shown, since the six-hour clock starts only with the first claimed tier.
    EXPECT_EQ(s->timeLbl->text(), "");
    EXPECT_FALSE(s->vipOptOutLbl->visible());
    EXPECT_EQ(RVPlayer::curProgCycle, 0);
    EXPECT_TRUE(s->progBtns[0]->enabled);
    EXPECT_EQ(s->progBtns[0]->sprite()->element()->name, "station_focus_jobs_button");
    // Later tiers are visible but locked: disabled and tinted to half brightness until the tier
    // below them is claimed.
    for (int t = 1; t < 4; ++t) {
        EXPECT_TRUE(s->progBtns[t]->visible());
        EXPECT_FALSE(s->progBtns[t]->enabled);
        EXPECT_EQ(s->progBtns[t]->sprite()->color(), (platform::Color{0.5f, 0.5f, 0.5f, 1}));
    }
    // Row 0: 5 bux, 1,000 coins, one crate and 25 bux on top.
    EXPECT_EQ(tierText(*s, 0)->text(), "5");
    EXPECT_EQ(tierText(*s, 1)->text(), "1,000");
    EXPECT_EQ(tierText(*s, 2)->text(), "1 crate");
    EXPECT_EQ(tierText(*s, 3)->text(), "25");
    EXPECT_EQ(tierText(*s, 3)->color(), (platform::Color{0, 1, 0, 1}));
    screenshot("reward_screen");
}

TEST_F(RewardScreenTest, OpeningStartsTheNextCycleOnlyAfterAClaimedCycleRanOut) {
    boot(block(5));
    struct Case {
        int64_t index;
        int64_t clock;  // nextProgCycleTime relative to now
        int64_t cycleAfter, indexAfter;
    };
    // From cycle 7, a new cycle needs both a claimed tier and a clock that has run out. Index 0
    // stays at 7 even 100 hours late; index 2 moves on to cycle 8, tier 0 when one tick late and
    // also at the exact tick, but keeps its place with a second left. Index 4, a finished ladder,
    // follows the same rule.
    for (const Case c : {Case{0, -100 * kHour, 7, 0}, Case{2, -1, 8, 0}, Case{2, 0, 8, 0},
                         Case{2, kSecond, 7, 2}, Case{4, -kSecond, 8, 0}}) {
        RVPlayer::curProgCycle = 7;
        RVPlayer::curProgRewIndex = c.index;
        RVPlayer::nextProgCycleTime = utcNow() + c.clock;
        // Building the screen is enough to run the cycle check; it is not opened as a menu here.
        RVProgGifts s;
        EXPECT_EQ(RVPlayer::curProgCycle, c.cycleAfter) << c.index << " " << c.clock;
        EXPECT_EQ(RVPlayer::curProgRewIndex, c.indexAfter) << c.index << " " << c.clock;
        // Starting a cycle resets the index but leaves the old due time alone. The next clock is
        // set by the claim of tier 0, not by opening the screen.
        EXPECT_EQ(RVPlayer::nextProgCycleTime, utcNow() + c.clock);
    }
}

TEST_F(RewardScreenTest, TheTableRepeatsEverySixtyCycles) {
    RVProgGifts s;
    struct Case {
        int cycle, tier;
        Kind kind;
        int amount;
    };
    // The last three cases wrap round: cycle 60 reads row 0 (25 bux on top) and cycle 61 reads row
    // 1 (a special crate on top, 500 coins at the bottom).
    const Case cases[] = {{0, 0, Kind::Bux, 5},
                          {0, 1, Kind::Coins, 1000},
                          {0, 2, Kind::Crate, 1},
                          {1, 0, Kind::Coins, 500},
                          {1, 1, Kind::Bux, 10},
                          {1, 2, Kind::Coins, 1500},
                          {0, 3, Kind::Bux, 25},
                          {1, 3, Kind::SpecialCrate, 1},
                          {4, 3, Kind::Refuel, 1},
                          {13, 3, Kind::JobValueBoost, 1},
                          {18, 3, Kind::Coins, 3000},
                          {34, 3, Kind::Bux, 50},
                          {59, 3, Kind::JobValueBoost, 1},
                          {60, 3, Kind::Bux, 25},
                          {61, 3, Kind::SpecialCrate, 1},
                          {61, 0, Kind::Coins, 500}};
    for (const Case& c : cases) {
        const auto r = s.RewardForCycleTier(c.cycle, c.tier);
        EXPECT_EQ(r.kind, c.kind) << c.cycle << "/" << c.tier;
        EXPECT_EQ(int(r.amount), c.amount) << c.cycle << "/" << c.tier;
    }
    // The wrap above depends on this row count, so adding or removing a row changes which reward
    // players get in later cycles.
    ASSERT_EQ(RVProgGifts::RewCycle.size(), 60u);
    for (const auto& row : RVProgGifts::RewCycle)
        for (const auto& r : row) EXPECT_GT(r.amount, 0);
}

TEST_F(RewardScreenTest, TierPicturesAndTexts) {
    boot(block(5));
    // Set before opening, because the screen fills its tiers from the current cycle as it is
    // built.
    RVPlayer::curProgCycle = 2;  // top tier: two crates
    RVProgGifts* s = openScreen();
    EXPECT_EQ(tierText(*s, 3)->text(), "2 crates\n+     20");
    EXPECT_EQ(spritesIn(*s, 3, "jobcar_crate"), 1);
    EXPECT_EQ(spritesIn(*s, 3, "bux"), 1);
    // The label is moved off centre to x = -14, that is -20 + 6.
    EXPECT_FLOAT_EQ(tierText(*s, 3)->x(), -160.f / 8 + 6);

    RVPlayer::curProgCycle = 13;  // a job-value boost: a stack of four coins
    // Changing the cycle does not redraw an open screen by itself; RefreshButtons rebuilds the
    // tier contents from the new row.
    s->RefreshButtons();
    EXPECT_EQ(tierText(*s, 3)->text(), "Max job\nvalues for 1h");
    EXPECT_FLOAT_EQ(tierText(*s, 3)->scale(), 0.75f);
    EXPECT_EQ(spritesIn(*s, 3, "coin"), 4);

    RVPlayer::curProgCycle = 4;
    s->RefreshButtons();
    EXPECT_EQ(tierText(*s, 3)->text(), "Refuel\nall trains");
    EXPECT_EQ(spritesIn(*s, 3, "fullfuel"), 1);
    RVPlayer::curProgCycle = 1;
    s->RefreshButtons();
    EXPECT_EQ(tierText(*s, 3)->text(), "special\ncrate");
    EXPECT_EQ(spritesIn(*s, 3, "event_crate"), 1);
    EXPECT_EQ(tierText(*s, 2)->text(), "1,500");
}

TEST_F(RewardScreenTest, FreeCoinsEveryThreeHours) {
    boot(block(5));
    const int coins = RVPlayer::coins();
    RVPlayer::nextFreeBuxTime = utcNow();  // due at exactly this tick
    RVProgGifts* s = openScreen();
    ASSERT_TRUE(s->freeGiftBtn->enabled);
    tap(*s->freeGiftBtn);
    EXPECT_EQ(dialogText(), "\n\nHere are 500 free coins! Available again in 3h!");
    EXPECT_EQ(dialogButtons(), std::vector<std::string>{"continue"});
    // The clock can run on a little between the claim and this line, so the due time is pinned to
    // a window: no more than three hours from now, and less than one second short of it.
    EXPECT_GT(RVPlayer::nextFreeBuxTime, utcNow() + 3 * kHour - kSecond);
    EXPECT_LE(RVPlayer::nextFreeBuxTime, utcNow() + 3 * kHour);
    EXPECT_EQ(RVPlayer::coins(), coins + 500);  // paid with the claim, before the notice is answered
    EXPECT_TRUE(played("coins"));
    answer(0);
    EXPECT_EQ(RVPlayer::coins(), coins + 500);
    EXPECT_FALSE(s->freeGiftBtn->enabled);
    // Remaining time is cut down to whole minutes, so a moment after the claim three hours already
    // read as "2h 59m".
    EXPECT_EQ(s->freeGiftBtn->label()->text(), "2h 59m");
    EXPECT_EQ(s->freeGiftBtn->sprite()->element()->name, "station_focus_traininfo_button");
    // A waiting gift ignores the button.
    s->HandleFreeGiftBtn(nullptr);
    // Gives a queued notice time to appear, so that finding no dialog means none was raised.
    host->step(2);
    EXPECT_EQ(dialog(), nullptr);
}

TEST_F(RewardScreenTest, AVipCollectsFiveBuxEveryFiveMinutes) {
    boot(block(5));
    RVPlayer::isVip = true;
    RVProgGifts* s = openScreen();
    EXPECT_TRUE(s->vipOptOutLbl->visible());
    const int bux = RVPlayer::bux();
    tap(*s->freeGiftBtn);
    EXPECT_EQ(dialogText(), "\n\nHere are 5 free bux! Available again in 5m!");
    EXPECT_EQ(RVPlayer::bux(), bux + 5);
    // The coin test answers with the first button and this one with the second; neither changes
    // what was already paid.
    answer(1);
    EXPECT_EQ(RVPlayer::bux(), bux + 5);
    EXPECT_EQ(s->freeGiftBtn->label()->text(), "4m");
    // Just under five minutes were left, so four minutes later less than one remains and the label
    // switches from "4m" to "< 1m".
    services.clock.advanceWallClock(4 * 60);
    host->step(1);
    EXPECT_EQ(s->freeGiftBtn->label()->text(), "< 1m");

    // The flag at the tap decides: a screen built for a VIP pays coins once the flag is gone.
    RVPlayer::nextFreeBuxTime = 0;
    RVPlayer::isVip = false;
    // Lets the screen notice that the gift is due again before the button is tapped.
    host->step(1);
    tap(*s->freeGiftBtn);
    EXPECT_EQ(dialogText(), "\n\nHere are 500 free coins! Available again in 3h!");
}

TEST_F(RewardScreenTest, VideosClimbTheLadderAndTheFirstStartsTheClock) {
    boot(block(5));
    // Both balances are read before any claim, so the later checks measure the whole climb: 5 bux
    // from tier 0 and 1,000 coins from tier 1.
    const int bux = RVPlayer::bux(), coins = RVPlayer::coins();
    RVProgGifts* s = openScreen();
    watchVideo(*s);
    EXPECT_EQ(dialogText(), "\n\nHere are 5 free bux! Thanks for your support!");
    const int64_t clock = RVPlayer::nextProgCycleTime;
    // The claim happened somewhere inside the stepping of watchVideo, so up to five minutes of
    // clock time are allowed for.
    EXPECT_GT(clock, utcNow() + 6 * kHour - 5 * 60 * kSecond);
    EXPECT_LE(clock, utcNow() + 6 * kHour);
    EXPECT_EQ(RVPlayer::bux(), bux + 5);  // the goods come with the counted tier, not with the answer
    answer(0);
    EXPECT_EQ(RVPlayer::bux(), bux + 5);
    EXPECT_EQ(s->timeLbl->text(), "RESETS IN 5H 59M");
    // A claimed tier loses its button and its contents fade to half, while the next tier unlocks.
    EXPECT_FALSE(s->progBtns[0]->visible());
    EXPECT_FLOAT_EQ(s->rewConts[0]->alpha(), 0.5f);
    EXPECT_TRUE(s->progBtns[1]->enabled);

    watchVideo(*s);
    EXPECT_EQ(dialogText(), "\n\nHere are 1,000 free coins! Thanks for your support!");
    answer(0);
    EXPECT_EQ(RVPlayer::coins(), coins + 1000);
    // The second claim must not push the reset back: the due time is still the one set by tier 0.
    EXPECT_EQ(RVPlayer::nextProgCycleTime, clock);
    EXPECT_EQ(RVPlayer::curProgRewIndex, 2);
    screenshot("reward_screen_claimed");
}

// Quick taps on a claim: the screen says the video plays and takes the taps that follow, so one video plays,
// nothing says it could not load, and the reward comes once.
TEST_F(RewardScreenTest, QuickTapsOnAClaimPlayOneVideo) {
    boot(block(5));
    const int bux = RVPlayer::bux();
    RVProgGifts* s = openScreen();
    ASSERT_TRUE(host->stepUntil([] { return KWAdManager::_videoAdAvail; }, 600));
    std::vector<std::string> shown;
    // Notes a dialog only when its text differs from the last one noted, so a dialog that stays up
    // for many frames gives one entry.
    auto look = [&] {
        if (dialog() && (shown.empty() || shown.back() != dialogText())) shown.push_back(dialogText());
    };
    for (int i = 0; i < 4; ++i) {
        tap(*s->progBtns[0]);
        look();
    }
    EXPECT_EQ(dialogText(), "Playing the video...");
    // Goes one frame at a time so that a dialog shown only briefly is still noted. The loop ends
    // when the tier is counted or after 600 frames.
    for (int i = 0; i < 600 && RVPlayer::curProgRewIndex == 0; ++i) {
        host->step(1);
        look();
    }
    host->step(30);
    look();
    // Comparing the whole list also proves what did not appear, such as a notice that no video
    // could be loaded.
    EXPECT_EQ(shown, (std::vector<std::string>{"Playing the video...",
                                               "\n\nHere are 5 free bux! Thanks for your support!"}));
    EXPECT_EQ(RVPlayer::bux(), bux + 5);
    EXPECT_EQ(RVPlayer::curProgRewIndex, 1);
}

TEST_F(RewardScreenTest, EveryKindOfGrant) {
    boot(block(5));
    RVProgGifts s;
    struct Case {
        int cycle, tier;
        std::string msg;
        std::function<void()> check;
    };
    // The baselines are taken once, before the loop, and the grants add up across the cases.
    const int bux = RVPlayer::bux(), coins = RVPlayer::coins();
    const int crates = RVCrates::crateCount(), specials = RVCrates::specialCrateCount();
    auto& trains = RVPlayer::trains();
    // Empty tanks make the refuel case visible; full ones would pass without any grant.
    for (auto& t : trains) t->fuel = 0;
    // Declared ahead of the table because the boost check captures it by reference and reads the
    // value the loop sets just before that grant.
    int64_t grantedAt = 0;
    // The order of the cases matters. The first adds one crate and the second two more, hence
    // crates + 3, while bux stand 20 and then 40 above the baseline.
    const Case cases[] = {
        {0, 2, "\n\n1 crate has been added to your inventory! Thanks for your support!",
         [&] {
             EXPECT_EQ(RVCrates::crateCount(), crates + 1);
             EXPECT_EQ(RVPlayer::bux(), bux + 20);
         }},
        {2, 3, "\n\n2 crates and 20 bux have been added to your inventory! Thanks for your support!",
         [&] {
             EXPECT_EQ(RVCrates::crateCount(), crates + 3);
             EXPECT_EQ(RVPlayer::bux(), bux + 40);
         }},
        {1, 3, "\n\n1 special crate has been added to your inventory! Thanks for your support!",
         [&] { EXPECT_EQ(RVCrates::specialCrateCount(), specials + 1); }},
        {18, 3, "\n\nHere are 3,000 free coins! Thanks for your support!",
         [&] { EXPECT_EQ(RVPlayer::coins(), coins + 3000); }},
        {13, 3, "\n\nAll new jobs will have max value for the next 1h! Thanks for your support!",
         [&] { EXPECT_EQ(RVPlayer::jobBoostEnd, grantedAt + kHour); }},
        {4, 3, "\n\nAll your trains have been refueled! Thanks for your support!",
         [&] {
             for (const auto& t : trains) EXPECT_EQ(t->fuel, t->engineInfo.fuelCapacity());
         }},
    };
    for (const Case& c : cases) {
        RVPlayer::curProgCycle = c.cycle;
        RVPlayer::curProgRewIndex = c.tier;
        // An easily recognised value: as none of these cases is tier 0, the grant has to leave it
        // as it is.
        RVPlayer::nextProgCycleTime = 123;
        grantedAt = utcNow();
        // Called directly, so no video is involved and each row can be granted without climbing to
        // it.
        s.GiveProgReward();
        c.check();  // granted with the confirmation; the notice only tells
        host->step(2);
        EXPECT_EQ(dialogText(), c.msg);
        EXPECT_EQ(RVPlayer::curProgRewIndex, c.tier + 1);
        EXPECT_EQ(RVPlayer::nextProgCycleTime, 123);  // only tier 0 starts the clock
        answer(0);
        c.check();  // answering adds nothing more
    }
    EXPECT_TRUE(played("confetti"));
    // A ladder already climbed has nothing more to give.
    RVPlayer::curProgRewIndex = 4;
    // Tiers run from 0 to 3, so index 4 is one past the top: no reward, no notice, and the index
    // stays put.
    s.GiveProgReward();
    host->step(2);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(RVPlayer::curProgRewIndex, 4);
}

TEST_F(RewardScreenTest, ClaimsWithoutVideos) {
    boot(block(5));
    RVProgGifts* s = openScreen();
    // Nothing to watch yet.
    KWAdManager::_videoAdAvail = false;
    // Calling the handler directly leaves no frame between clearing the flag and reading it, in
    // which a video could become available again.
    s->HandleProgBtn(s->progBtns[0].get());
    host->step(1);
    EXPECT_EQ(dialogText(), "Unable to load video offer. Please try again later!");
    answer(0);

    KWAdManager::setAdsDisabled(true);
    tap(*s->progBtns[0]);
    EXPECT_EQ(dialogText(), "You have video offers disabled. Would you like to enable them?");
    EXPECT_EQ(dialogButtons(), (std::vector<std::string>{"no", "yes"}));
    answer(0);
    EXPECT_TRUE(KWAdManager::adsDisabled());
    tap(*s->progBtns[0]);
    answer(1);
    EXPECT_FALSE(KWAdManager::adsDisabled());
    // Saying yes only switches the offers back on. It neither starts a video nor claims the tier,
    // so the index is still 0.
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(RVPlayer::curProgRewIndex, 0);

    // Never agreed to ads: "yes" asks the agreement first.
    services.prefs.deleteKey(KWAdManager::OfferedKey);
    KWAdManager::setAdsDisabled(true);
    tap(*s->progBtns[0]);
    answer(1);
    EXPECT_EQ(dialogText(), RVOptionsMenu::AD_AGREEMENT());
}

TEST_F(RewardScreenTest, AVipCanSkipTheScreenFromTheOptOutLine) {
    boot(block(5));
    RVPlayer::isVip = true;
    RVProgGifts* s = openScreen();
    // The text's own rectangle is used, as the tap area is the written line. Its centre is in
    // label coordinates and has to be converted for tapStage.
    const auto r = s->vipOptOutLbl->textRect();
    const auto centre = s->vipOptOutLbl->localToGlobal({r.x + r.width / 2, r.y + r.height / 2});
    host->tapStage(centre.x, centre.y + 30);  // beside the line
    host->step(3);
    EXPECT_FALSE(services.prefs.hasKey("progOptOut"));
    // The second round shows that the line still works after its notice was answered. The key is
    // deleted each time so that the next check sees a fresh write.
    for (int i = 0; i < 2; ++i) {
        host->tapStage(centre.x, centre.y);
        host->step(3);
        EXPECT_EQ(services.prefs.getInt("progOptOut"), 1);
        EXPECT_EQ(dialogText(), "Your free bux will be collected without showing this screen from now on.");
        answer(0);
        services.prefs.deleteKey("progOptOut");
    }
}

TEST_F(RewardScreenTest, ARewardAfterTheScreenClosedStillArrives) {
    boot(block(5));
    RVProgGifts* s = openScreen();
    ASSERT_TRUE(host->stepUntil([] { return KWAdManager::_videoAdAvail; }, 600));
    tap(*s->progBtns[0]);
    // The screen goes away while its video is still running. s is a bare pointer that does not
    // keep the screen alive, so nothing below reads through it.
    game->gameHud->closeButton(nullptr);
    host->step(2);
    EXPECT_EQ(menuCount(), 0u);
    // Read after the close, so the 5 bux checked at the end can only have been paid with the
    // screen gone.
    const int bux = RVPlayer::bux();
    ASSERT_TRUE(host->stepUntil([] { return RVPlayer::curProgRewIndex == 1; }, 600));
    host->step(30);
    EXPECT_EQ(dialogText(), "\n\nHere are 5 free bux! Thanks for your support!");
    EXPECT_EQ(RVPlayer::bux(), bux + 5);
}

// Closing the window with a reward notice still open pauses the game, which saves; the next start
// reads the goods and the spent tier back from that save.
TEST_F(RewardScreenTest, AGameClosedOverTheRewardNoticeKeepsTheReward) {
    boot(block(5));
    const int bux = RVPlayer::bux(), coins = RVPlayer::coins();
    RVProgGifts* s = openScreen();
    watchVideo(*s);                 // tier 0 of cycle 0: 5 bux
    s->HandleFreeGiftBtn(nullptr);  // 500 coins; its notice waits behind the first
    ASSERT_EQ(dialogText(), "\n\nHere are 5 free bux! Thanks for your support!");
    game->handlePause(true);

    // Copied out before the teardown, since the second boot has to start from exactly what the
    // pause stored.
    const std::string saved = services.prefs.getString("RVBLOCK");
    game.reset();
    host.reset();
    scene.reset();
    // Clears the class-level state as a new process would, so the values checked below can only
    // come from the save.
    resetGameState();
    boot(saved);
    EXPECT_EQ(RVPlayer::bux(), bux + 5);
    // The coins are in the save although their notice was never shown, as it was still waiting
    // behind the first.
    EXPECT_EQ(RVPlayer::coins(), coins + 500);
    EXPECT_EQ(RVPlayer::curProgRewIndex, 1);
    EXPECT_GT(RVPlayer::nextFreeBuxTime, utcNow());
}

}  // namespace
