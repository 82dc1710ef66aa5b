/*
 * Decides from two stored choices whether rewarded videos may run, starts the SDK when they may,
 * and turns the SDK's events into signals and one pending callback. PlayAd stores the callback and
 * sets _playing; the reward, close and show-failed events each clear it through endPlaying,
 * whichever comes first. All state is static and lasts until Reset clears it.
 */
#include "services/KWAdManager.h"

#include <memory>

#include "core/RVPlayer.h"
#include "platform/Host.h"
#include "platform/Preferences.h"
#include "platform/Services.h"
#include "platform/StandIns.h"

void KWAdManager::Init() {
    if (auto* host = platform::services().host; host && !host->findPersistent(ObjectName))
        host->addPersistent(ObjectName, std::make_unique<platform::PersistentObject>());
    // A player whose offer is not recorded as answered gets a stored 1 under DisabledKey.
    // Answering the offer later does not remove it; that takes setAdsDisabled(false).
    if (!adsOffered()) setAdsDisabled(true);
    if (auto* prefs = platform::services().prefs; prefs && prefs->hasKey(DisabledKey))
        _adsDisabled = prefs->getInt(DisabledKey) == 1;
    if (!_adsDisabled && !_didInit) initAds();
}

bool KWAdManager::adsOffered() {
    auto* prefs = platform::services().prefs;
    return prefs && prefs->getInt(OfferedKey, 0) == 1;
}

void KWAdManager::setAdsOffered(bool offered) {
    if (auto* prefs = platform::services().prefs) prefs->setInt(OfferedKey, offered ? 1 : 0);
}

void KWAdManager::setAdsDisabled(bool disabled) {
    _adsDisabled = disabled;
    if (auto* prefs = platform::services().prefs) prefs->setInt(DisabledKey, disabled ? 1 : 0);
    if (!disabled) initAds();
}

void KWAdManager::initAds() {
    if (_didInit) return;
    // Set before the SDK is looked up, so a run without one does not try again until Reset.
    _didInit = true;
    auto* sdk = platform::services().ads;
    if (!sdk) return;
    // The handlers are in place before start, so events raised during start-up reach them.
    platform::RewardedAds::Listener listener;
    listener.opened = &RewardedVideoAdOpenedEvent;
    listener.closed = &RewardedVideoAdClosedEvent;
    listener.availabilityChanged = &RewardedVideoAvailabilityChangedEvent;
    listener.rewarded = &RewardedVideoAdRewardedEvent;
    listener.showFailed = &RewardedVideoAdShowFailedEvent;
    sdk->setListener(std::move(listener));
    sdk->setUserId(RVPlayer::playerID().value_or(""));
    sdk->start(adID, {"rewardedvideo"});
}

void KWAdManager::PlayAd(std::function<void()> completionCallback, const std::string& placeName) {
    if (_adsDisabled) {
        SignalRefused.raise(_disabledMsg);
        return;
    }
    _onAdCompleted = std::move(completionCallback);
    auto* sdk = platform::services().ads;
    if (!_videoAdAvail || !sdk) {
        ShowError();
        return;
    }
    // Set before show, because the SDK may report a failure from inside that call; endPlaying then
    // clears it and the true signal below is skipped.
    _playing = true;
    sdk->show(placeName);
    if (!_playing) return;  // refused at once
    SignalPlaying.raise(true);
}

void KWAdManager::endPlaying() {
    const bool was = _playing;
    _playing = false;
    if (was) SignalPlaying.raise(false);
}

void KWAdManager::ShowError() {
    bool told = true;
    SignalFailed.raise(told);
    if (told) _onAdCompleted = nullptr;
}

void KWAdManager::RewardedVideoAdOpenedEvent() { SignalVideoOpen.raise(true); }

void KWAdManager::RewardedVideoAdClosedEvent() {
    // The callback is left in place, so a reward reported after the close still runs it.
    endPlaying();
    SignalVideoOpen.raise(false);
}

void KWAdManager::RewardedVideoAvailabilityChangedEvent(bool available) { _videoAdAvail = available; }

void KWAdManager::RewardedVideoAdRewardedEvent(const std::string& placement) {
    endPlaying();
    // Cleared before the call, so a callback that asks for the next video keeps its own.
    auto done = std::move(_onAdCompleted);
    // A moved-from std::function is in an unspecified state, so it is emptied explicitly.
    _onAdCompleted = nullptr;
    if (done) done();
    if (auto* attribution = platform::services().attribution)
        attribution->trackEvent(AdViewEvent, {{"ad_type", "video"}, {"ad_placement", placement}});
}

void KWAdManager::RewardedVideoAdShowFailedEvent(const std::string&) {
    endPlaying();
    ShowError();
    SignalVideoOpen.raise(false);
}

void KWAdManager::Reset() {
    _adsDisabled = false;
    _didInit = false;
    _videoAdAvail = false;
    _onAdCompleted = nullptr;
    endPlaying();
}
