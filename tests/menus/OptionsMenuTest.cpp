/*
 * Exercises the options screen: the sound and ad switches, the cloud sync button, deleting the
 * game and the age agreement. Sync tests script a web reply, tap the sync button, answer its chain
 * of dialogs and then step frames until the result dialog comes up. What that button does depends
 * on the player id, the registered flag and the time of the last activation mail, which
 * giveIdentity() and mailSent() set after the boot. KWSync and the player are static state, so the
 * fixture sets up the sync service before a test and clears it afterwards.
 */
#include "MenusFromSaveWorld.h"
#include "menus/RVOptionsMenu.h"
#include "menus/RVSliceButton.h"
#include "services/KWSync.h"
#include "services/KWWebWait.h"

namespace {

// The prefix shared by the scripted replies and by requestsTo(), so both speak of the same service
// the constructor configures.
constexpr const char* kHost = "https://sync.test";
// One hour in clock ticks of 100 ns: 3600 seconds times 10,000,000.
constexpr int64_t kHour = 36'000'000'000LL;

class OptionsMenuTest : public MenusFromSaveWorld {
protected:
    // KWSync keeps its state in statics that outlive a test, so it is reset before the host is
    // set.
    OptionsMenuTest() {
        KWSync::Reset();
        KWSync::_host = kHost;
        KWSync::_ss = "service-salt";
    }
    ~OptionsMenuTest() override {
        KWSync::Reset();
        KWSync::_host.clear();
        KWSync::_ss.clear();
    }
    // The returned pointer does not own the menu. Once the menus are dismissed a test has to open
    // a new one and use that pointer.
    RVOptionsMenu* openOptions() { return open(std::make_shared<RVOptionsMenu>()); }
    // Called after boot(), so that these values are the ones in force when the menu opens. The id
    // p42 turns up again in request URLs and in the details dialog.
    void giveIdentity(bool registered = false) {
        RVPlayer::setPlayerID(std::string("p42"));
        RVPlayer::setPlayerSalt(std::string("ps9"));
        RVPlayer::playerRegistered = registered;
    }
    // Writes the time in the form the game stores it, decimal ticks as a string. A negative age
    // puts the mail in the future.
    void mailSent(int64_t agoTicks) {
        services.prefs.setString("act_email_sent", std::to_string(utcNow() - agoTicks));
    }
    // Types into the entry dialog showing and answers "continue".
    void enter(const std::string& typed) {
        // Without an entry dialog the helper stops here instead of typing into nothing. The frames
        // after typing let the text reach the field before the button reads it.
        ASSERT_NE(dialog(), nullptr);
        ASSERT_TRUE(dialog()->hasTextField());
        host->type(typed);
        host->step(2);
        answer(1);
    }
    static std::string syncText(RVOptionsMenu& m) { return m._syncBtn->label()->text(); }
    // The requests made to a path of the sync service.
    std::vector<platform::WebRequestPtr> requestsTo(const std::string& path) const {
        std::vector<platform::WebRequestPtr> out;
        // Matches from the start of the URL, so a path also finds requests with more behind it,
        // such as /verify_device/ for /verify_device/vk/p42/12ab. Requests that got no answer
        // count too.
        for (const auto& r : services.web.requests())
            if (r->url.find(std::string(kHost) + path) == 0) out.push_back(r);
        return out;
    }
};

TEST_F(OptionsMenuTest, SwitchesFlipAndStoreTheirSettings) {
    boot(block(5));
    RVOptionsMenu* m = openOptions();
    EXPECT_EQ(m->_musicBtn->label()->text(), KWSoundManager::isMusicMuted() ? "off" : "on");
    screenshot("options");

    // The expectations are worked out from the starting setting, so the test holds whether music
    // begins on or off. Starting unmuted, the first tap must store 1, show "off" and use the
    // traininfo sprite; the second tap undoes it.
    const bool music = KWSoundManager::isMusicMuted();
    tap(*m->_musicBtn);
    EXPECT_EQ(KWSoundManager::isMusicMuted(), !music);
    EXPECT_EQ(services.prefs.getInt("KWSoundManager_IsMusicMuted"), music ? 0 : 1);
    EXPECT_EQ(m->_musicBtn->label()->text(), music ? "on" : "off");
    EXPECT_EQ(m->_musicBtn->sprite()->element()->name,
              music ? "station_focus_jobs_button" : "station_focus_traininfo_button");
    // Playback is checked only when music was on at the start: the first tap then stops it and the
    // second starts it again.
    if (!music) {
        EXPECT_FALSE(services.audio.isMusicPlaying());
    }
    tap(*m->_musicBtn);
    EXPECT_EQ(KWSoundManager::isMusicMuted(), music);
    if (!music) {
        EXPECT_TRUE(services.audio.isMusicPlaying());
    }

    const bool sfx = KWSoundManager::isSFXMuted();
    tap(*m->_sfxBtn);
    EXPECT_EQ(KWSoundManager::isSFXMuted(), !sfx);
    EXPECT_EQ(services.prefs.getInt("KWSoundManager_IsSFXMuted"), sfx ? 0 : 1);

    // The ads begin enabled because boot() counts the agreement as answered.
    ASSERT_FALSE(KWAdManager::adsDisabled());
    tap(*m->_adBtn);
    EXPECT_TRUE(KWAdManager::adsDisabled());
    EXPECT_EQ(services.prefs.getInt(KWAdManager::DisabledKey), 1);
    EXPECT_EQ(m->_adBtn->label()->text(), "off");
}

TEST_F(OptionsMenuTest, SyncButtonFollowsTheMailAndTheRegistration) {
    boot(block(5));
    giveIdentity();
    struct Case {
        std::optional<int64_t> mailAgo;
        const char* label;
        const char* firstDialog;
    };
    // The cases sit on both sides of the 24 hour limit: at 23 hours the mail is recent and a code
    // can be entered, at exactly 24 hours the offer starts over.
    const Case cases[] = {
        {std::nullopt, "Turn on cloud services",
         "Cloud services allows you to backup your game and play it across multiple devices."},
        {23 * kHour, "Tap to enter code",
         "Enter your email address first, or your recently sent activation code:"},
        {24 * kHour, "Turn on cloud services",
         "Cloud services allows you to backup your game and play it across multiple devices."},
        // A clock set back before the mail still counts it as recent.
        {-kHour, "Tap to enter code",
         "Enter your email address first, or your recently sent activation code:"},
    };
    for (const Case& c : cases) {
        // Clears the time left by the previous case, which the case without a mail depends on.
        services.prefs.deleteKey("act_email_sent");
        if (c.mailAgo) mailSent(*c.mailAgo);
        RVOptionsMenu* m = openOptions();
        EXPECT_EQ(syncText(*m), c.label);
        tap(*m->_syncBtn);
        EXPECT_EQ(dialogText(), c.firstDialog);
        // Declines the dialog, clears whatever follows it and closes the menu, so the next case
        // starts from a newly opened screen.
        answer(0);
        drainDialogs();
        game->gameHud->closeButton(nullptr);
        host->step(1);
    }
    // Registration outranks the mail: no mail time is deleted before this, yet the label speaks of
    // the enabled service.
    RVPlayer::playerRegistered = true;
    EXPECT_EQ(syncText(*openOptions()), "Cloud services Enabled");
}

TEST_F(OptionsMenuTest, WithoutAPlayerIdSyncIsUnavailable) {
    boot(block(5));
    // Taken away after the boot, since sync cannot identify the device without an id.
    RVPlayer::setPlayerID(std::nullopt);
    RVOptionsMenu* m = openOptions();
    tap(*m->_syncBtn);
    EXPECT_EQ(dialogText(), "Cloud Sync is not available at this time");
}

TEST_F(OptionsMenuTest, AnEmailEntrySendsTheMailAndRemembersWhen) {
    boot(block(5));
    giveIdentity();
    // The reply has to be in place before the request goes out. Its "NewDevice" here, like "ok" in
    // later tests, leads to the mail-sent message.
    services.web.reply(std::string(kHost) + "/register_email/", 200, R"({"success":"NewDevice"})");
    RVOptionsMenu* m = openOptions();
    tap(*m->_syncBtn);
    answer(1);  // Enable
    EXPECT_EQ(dialogText(), "You must be 16 years of age or older to use cloud services.");
    answer(1);  // I am 16+
    enter("  Ann@Example.com ");
    ASSERT_TRUE(
        host->stepUntil([] { return dialogText().find("activation email") != std::string::npos; }, 120));
    EXPECT_EQ(dialogText(),
              "An activation email has been sent! Please check your email for further instructions.");
    ASSERT_EQ(requestsTo("/register_email/").size(), 1u);
    // The list returned is a temporary, but the web service keeps the request itself, so the
    // reference to its fields stays good.
    const auto& fields = requestsTo("/register_email/")[0]->fields;
    ASSERT_FALSE(fields.empty());
    EXPECT_EQ(fields[0].second, "ann@example.com");
    EXPECT_EQ(syncText(*m), "Tap to enter code");
    // The clock may advance while frames pass, so the stored time is checked against a range: not
    // in the future and less than a minute old (36,000,000,000 / 60 ticks).
    const auto sent = std::stoll(services.prefs.getString("act_email_sent"));
    EXPECT_LE(sent, utcNow());
    EXPECT_GT(sent, utcNow() - 36'000'000'000LL / 60);
    EXPECT_TRUE(RVOptionsMenu::recentEmail());
}

TEST_F(OptionsMenuTest, ACodeForThisDeviceCompletesRegistration) {
    boot(block(5));
    giveIdentity();
    // With a recent mail the button goes straight to code entry, so neither the Enable nor the age
    // question is answered here.
    mailSent(kHour);
    services.web.reply(std::string(kHost) + "/verify_device/", 200,
                       R"({"success":"Verified","player_email":"a@b.c"})");
    RVOptionsMenu* m = openOptions();
    tap(*m->_syncBtn);
    enter(" 12ab ");
    ASSERT_TRUE(host->stepUntil([] { return dialogText().find("Registration Complete") == 0; }, 120));
    ASSERT_EQ(requestsTo("/verify_device/").size(), 1u);
    // The code goes into the URL after the player id and without its blanks: " 12ab " becomes
    // 12ab.
    EXPECT_EQ(requestsTo("/verify_device/")[0]->url, std::string(kHost) + "/verify_device/vk/p42/12ab");
    EXPECT_EQ(syncText(*m), "Cloud services Enabled");
    // Closing the completion message also dismisses the options menu and the HUD's close button.
    answer(0);
    EXPECT_EQ(menuCount(), 0u);
    EXPECT_FALSE(game->gameHud->isShowingClose());
}

TEST_F(OptionsMenuTest, ACodeOfAnotherAccountAsksBeforeSwitching) {
    boot(block(5));
    giveIdentity();
    // Calls the handler directly with no menu open, as it is static and raises its dialog by
    // itself.
    RVOptionsMenu::StaticHandleCodeResponse(true, std::string("p77"), std::string("s77"),
                                            std::string("x@y.z"));
    host->step(2);
    EXPECT_EQ(
        dialogText(),
        "This email address has been used to activate a previous device. Would you like to enable sync and load "
        "your cloud save onto this device?");
    EXPECT_EQ(dialogButtons(), (std::vector<std::string>{"Cancel", "Sync"}));
    // The other account's id is only parked here. The player keeps p42 while the question is open.
    EXPECT_EQ(RVOptionsMenu::_tmpPlayer, "p77");
    // Opened beneath the question, so that Cancel has a menu to dismiss.
    openOptions();
    answer(0);
    EXPECT_EQ(menuCount(), 0u);
    EXPECT_EQ(RVPlayer::playerID(), "p42");

    // A failed check shows the error text and needs no account data.
    RVOptionsMenu::StaticHandleCodeResponse(false, std::nullopt, std::nullopt, std::nullopt);
    host->step(2);
    EXPECT_EQ(dialogText(), "Activation error. Emailed codes are single-use and are valid for 24 hrs.");
}

TEST_F(OptionsMenuTest, CancelOnAnotherAccountsCodeLeavesTheDeviceAsItWas) {
    boot(block(5));
    giveIdentity();
    mailSent(kHour);
    services.web.reply(
        std::string(kHost) + "/verify_device/", 200,
        R"({"success":"NewDevice","player_id":"p77","player_ss":"s77","player_email":"x@y.z"})");
    // Same question as in the direct call, but reached through a typed code and the service's
    // reply, whose player id p77 differs from this device's p42.
    RVOptionsMenu* m = openOptions();
    tap(*m->_syncBtn);
    enter("12ab");
    ASSERT_TRUE(
        host->stepUntil([] { return dialogText().find("previous device") != std::string::npos; }, 120));
    answer(0);  // Cancel
    EXPECT_EQ(menuCount(), 0u);
    // The reply carried an email address and a new id. Cancel must leave none of it on the player.
    EXPECT_FALSE(RVPlayer::playerRegistered);
    EXPECT_FALSE(RVPlayer::playerEmail());
    EXPECT_EQ(RVPlayer::playerID(), "p42");

    // A later registration is taken, not refused as if the device were registered.
    services.web.reply(std::string(kHost) + "/register_email/", 200, R"({"success":"ok"})");
    // Without this the mail of an hour ago would send the button to code entry instead of the
    // Enable question.
    services.prefs.deleteKey("act_email_sent");
    // Cancel dismissed the earlier menu, so the old pointer must not be used again.
    m = openOptions();
    tap(*m->_syncBtn);
    answer(1);  // Enable
    answer(1);  // I am 16+
    enter("ann@example.com");
    ASSERT_TRUE(
        host->stepUntil([] { return dialogText().find("activation email") != std::string::npos; }, 120));
    EXPECT_EQ(requestsTo("/register_email/").size(), 1u);
}

TEST_F(OptionsMenuTest, ARegisteredPlayerSeesTheDetailsFetchedOnce) {
    boot(block(5));
    giveIdentity(true);
    RVPlayer::setPlayerEmail(std::string("a@b.c"));
    // A server error, so the first attempt ends in the error message and leaves no details to
    // show.
    services.web.reply(std::string(kHost) + "/player_details/", 500, "");
    RVOptionsMenu* m = openOptions();
    tap(*m->_syncBtn);
    EXPECT_EQ(dialogText(), "Loading");
    // The loading dialog has no buttons, so the player cannot dismiss it and the game has to take
    // it down.
    EXPECT_TRUE(dialogButtons().empty());
    ASSERT_TRUE(host->stepUntil([] { return dialogText() != "Loading"; }, 120));
    host->step(20);
    EXPECT_EQ(dialogText(), "There was an error updating your sync profile.");
    answer(0);
    // Plays the part of a successful update without another request.
    m->HandleUpdatePlayer(true);
    host->step(2);
    EXPECT_EQ(dialogText(), "Sync ID: p42\n\nEmail: a@b.c\n\nRegistered: yes");
    answer(0);
    // After a success the next tap shows the details at once, so the number of requests must not
    // grow.
    const size_t asked = requestsTo("/player_details/").size();
    tap(*m->_syncBtn);
    EXPECT_EQ(dialogText(), "Sync ID: p42\n\nEmail: a@b.c\n\nRegistered: yes");
    EXPECT_EQ(requestsTo("/player_details/").size(), asked);
}

TEST_F(OptionsMenuTest, DeleteGameAsksTwiceThenStartsOver) {
    boot(block(5));
    RVPlayer::isVip = true;
    // A balance a new game would not start with, so it shows whether the reset took place.
    RVPlayer::setCoins(123456);
    RVOptionsMenu* m = openOptions();
    tap(*m->_deleteBtn);
    EXPECT_EQ(dialogText().find("Are you positive you want to delete your game?"), 0u);
    EXPECT_EQ(dialogButtons(), (std::vector<std::string>{"Cancel", "Delete"}));
    answer(0);
    EXPECT_EQ(dialog(), nullptr);
    tap(*m->_deleteBtn);
    answer(1);
    EXPECT_EQ(dialogText(), "Seriously? You want to start the whole game over?");
    EXPECT_EQ(dialogButtons(), (std::vector<std::string>{"Cancel", "Reset"}));
    // Cancel at the second question must keep the game as well. Only Delete followed by Reset
    // wipes it.
    answer(0);
    EXPECT_EQ(RVPlayer::coins(), 123456);
    tap(*m->_deleteBtn);
    answer(1);
    answer(1);
    EXPECT_NE(RVPlayer::coins(), 123456);
    EXPECT_EQ(menuCount(), 0u);
    // The VIP status survives the reset, while the coins do not.
    EXPECT_TRUE(RVPlayer::isVip);
}

TEST_F(OptionsMenuTest, TheFirstRunAgreementNamesTheConsentAgeAndStartsAds) {
    struct Case {
        const char* region;
        const char* age;
    };
    // The text is put together at each call from the device's current region, so changing the
    // region is enough to change the age.
    for (const Case c : {Case{"DE", "16"}, Case{"FR", "15"}, Case{"ES", "14"}, Case{"US", "13"}}) {
        services.device.regionCode = c.region;
        EXPECT_EQ(RVOptionsMenu::AD_AGREEMENT(),
                  std::string("By using this app you agree you are ") + c.age +
                      " or older and agree to the privacy policy linked on this app's "
                      "product page.");
    }
    services.device.regionCode = "US";
    boot(block(5), false);
    ASSERT_EQ(dialogText(), "");  // the boot's own prompt was answered while draining
    // Makes the agreement count as not yet offered, which brings the prompt back.
    services.prefs.deleteKey(KWAdManager::OfferedKey);
    RVOptionsMenu::CheckAgePrompt();
    RVOptionsMenu::CheckAgePrompt();
    host->step(2);
    EXPECT_EQ(dialogText(), RVOptionsMenu::AD_AGREEMENT());
    EXPECT_EQ(dialogButtons(), std::vector<std::string>{"Continue"});
    // Two calls before an answer queue two dialogs: one is showing and one waits.
    EXPECT_EQ(RVDialogQueue::waitingCount(), 1u);  // each call its own copy
    answer(0);
    EXPECT_TRUE(KWAdManager::adsOffered());
    EXPECT_FALSE(KWAdManager::adsDisabled());
    EXPECT_TRUE(services.ads.isStarted());
    EXPECT_TRUE(services.attribution.isStarted());
    // Once answered it never asks again.
    answer(0);
    RVOptionsMenu::CheckAgePrompt();
    host->step(2);
    EXPECT_EQ(dialog(), nullptr);
}

// Shorter time limits, so that a whole game need not run 15 seconds of frames.
struct QuickLimit {
    // Member initializers run before the constructor body, so the old limit is saved before it is
    // replaced. The destructor puts it back even when an ASSERT ends the test early.
    double old = KWWebWait::TimeLimit;
    QuickLimit() { KWWebWait::TimeLimit = 2; }
    ~QuickLimit() { KWWebWait::TimeLimit = old; }
};

TEST_F(OptionsMenuTest, AServiceThatNeverAnswersStillLetsTheLoadingDialogGo) {
    // Lives to the end of the test, so the short limit covers every request made in it.
    QuickLimit quick;
    boot(block(5));
    giveIdentity(true);
    // No scripted reply: the details request is never answered.
    RVOptionsMenu* m = openOptions();
    tap(*m->_syncBtn);
    EXPECT_EQ(dialogText(), "Loading");
    // The limit is 2 seconds and the wait allows 4 * 60 frames, which at 60 frames a second is
    // twice as long.
    ASSERT_TRUE(host->stepUntil([] { return dialogText() != "Loading"; }, 4 * 60));
    EXPECT_EQ(dialogText(), "There was an error updating your sync profile.");
    answer(0);
    // Sync is usable again: the next tap asks anew.
    const size_t asked = requestsTo("/player_details/").size();
    tap(*m->_syncBtn);
    EXPECT_EQ(dialogText(), "Loading");
    // A timed-out request must neither block the next one nor pass for fetched details, so exactly
    // one more is sent.
    EXPECT_EQ(requestsTo("/player_details/").size(), asked + 1);
}

// When the service stays silent the game cannot know whether the mail went out, so the player gets
// a text of its own for that and not a plain failure.
TEST_F(OptionsMenuTest, ARegistrationGivenUpHereIsAnUnknownResultAndCanBeTriedAgain) {
    QuickLimit quick;
    boot(block(5));
    giveIdentity();
    RVOptionsMenu* m = openOptions();
    tap(*m->_syncBtn);
    answer(1);  // Enable
    answer(1);  // I am 16+
    enter("ann@example.com");
    EXPECT_EQ(dialogText(), "Loading");
    ASSERT_TRUE(host->stepUntil([] { return dialogText() != "Loading"; }, 4 * 60));
    EXPECT_EQ(dialogText(), RVOptionsMenu::EmailUnknownText);
    answer(0);
    // An unknown result stores no mail time, so the button still offers to turn the service on.
    EXPECT_EQ(syncText(*m), "Turn on cloud services");
    services.web.reply(std::string(kHost) + "/register_email/", 200, R"({"success":"ok"})");
    tap(*m->_syncBtn);
    answer(1);
    answer(1);
    enter("ann@example.com");
    ASSERT_TRUE(
        host->stepUntil([] { return dialogText().find("activation email") != std::string::npos; }, 120));
    // The abandoned request and the repeated one.
    EXPECT_EQ(requestsTo("/register_email/").size(), 2u);
}

}  // namespace
