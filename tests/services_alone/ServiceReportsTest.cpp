// The services on their own: this program links the services, the model and the platform's fakes, and
// nothing of the kit, the views, the screens, the menus or the root. What the services used to show
// themselves now comes out as reports, for whoever shows them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/RVPlayer.h"
#include "core/model/RVCities.h"
#include "core/model/RVTracks.h"
#include "platform/StandIns.h"
#include "platform/testing/ScriptedAds.h"
#include "platform/testing/TestServices.h"
#include "services/KWAdManager.h"
#include "services/KWSyncItem.h"
#include "services/RVGrantLog.h"
#include "services/RVSyncItems.h"

namespace {

// Records, in one list and in arrival order, what the ad manager's signals report, so a test can
// compare the whole sequence at once. The handlers stand in for the screens: they show nothing,
// and the failure handler also answers the manager.
class ServiceReports : public ::testing::Test {
protected:
    platform::testing::TestServices services{RV_TEST_DIR "/../core/fixtures/world"};
    platform::testing::ScriptedAds sdk;
    std::vector<std::string> told;
    // Goes true at the first failure and stays so for the rest of the test, as if nobody closed
    // the message.
    bool failureUp = false;

    ServiceReports() {
        // The manager's state is static, so whatever an earlier test left is cleared before this
        // one connects.
        KWAdManager::Reset();
        platform::services().ads = &sdk;
        refused = KWAdManager::SignalRefused.connect([this](const std::string& m) { told.push_back(m); });
        // The bool is an answer the manager reads back: true means the failure was shown now,
        // false that one was already up. The first failure in a test gets true, later ones false.
        failed = KWAdManager::SignalFailed.connect([this](bool& t) {
            t = !failureUp;
            told.push_back(t ? "failure" : "failure (up already)");
            failureUp = true;
        });
        playing =
            KWAdManager::SignalPlaying.connect([this](bool p) { told.push_back(p ? "playing" : "ended"); });
        open =
            KWAdManager::SignalVideoOpen.connect([this](bool o) { told.push_back(o ? "quiet" : "sound"); });
    }
    // The handlers capture this, so they must be disconnected before the fixture goes; the static
    // signals outlive it.
    ~ServiceReports() override {
        KWAdManager::SignalRefused.disconnect(refused);
        KWAdManager::SignalFailed.disconnect(failed);
        KWAdManager::SignalPlaying.disconnect(playing);
        KWAdManager::SignalVideoOpen.disconnect(open);
        KWAdManager::Reset();
        // Takes the pointer off sdk, which is destroyed before services because it is declared
        // after it.
        platform::services().ads = &services.ads;
    }
    // Offers are switched on before Init. A failed ASSERT here leaves this helper only, not the
    // calling test.
    void offersOn() {
        KWAdManager::setAdsOffered(true);
        KWAdManager::Init();
        ASSERT_TRUE(sdk.started);
    }

    platform::Signal<const std::string&>::Id refused = 0;
    platform::Signal<bool&>::Id failed = 0;
    platform::Signal<bool>::Id playing = 0, open = 0;
};

}  // namespace

TEST_F(ServiceReports, TheAdsTellARefusalAndAFailureOnceAndShowNothing) {
    KWAdManager::Init();  // first launch: offers off
    // With offers off the request ends in one refusal message, and its reward must not run.
    KWAdManager::PlayAd([] { FAIL() << "no video may reward"; }, "Progressive");
    EXPECT_EQ(told, std::vector<std::string>{KWAdManager::_disabledMsg});

    told.clear();
    KWAdManager::setAdsDisabled(false);
    offersOn();
    KWAdManager::PlayAd([] {}, "Progressive");  // nothing available yet
    EXPECT_EQ(told, std::vector<std::string>{"failure"});
    EXPECT_FALSE(KWAdManager::hasPendingCallback());
    // failureUp is still true, so the handler answers false and the manager keeps the callback;
    // the first request, answered true, left none.
    KWAdManager::PlayAd([] {}, "Progressive");
    EXPECT_EQ(told.back(), "failure (up already)");
    EXPECT_TRUE(KWAdManager::hasPendingCallback()) << "the request waits while its failure is still up";
}

TEST_F(ServiceReports, AVideoIsReportedFromItsStartToItsEnd) {
    offersOn();
    sdk.listener.availabilityChanged(true);
    int rewarded = 0;
    KWAdManager::PlayAd([&] { ++rewarded; }, "Progressive");
    // The test plays the SDK's part by hand, so the order of these calls fixes the order of the
    // reports.
    sdk.listener.opened();
    sdk.listener.rewarded("Progressive");
    sdk.listener.closed();
    EXPECT_EQ(rewarded, 1);
    EXPECT_EQ(told, (std::vector<std::string>{"playing", "quiet", "ended", "sound"}));

    told.clear();
    KWAdManager::PlayAd([&] { ++rewarded; }, "Progressive");
    sdk.listener.opened();
    // A video that fails after opening still has to end and give the sound back, with the failure
    // told in between. The reward count stays at 1 from the first video.
    sdk.listener.showFailed("no fill");
    EXPECT_EQ(rewarded, 1);
    EXPECT_EQ(told, (std::vector<std::string>{"playing", "quiet", "ended", "failure", "sound"}));
}

// A maker's item is granted and reported (who sent what); the experience point and the save follow.
TEST_F(ServiceReports, AGrantFromOutsideIsReportedBeforeItsPointAndSave) {
    RVCities cities;
    RVTracks tracks;
    auto player = RVPlayer::Create(services.resources.text("Text/defblock"));
    ASSERT_TRUE(player);
    RVPlayer::currentPlayer = player.get();
    RVGrantLog::Clear();
    std::vector<std::string> grants;
    // Reads the experience at the moment of the signal, which is how the order is proved: starting
    // from 10, the text must end in "at 10" although xp() is 11 afterwards.
    const auto id = RVSyncItems::SignalGranted.connect([&](const std::string& from, const std::string& what) {
        grants.push_back(from + ": " + what + " at " + std::to_string(RVPlayer::xp()));
    });
    const int32_t bux = RVPlayer::bux();
    const int64_t xp = RVPlayer::xp();
    RVSyncItems items;
    // The item's "bux:5" is reported as "5 bux", and its sender as MakerName, not "me".
    items.HandleSyncItems(
        {KWSyncItem::itemWithValues("me", RVPlayer::KestrelworksCode, KWSyncItemType::None, "bux:5")});
    // The handler refers to the local grants, so it is disconnected before that goes out of scope.
    RVSyncItems::SignalGranted.disconnect(id);
    EXPECT_EQ(RVPlayer::bux(), bux + 5);
    EXPECT_EQ(grants, std::vector<std::string>{std::string(RVSyncItems::MakerName) + ": 5 bux at " +
                                               std::to_string(xp)});
    EXPECT_EQ(RVPlayer::xp(), xp + 1);
    EXPECT_TRUE(services.prefs.hasKey(RVPlayer::SaveKey));
    // currentPlayer is a plain pointer to the local player and must not outlive it.
    RVPlayer::currentPlayer = nullptr;
}
