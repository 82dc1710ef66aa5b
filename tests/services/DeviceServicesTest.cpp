/*
 * Drives the managers for video ads, notifications, links, sharing and sign-in against fake device
 * services, and checks both what reaches the fakes and what the player sees. Most tests store
 * preferences or set the platform first, because the managers read them at Init, and then step
 * frames where an answer comes later. The ad tests use either the fake that answers over several
 * frames or a scripted one whose listener the test calls directly. A test that swaps in its own
 * scripted ads puts the shared pointer back before it ends.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "../core/DialogCapture.h"
#include "ServicesWorld.h"
#include "platform/Image.h"
#include "platform/testing/ScriptedAds.h"
#include "services/KWNotificationManager.h"
#include "ui/KWSoundManager.h"

namespace {

using DeviceServices = ServicesWorld;

// ---- rewarded videos

TEST_F(DeviceServices, FirstLaunchDisablesOffersAndStartsNoSdk) {
    // Nothing is stored yet, so Init takes the first-launch path: it records the disabled flag but
    // leaves the offered key unwritten.
    KWAdManager::Init();
    EXPECT_TRUE(KWAdManager::adsDisabled());
    EXPECT_EQ(services.prefs.getInt("KWAdManager_AdsDisabled"), 1);
    EXPECT_FALSE(services.prefs.hasKey("KWAdManager_AdsOffered"));
    EXPECT_FALSE(services.ads.isStarted());
    // The request is refused with a dialog, and the callback fails the test if it ever runs.
    KWAdManager::PlayAd([] { FAIL() << "no video may reward"; }, "Progressive");
    EXPECT_EQ(dialogs(), std::vector<std::string>{"Video ads have been disabled in the game's settings."});
}

TEST_F(DeviceServices, TheStandInsVideoOpensRewardsOnceAndCloses) {
    giveIdentity("p42", "ps9", false);
    KWAdManager::adID = "0badc0de";
    KWAdManager::setAdsOffered(true);
    KWAdManager::setAdsDisabled(false);
    KWAdManager::Init();
    // Switching off and on again starts nothing more.
    KWAdManager::setAdsDisabled(true);
    KWAdManager::setAdsDisabled(false);
    // The count covers everything so far, both times the ads were switched on as well as Init, so
    // starting has to be idempotent.
    EXPECT_EQ(services.ads.startCount(), 1);
    EXPECT_EQ(services.ads.userId(), "p42");

    // Before the first availability report: the failure dialog.
    KWAdManager::PlayAd([] {}, "Progressive");
    EXPECT_EQ(dialogs(), std::vector<std::string>{KWAdManager::_errMsg});
    // Clears the failure dialog just checked, so that the empty check at the end speaks only for
    // the video that follows.
    std::make_shared<RVDialogQueue>().reset();

    ASSERT_TRUE(host.stepUntil([] { return KWAdManager::_videoAdAvail; }, 5 * 60));
    int rewarded = 0;
    KWAdManager::PlayAd([&] { ++rewarded; }, "Progressive");
    // Silence marks the video opening and full volume marks it closing. The order of the two waits
    // matters: waiting for 1 first could succeed before the video had opened.
    ASSERT_TRUE(host.stepUntil([] { return KWSoundManager::volume() == 0; }, 60));
    ASSERT_TRUE(host.stepUntil([] { return KWSoundManager::volume() == 1; }, 10 * 60));
    // Extra frames after the close give a late or repeated reward time to arrive before the count
    // is checked.
    frames(2);
    EXPECT_EQ(rewarded, 1);
    EXPECT_FALSE(KWAdManager::hasPendingCallback());
    ASSERT_EQ(services.attribution.events().size(), 1u);
    const auto& ev = services.attribution.events().back();
    EXPECT_EQ(ev.name, KWAdManager::AdViewEvent);
    EXPECT_EQ(ev.values.at("ad_type"), "video");
    EXPECT_EQ(ev.values.at("ad_placement"), "Progressive");
    EXPECT_TRUE(dialogs().empty());
}

TEST_F(DeviceServices, ALaterRequestReplacesTheCallbackAndARewardAfterCloseStillCounts) {
    platform::testing::ScriptedAds sdk;
    // The global now points at a local object, so it has to be restored before that object goes
    // out of scope.
    platform::services().ads = &sdk;
    // No stored choice switches ads off here, so offering them is enough for Init to start the
    // SDK.
    KWAdManager::setAdsOffered(true);
    KWAdManager::Init();
    ASSERT_TRUE(sdk.started);
    sdk.listener.availabilityChanged(true);
    int first = 0, second = 0;
    KWAdManager::PlayAd([&] { ++first; }, "Progressive");
    // Both requests reach the SDK, but there is one callback slot, so the second request
    // overwrites the first callback.
    KWAdManager::PlayAd([&] { ++second; }, "Progressive");
    EXPECT_EQ(sdk.shown.size(), 2u);
    sdk.listener.opened();
    EXPECT_EQ(KWSoundManager::volume(), 0);
    // Closing restores the sound but keeps the callback, because the reward may be reported after
    // the close.
    sdk.listener.closed();
    EXPECT_EQ(KWSoundManager::volume(), 1);
    sdk.listener.rewarded("Progressive");
    // The first report runs the second callback and empties the slot; this one finds nothing to
    // run, so second stays at 1 while the event count reaches 2.
    sdk.listener.rewarded("Progressive");
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(services.attribution.events().size(), 2u);  // a reward with nothing pending still counts
    platform::services().ads = &services.ads;
}

TEST_F(DeviceServices, FailuresWhileTheFailureDialogShowsAddNoSecondCopy) {
    DialogCapture capture;
    platform::testing::ScriptedAds sdk;
    platform::services().ads = &sdk;
    KWAdManager::setAdsOffered(true);
    KWAdManager::Init();
    sdk.listener.availabilityChanged(true);
    int rewarded = 0;
    KWAdManager::PlayAd([&] { ++rewarded; }, "Progressive");
    sdk.listener.opened();
    // A failure has to undo what opening did, since no closed event follows it: the volume returns
    // to 1 and the callback is dropped.
    sdk.listener.showFailed("no fill");
    EXPECT_EQ(KWSoundManager::volume(), 1);
    EXPECT_FALSE(KWAdManager::hasPendingCallback());
    // The dialog is on screen now: a second failure leaves the new callback pending and queues nothing.
    KWAdManager::PlayAd([&] { ++rewarded; }, "Progressive");
    sdk.listener.showFailed("no fill");
    EXPECT_TRUE(KWAdManager::hasPendingCallback());
    // Two requests and two failures leave only two dialogs, so the second request's own notice is
    // not shown either.
    const auto seen = capture.drain();
    // The first video's notice that it plays (taken down by the failure), then the failure, once.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].msg, KWAdManager::PlayingMsg);
    EXPECT_TRUE(seen[0].buttons.empty());
    EXPECT_EQ(seen[1].msg, KWAdManager::_errMsg);
    EXPECT_EQ(seen[1].buttons, std::vector<std::string>{"continue"});
    EXPECT_EQ(rewarded, 0);
    platform::services().ads = &services.ads;
}

TEST_F(DeviceServices, AStoredChoiceToSwitchOffWinsAtLaunch) {
    // Both flags are stored as 1, so they conflict, and Init has to let the disabled one decide.
    services.prefs.setInt("KWAdManager_AdsOffered", 1);
    services.prefs.setInt("KWAdManager_AdsDisabled", 1);
    KWAdManager::Init();
    EXPECT_TRUE(KWAdManager::adsDisabled());
    EXPECT_FALSE(services.ads.isStarted());
}

// ---- notifications

TEST_F(DeviceServices, NotificationsAreScheduledWithFreshIdsAndCancelledTogether) {
    const auto fire = platform::DateTime::UtcNow().AddSeconds(90);
    KWNotificationManager::ScheduleNotification(fire, "Railvane", "Train 1 arrived", "View Train", 3);
    KWNotificationManager::ScheduleNotification(platform::DateTime::UtcNow().AddSeconds(-5), "Railvane",
                                                "Late", "Go", 0);
    auto pending = services.notifications.pending();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_NE(pending[0].id, pending[1].id);
    EXPECT_GE(pending[0].id, 0);
    // Ticks are compared exactly, so the time has to pass through without rounding.
    EXPECT_EQ(pending[0].fireUtcTicks, fire.ticks);
    EXPECT_EQ(pending[0].title, "Railvane");
    EXPECT_EQ(pending[0].body, "Train 1 arrived");
    EXPECT_EQ(pending[0].action, "View Train");
    // The caller passes neither a sound nor an icon; the manager supplies both.
    EXPECT_EQ(pending[0].sound, "arrival");
    EXPECT_EQ(pending[0].largeIcon, "alarm_icon_large");
    // A past time is handed on as it is.
    EXPECT_LT(pending[1].fireUtcTicks, platform::DateTime::UtcNow().ticks);
    KWNotificationManager::CancelAllNotifications();
    EXPECT_TRUE(services.notifications.pending().empty());
}

// ---- links

TEST_F(DeviceServices, StoredLinksAreConsumedBeforeDeliveryAndOnResume) {
    std::vector<std::string> first, second;
    services.prefs.setString("URLScheme_url", "railvane://app/register/42");
    // Setting a callback delivers a stored link at once. The key is already gone when the callback
    // runs, so a check made from inside it could not deliver the same link again.
    URLScheme::SetCallback([&](const std::string& url) {
        EXPECT_FALSE(services.prefs.hasKey("URLScheme_url"));
        first.push_back(url);
    });
    EXPECT_EQ(first, std::vector<std::string>{"railvane://app/register/42"});
    EXPECT_NE(host.findPersistent("URLScheme"), nullptr);
    URLScheme::checkUrl();
    EXPECT_EQ(first.size(), 1u);

    services.prefs.setString("URLScheme_url", "");
    // Going into pause delivers nothing; the stored entry waits for the resume.
    URLScheme::HandleApplicationPause(true);
    EXPECT_EQ(first.size(), 1u);
    URLScheme::HandleApplicationPause(false);
    EXPECT_EQ(first, (std::vector<std::string>{"railvane://app/register/42", ""}));

    // The new callback replaces the old one rather than joining it, so first stays at two entries.
    // Nothing is stored any more, so second hears only the link opened next.
    URLScheme::SetCallback([&](const std::string& url) { second.push_back(url); });
    URLScheme::onOpenUrl("other://x");
    EXPECT_EQ(first.size(), 2u);
    EXPECT_EQ(second, std::vector<std::string>{"other://x"});
}

TEST_F(DeviceServices, ALinkSentBeforeACallbackIsLost) {
    // With no callback set, an opened link is dropped and not stored, whereas the check below
    // leaves a stored link in place for the callback set later.
    URLScheme::onOpenUrl("railvane://register/1");
    services.prefs.setString("URLScheme_url", "railvane://register/2");
    URLScheme::checkUrl();
    EXPECT_TRUE(services.prefs.hasKey("URLScheme_url"));
    std::vector<std::string> got;
    URLScheme::SetCallback([&](const std::string& url) { got.push_back(url); });
    EXPECT_EQ(got, std::vector<std::string>{"railvane://register/2"});
}

// ---- sharing and sign-in

TEST_F(DeviceServices, ATextShareCapturesNothing) {
    bool completed = false;
    // The zero-sized rectangle selects the text-only path: the share goes out at once with an
    // empty image path, and the completion callback is not called.
    KWShareManager::Share("Join me!", {0, 0, 0, 0}, [&] { completed = true; });
    using Share = std::pair<std::string, std::string>;
    EXPECT_EQ(services.device.shares, std::vector<Share>{Share("Join me!", "")});
    EXPECT_FALSE(completed);
}

TEST_F(DeviceServices, ARectangleIsCapturedAfterTheFrameWithTruncatedSize) {
    // The process id in the folder name keeps test programs running at the same time from
    // overwriting each other's image.
    const auto folder = std::filesystem::temp_directory_path() / ("rv_share_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    services.device.data = folder;
    int completed = 0;
    // The size is cut, not rounded: 10.9 by 4.2 becomes 10 by 4, where rounding would give a width
    // of 11.
    KWShareManager::Share("Look", {2, 3, 10.9f, 4.2f}, [&] {
        EXPECT_TRUE(services.device.shares.empty());  // before the hand-off
        ++completed;
    });
    EXPECT_TRUE(services.device.shares.empty());
    // The capture needs a finished frame, so the completion callback and then the hand-off happen
    // only in this step.
    frames(1);
    EXPECT_EQ(completed, 1);
    ASSERT_EQ(services.device.shares.size(), 1u);
    EXPECT_EQ(services.device.shares[0].first, "Look");
    EXPECT_EQ(services.device.shares[0].second, (folder / "share.png").string());
    std::ifstream in(services.device.shares[0].second, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto image = platform::decodePng(bytes);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 10);
    EXPECT_EQ(image->height, 4);
    std::filesystem::remove_all(folder);
}

TEST_F(DeviceServices, SignInRunsOnceAndOnlyOnAndroid) {
    int heard = 0;
    KWSocial::Init([&](bool) { ++heard; });
    // Adding 100 would make a call to this second callback unmistakable. It is not even
    // registered, as the handler count of 1 shows.
    KWSocial::Init([&](bool) { heard += 100; });
    EXPECT_NE(host.findPersistent("KW Social"), nullptr);
    EXPECT_EQ(KWSocial::HandleSocialAuthentication.size(), 1u);
    // The desktop signs nothing in.
    EXPECT_EQ(services.gameServices.signInRequests(), 0);
    EXPECT_EQ(heard, 0);
}

TEST_F(DeviceServices, APhoneAsksForOneSignInAndAFailureIsSilent) {
    // The platform has to be set before Init, which decides there whether to ask for a sign-in.
    services.device.platform = "Android";
    int heard = 0;
    KWSocial::Init([&](bool) { ++heard; });
    KWSocial::Init([&](bool) { ++heard; });
    EXPECT_EQ(services.gameServices.signInRequests(), 1);
    frames(2);
    // The callbacks are not told of the failure at all, not even with false.
    EXPECT_EQ(heard, 0);
}

}  // namespace
