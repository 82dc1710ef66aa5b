#include "services/KWAdManager.h"

#include <memory>

#include "core/RVPlayer.h"
#include "platform/Host.h"
#include "platform/Preferences.h"
#include "platform/Services.h"
#include "platform/StandIns.h"

void KWAdManager::Init() {
    if (auto* host = platform::services().host; host && !host->findPersistent("KWAdManager"))
        host->addPersistent("KWAdManager", std::make_unique<platform::PersistentObject>());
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
}

void KWAdManager::initAds() {
    if (_didInit) return;
    _didInit = true;
    auto* sdk = platform::services().ads;
    if (!sdk) return;
    sdk->setUserId(RVPlayer::playerID().value_or(""));
    sdk->start(adID, {"rewardedvideo"});
}

void KWAdManager::Reset() {
    _adsDisabled = false;
    _didInit = false;
}
