/*
 * Exercises the root between start and exit: resuming, leaving, taking over a save from the
 * server, and handling links and grants. Apart from the link parser's table, the tests boot the
 * real game from a stored block, move the fake clock or write preferences, call a handler directly
 * and read back dialogs, preferences and pending notifications. The welcome-back tests share three
 * baselines in the preferences, "prevcoins", "prevbux" and "prevcrates", which a resume compares
 * with the current totals. Loops that boot once per case drop the game, then the host, then the
 * scene before the next boot.
 */
#include <algorithm>

#include "RootWorld.h"
#include "core/model/RVCities.h"
#include "core/model/RVCity.h"
#include "menus/RVBankMenu.h"
#include "menus/RVMainMenu.h"
#include "services/KWSync.h"
#include "services/URLScheme.h"
#include "ui/RVMenuContainer.h"
#include "ui/RVTutorialItem.h"
#include "views/RVHudPage.h"

using platform::DateTime;

namespace {
const std::string kHeader = "Welcome back! While you were gone your railroads earned:\n";
}

// The clock runs 5, 5.4, 6.4. The resume at 5.4 comes 0.4 s after the accepted one, so it changes
// neither lastReturn nor the baseline; the one at 6.4 still finds the 100 coins to announce. An
// ignored resume that moved the baseline would lose them silently.
TEST_F(RootWorld, SecondResumeWithinASecondIsIgnored) {
    boot(storedBlock());
    services.clock.advance(5);
    game->handlePause(false);
    EXPECT_FLOAT_EQ(game->lastReturn, 5.0f);
    services.clock.advance(0.4);
    RVPlayer::setCoins(RVPlayer::coins() + 100);  // would be welcomed back
    game->handleFocus(true);
    EXPECT_FLOAT_EQ(game->lastReturn, 5.0f);
    EXPECT_EQ(dialog(), nullptr);
    services.clock.advance(1);
    game->handleFocus(true);
    EXPECT_EQ(dialogText(), kHeader + "100 coins\n");
}

TEST_F(RootWorld, WelcomeBackTexts) {
    struct Case {
        int dc, db, dk;
        std::string expected;  // empty: no dialog
    };
    // In the third row 50 coins were gained, but bux fell by 100 and no dialog appears at all. A
    // currency with no gain gets no line, and from a thousand on the coins carry a comma.
    const Case cases[] = {
        {1234, 0, 0, kHeader + "1,234 coins\n"},
        {0, 0, 2, kHeader + "2 crates"},
        {50, -100, 0, ""},
        {10, 5, 1, kHeader + "10 coins\n5 bux\n1 crates"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        boot(storedBlock(false));
        settle();
        ASSERT_EQ(dialog(), nullptr);
        // The baselines are set backwards from the live totals, so that the resume sees exactly
        // the wanted difference: with dc = 1234 the stored value is coins() - 1234.
        services.prefs.setInt("prevcoins", RVPlayer::coins() - c.dc);
        services.prefs.setInt("prevbux", RVPlayer::bux() - c.db);
        services.prefs.setInt("prevcrates", RVCrates::totalCrateCount() - c.dk);
        services.clock.advance(2);
        game->returnGame();
        EXPECT_EQ(dialogText(), c.expected);
        // The resume moves the baseline up to the current total even when it shows no dialog, so
        // the same earnings are not reported again.
        EXPECT_EQ(services.prefs.getInt("prevcoins"), RVPlayer::coins());
        game.reset();
        host.reset();
        scene.reset();
        services.prefs.deleteKey("prevcoins");
        services.prefs.deleteKey("prevbux");
        services.prefs.deleteKey("prevcrates");
    }
}

TEST_F(RootWorld, NoWelcomeBackUnderABannerAndTheEarningsAreNotShownLater) {
    boot(storedBlock(false));
    services.prefs.setInt("prevcoins", RVPlayer::coins() - 500);
    RVTutorial::Show(std::make_shared<RVTutorialItem>(RVTutorialStep::Step16, platform::Rect{0, 0, 10, 10}));
    services.clock.advance(2);
    game->returnGame();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(services.prefs.getInt("prevcoins"), RVPlayer::coins());
}

TEST_F(RootWorld, ClockMovedBackRecalibratesTheTrains) {
    boot(storedBlock(false));
    services.clock.advance(2);
    game->leaveGame();
    for (auto& t : RVPlayer::trains()) t->fuel = 7;
    // An hour back and two seconds forward puts the clock 3,598 s before the moment leaveGame ran,
    // which is what the resume detects.
    services.clock.advanceWallClock(-3600);
    services.clock.advance(2);
    game->returnGame();
    EXPECT_EQ(dialogText(), "Space Time Distortion Detected! Re-calibrating trains...");
    for (auto& t : RVPlayer::trains()) {
        EXPECT_EQ(t->fuel, 0);
        EXPECT_EQ(t->lastArrive, DateTime::Now());
    }
}

TEST_F(RootWorld, NoRollbackCheckBeforeTheFirstLeave) {
    boot(storedBlock(false));
    services.clock.advanceWallClock(-86400);
    services.clock.advance(2);
    game->returnGame();
    EXPECT_EQ(dialog(), nullptr);
}

TEST_F(RootWorld, LeaveSchedulesTheArrivalNotifications) {
    struct Case {
        int underWay;
        bool notifsOn;
        bool vip;
        std::vector<std::string> bodies;
    };
    // Each row lists the notifications in the order pending() gives them: the first arrival, then
    // one for the last arrival when several trains travel, then the gift. Turning notifications
    // off removes the arrivals but keeps the gift, while VIP status removes the gift.
    const Case cases[] = {
        {0, true, false, {"Your FREE gift is ready!"}},
        {1, true, false, {"", "Your FREE gift is ready!"}},
        {3, true, false, {"", "All your trains have arrived!", "Your FREE gift is ready!"}},
        {3, false, false, {"Your FREE gift is ready!"}},
        {1, true, true, {""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.underWay << " under way, notifications " << c.notifsOn << " vip " << c.vip);
        boot(storedBlock(false));
        RVPlayer::isVip = c.vip;
        services.prefs.setInt("Android_Notifs", c.notifsOn ? 1 : 0);
        // Three trains: the two of a new game and a copy of the first.
        auto extra = std::make_shared<RVTrainInfo>(*train(1));
        extra->trainID = 4;
        extra->name = "Third";
        RVPlayer::trains().push_back(extra);
        std::vector<std::shared_ptr<RVTrainInfo>> sent;
        for (int i = 0; i < c.underWay; ++i) {
            auto& t = *RVPlayer::trains()[size_t(i)];
            sendOffAgain(t);
            // Train i left i seconds ago, so a train further down the list can arrive earlier and
            // list order cannot pass for arrival order. The stored end time is cleared so that
            // updateEndTime fills it in from the new start.
            t.trip->startTime = DateTime::Now().AddSeconds(-1.0 * i);
            t.trip->_endTime = {};
            t.trip->updateEndTime();
            sent.push_back(RVPlayer::trains()[size_t(i)]);
        }
        // The notifications follow the end times, not the list.
        std::stable_sort(sent.begin(), sent.end(), [](const auto& a, const auto& b) {
            return a->trip->endTime() < b->trip->endTime();
        });
        game->leaveGame();
        const auto pending = services.notifications.pending();
        ASSERT_EQ(pending.size(), c.bodies.size());
        if (c.underWay > 0 && c.notifsOn) {
            auto first = sent.front();
            const auto city = RVCities::cityWithID(first->trip->endCityID);
            ASSERT_NE(city, nullptr);
            std::string upper = first->name;
            for (char& ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
            EXPECT_EQ(pending[0].body, upper + " arrived in " + city->name);
            EXPECT_EQ(pending[0].action, "View Train");
            EXPECT_EQ(pending[0].fireUtcTicks, first->trip->endTime().ToUniversal().ticks);
            // With three trains the middle one gets no notification of its own: entry 0 belongs to
            // the earliest arrival and entry 1 to the latest.
            if (c.underWay >= 2) {
                EXPECT_EQ(pending[1].fireUtcTicks, sent.back()->trip->endTime().ToUniversal().ticks);
            }
        }
        for (size_t i = 0; i < pending.size(); ++i) {
            EXPECT_EQ(pending[i].title, "Railvane");
            // Arrival texts depend on the train and the city, so their table entries are left
            // blank and the text is checked above instead.
            if (!c.bodies[i].empty()) {
                EXPECT_EQ(pending[i].body, c.bodies[i]);
            }
        }
        game.reset();
        host.reset();
        scene.reset();
    }
}

TEST_F(RootWorld, RewardCycleNotificationOnlyBeforeItsTime) {
    boot(storedBlock(false));
    RVPlayer::nextProgCycleTime = DateTime::UtcNow().AddSeconds(600).ticks;
    game->leaveGame();
    auto pending = services.notifications.pending();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[1].body, "New FREE rewards are ready to be claimed!");
    EXPECT_EQ(pending[1].fireUtcTicks, RVPlayer::nextProgCycleTime);
}

// ---- server saves

class CloudSave : public RootWorld {
protected:
    std::string stored;
    void SetUp() override {
        stored = storedBlock(false);
        boot(stored);
        settle();
    }
    // Replaces the first experience field, both tags included. For "[x]10[x]" a is 0 and b is 5,
    // so 8 characters go. The block must contain the field: with no "[x]" in it, replace throws
    // std::out_of_range.
    static std::string withXp(std::string block, int64_t xp) {
        const auto a = block.find("[x]"), b = block.find("[x]", a + 3);
        block.replace(a, b + 3 - a, "[x]" + std::to_string(xp) + "[x]");
        return block;
    }
    // The player's coins are the first "c" field after the viewed train.
    static std::string withCoins(std::string block, int coins) {
        // The inner find starts one character past the opening "[curTrain]" and so lands on the
        // closing one; the search for "[c]" begins there and skips any such field earlier in the
        // block.
        const auto a = block.find("[c]", block.find("[curTrain]", block.find("[curTrain]") + 1));
        const auto b = block.find("[c]", a + 3);
        block.replace(a, b + 3 - a, "[c]" + std::to_string(coins) + "[c]");
        return block;
    }
};

TEST_F(CloudSave, AdoptedAtEqualOrHigherExperience) {
    const RVPlayer* before = game->playerData.get();
    game->HandleCloudChange(withCoins(stored, 777), 5);
    EXPECT_NE(game->playerData.get(), before);
    EXPECT_EQ(RVPlayer::coins(), 777);
    EXPECT_EQ(game->gameHud->coinsText, "777");
    EXPECT_EQ(KWSync::saveVersion(), 5);
    // Due at once, so the next frame runs a train tick on the new model's trains rather than
    // waiting for a time worked out from the old ones.
    EXPECT_EQ(game->_nextTrainUpdateTime, DateTime::Now());
    ASSERT_NE(game->_currentPage, nullptr);

    game->HandleCloudChange(withXp(withCoins(stored, 888), 2600), 6);
    EXPECT_EQ(RVPlayer::coins(), 888);
    EXPECT_EQ(KWSync::saveVersion(), 6);
}

TEST_F(CloudSave, LowerExperienceOrTheSameTextIsNotAdoptedButTheVersionIsHeld) {
    const RVPlayer* before = game->playerData.get();
    game->HandleCloudChange(withXp(withCoins(stored, 1), 10), 7);
    EXPECT_EQ(game->playerData.get(), before);
    // Holding the version marks this save as dealt with, although nothing was taken from it; the
    // identical text below is handled the same way.
    EXPECT_EQ(KWSync::saveVersion(), 7);
    game->HandleCloudChange(stored, 8);
    EXPECT_EQ(game->playerData.get(), before);
    EXPECT_EQ(KWSync::saveVersion(), 8);
}

TEST_F(CloudSave, EmptyOrUnreadableSavesChangeNothingAndStayUnheld) {
    KWSync::setSaveVersion(3);
    const RVPlayer* before = game->playerData.get();
    auto page = game->_currentPage;
    // Experience 9000 would win the comparison, so the only reason to turn this block down is that
    // its other fields cannot be read.
    const std::string broken = withXp("[x]1[x][l]nope[l][curTrain]1[curTrain]", 9000);
    for (const std::optional<std::string>& block :
         {std::optional<std::string>(), std::optional<std::string>(""),
          std::optional<std::string>("no fields"), std::optional<std::string>(broken)}) {
        game->HandleCloudChange(block, 9);
        EXPECT_EQ(game->playerData.get(), before);
        EXPECT_EQ(game->_currentPage, page) << "the screen was not torn down";
        EXPECT_EQ(KWSync::saveVersion(), 3) << "pulled again next time";
    }
    EXPECT_EQ(RVPlayer::coins(), before->_coins);
}

TEST_F(CloudSave, AboveExperience2500TheTutorialIsDone) {
    // The limit is exclusive: 2500 leaves the stored progress of steps 1 to 15 as it is, while
    // 2501 completes later steps too, here 16 and 42.
    game->HandleCloudChange(withXp(stored, 2500), 1);
    EXPECT_FALSE(RVTutorial::ItemComplete(RVTutorialStep::Step42));
    game->HandleCloudChange(withXp(stored, 2501), 2);
    EXPECT_TRUE(RVTutorial::ItemComplete(RVTutorialStep::Step42));
    EXPECT_TRUE(RVTutorial::ItemComplete(RVTutorialStep::Step16));
}

TEST_F(CloudSave, IgnoredWhenTheDeviceSyncsElsewhere) {
    services.prefs.setInt("iCloud_sync", 1);
    const RVPlayer* before = game->playerData.get();
    game->HandleCloudChange(withCoins(stored, 5), 4);
    EXPECT_EQ(game->playerData.get(), before);
    EXPECT_FALSE(services.prefs.hasKey(KWSync::versionKey()));
}

TEST_F(CloudSave, ReloadClosesWhatWouldActOnTheOldModel) {
    game->menuContainer->addMenu(std::make_shared<RVBankMenu>(), true);
    game->gameHud->mapButton(nullptr);
    RVTutorial::Show(std::make_shared<RVTutorialItem>(RVTutorialStep::Step16, platform::Rect{0, 0, 10, 10}));
    // Two questions with a connected handler surround a notice without one. An answer to either
    // question would act on the old model, so the reload must drop both without firing their
    // handlers; the notice survives.
    auto question = std::make_shared<RVDialog>("Sell it?", std::string("No,Yes"), false, RVDlgEffect::None);
    int answered = 0;
    question->SignalSelection.connect([&](RVDialog*) { ++answered; });
    RVDialogQueue::addDialog(question);
    RVDialogQueue::Dlg("just a notice");
    auto waiting = std::make_shared<RVDialog>("Buy it?", std::string("No,Yes"), false, RVDlgEffect::None);
    waiting->SignalSelection.connect([&](RVDialog*) { ++answered; });
    RVDialogQueue::addDialog(waiting);
    settle();

    game->HandleCloudChange(withCoins(stored, 123), 2);
    EXPECT_EQ(RVPlayer::coins(), 123);
    EXPECT_FALSE(game->isMapShowing());
    EXPECT_TRUE(RVMenuContainer::menus().empty());
    EXPECT_FALSE(game->gameHud->isShowingClose());
    EXPECT_EQ(RVTutorial::_currentTutorial, nullptr);
    EXPECT_TRUE(RVTutorial::ItemComplete(RVTutorialStep::Step15)) << "progress kept";
    settle();
    EXPECT_EQ(dialogText(), "just a notice");
    EXPECT_EQ(RVDialogQueue::waitingCount(), 0u);
    EXPECT_EQ(answered, 0);
}

TEST_F(CloudSave, BeforeTheGameStartsOnlyThePlayerIsReplaced) {
    RVGame::gameStarted = false;
    auto page = game->_currentPage;
    game->HandleCloudChange(withCoins(stored, 55), 3);
    EXPECT_EQ(RVPlayer::coins(), 55);
    EXPECT_EQ(game->_currentPage, page);
    // The flag is class-level and outlives this game object. The checks above are EXPECTs, which
    // carry on after a failure, so this line is reached either way.
    RVGame::gameStarted = true;
}

// ---- links and grants

TEST(RootDeepLinks, RegistrationCodes) {
    using V = std::vector<std::string>;
    // A code is the path segment after one reading "register" or "Register", and the host position
    // counts too. An empty or absent follower gives no code, "registered" is no match, and a link
    // with no "://" or with two of them gives nothing.
    const std::pair<std::string, V> cases[] = {
        {"railvane://register/AB12", V{"AB12"}},
        {"railvane://host/Register/XY9/", V{"XY9"}},
        {"railvane://a/register/one/register/two", V{"one", "two"}},
        {"railvane://register", V{}},
        {"railvane://register//", V{}},
        {"no scheme/register/AB12", V{}},
        {"a://b://register/c", V{}},
        {"railvane://registered/AB", V{}},
    };
    for (const auto& [url, codes] : cases) EXPECT_EQ(RVGame::RegistrationCodes(url), codes) << url;
}

TEST_F(RootWorld, StoredLinkIsTakenAtStartAndOnResume) {
    services.prefs.setString("URLScheme_url", "railvane://register/AB12");
    boot(storedBlock(false));
    settle();
    EXPECT_FALSE(services.prefs.hasKey("URLScheme_url"));
    // This build cannot send the code: the player hears that activation failed.
    EXPECT_EQ(dialogText(), "Activation error. Emailed codes are single-use and are valid for 24 hrs.");
    answer(0);
    services.prefs.setString("URLScheme_url", "railvane://x/register/CD34");
    services.clock.advance(3);
    game->handlePause(true);
    game->handlePause(false);
    EXPECT_FALSE(services.prefs.hasKey("URLScheme_url"));
    EXPECT_NE(dialog(), nullptr);
}

TEST_F(RootWorld, OneLinkSendsOneCodeAndAnOverlongLinkIsDropped) {
    boot(storedBlock(false));
    settle();
    ASSERT_EQ(dialog(), nullptr);
    std::string many = "railvane://x";
    // Each turn adds 16 characters, so the 1,900 kept below hold the 12 of the prefix and 118
    // whole codes. One dialog and none waiting show that just one of them was used.
    for (int i = 0; i < 7000; ++i) many += "/register/" + std::to_string(100000 + i);
    many.resize(1900);  // still a link the game reads
    URLScheme::onOpenUrl(many);
    settle();
    EXPECT_EQ(dialogText(), "Activation error. Emailed codes are single-use and are valid for 24 hrs.");
    EXPECT_EQ(RVDialogQueue::waitingCount(), 0u);
    answer(0);

    // Starts with a well-formed code, so only the length of 106,496 characters can be the reason
    // it is dropped. The key is removed all the same, or the next resume would meet the link
    // again.
    std::string huge = "railvane://register/AB12/";
    huge.resize(104 * 1024, 'x');
    services.prefs.setString("URLScheme_url", huge);
    services.clock.advance(3);
    game->handlePause(true);
    game->handlePause(false);
    settle();
    EXPECT_FALSE(services.prefs.hasKey("URLScheme_url"));
    EXPECT_EQ(dialog(), nullptr);
}

TEST_F(RootWorld, GetCoinsOpensTheBankOnlyForItsFirstButton) {
    boot(storedBlock(false));
    RVDialog dlg("You do not have enough coins to repair the train.", std::string("Get Coins,OK"), false,
                 RVDlgEffect::None);
    dlg.buttonIdx = 1;
    RVGame::getCoins(&dlg);
    EXPECT_TRUE(RVMenuContainer::menus().empty());
    dlg.buttonIdx = 0;
    RVGame::getCoins(&dlg);
    ASSERT_EQ(RVMenuContainer::menus().size(), 1u);
    EXPECT_TRUE(dynamic_cast<RVBankMenu*>(RVMenuContainer::topMenu()));
    EXPECT_TRUE(game->gameHud->isShowingClose());
}

TEST_F(RootWorld, UnlockLostFoundPaysAndEmpties) {
    boot(storedBlock(false));
    RVPlayer::lfBux = 0;
    // One entry per part, each naming an engine; the repeated 2 must add two parts to that engine.
    RVPlayer::lfParts = {1, 2, 2};
    const int bux = RVPlayer::bux();
    game->unlockLF();
    EXPECT_EQ(RVPlayer::bux(), bux);
    EXPECT_EQ(RVParts::partsForEngineID(1).count, 1);
    EXPECT_EQ(RVParts::partsForEngineID(2).count, 2);
    EXPECT_TRUE(RVPlayer::lfParts.empty());
    RVPlayer::lfBux = 40;
    game->unlockLF();
    EXPECT_EQ(RVPlayer::bux(), bux + 40);
    EXPECT_EQ(RVPlayer::lfBux, 0);
}
