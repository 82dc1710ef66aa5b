#pragma once
#include <string>

// The rewarded-video ads: the player's two choices (agreement answered, offers switched off) and the
// SDK's start-up.
class KWAdManager {
public:
    static constexpr const char* OfferedKey = "KWAdManager_AdsOffered";
    static constexpr const char* DisabledKey = "KWAdManager_AdsDisabled";

    // The SDK's app key is a setting of the deployment, never built into the program.
    static inline std::string adID;

    // Settles the disabled flag from the stored choices and starts the SDK once when allowed.
    static void Init();

    static bool adsOffered();
    static void setAdsOffered(bool offered);
    static bool adsDisabled() { return _adsDisabled; }
    static void setAdsDisabled(bool disabled);

    static void Reset();

private:
    static void initAds();
    static inline bool _adsDisabled = false;
    static inline bool _didInit = false;
};
