#pragma once
#include <functional>
#include <string>

#include "platform/Signal.h"

// The rewarded-video ads: the player's two choices (agreement answered, offers switched off), the SDK's
// start-up once per run, playing a video for a placement and the reward's callback.
class KWAdManager {
public:
    static constexpr const char* OfferedKey = "KWAdManager_AdsOffered";
    static constexpr const char* DisabledKey = "KWAdManager_AdsDisabled";
    static constexpr const char* ObjectName = "KWAdManager";
    // The attribution event of a watched video.
    static constexpr const char* AdViewEvent = "ad_view";

    // The SDK's app key is a setting of the deployment, never built into the program.
    static inline std::string adID;
    static inline const std::string _errMsg =
        "There was a problem playing your video, please check back later!";
    static inline const std::string _disabledMsg = "Video ads have been disabled in the game's settings.";

    // Settles the disabled flag from the stored choices and starts the SDK once when allowed.
    static void Init();

    static bool adsOffered();
    static void setAdsOffered(bool offered);
    static bool adsDisabled() { return _adsDisabled; }
    // Switching offers on starts the SDK (once per run); switching them off stops nothing.
    static void setAdsDisabled(bool disabled);

    // One rewarded video; the callback runs once when the SDK reports the reward. Refusals are told.
    static void PlayAd(std::function<void()> completionCallback, const std::string& placeName);
    static void ShowError();

    // What happens, for the root to show (the ads show nothing themselves): a refusal to tell the player;
    // the playback failure (told: false when its notice is up already, and the pending callback then
    // stays); a video on screen from its start to its end; a video open, while which the game is quiet.
    static inline platform::Signal<const std::string&> SignalRefused;
    static inline platform::Signal<bool&> SignalFailed;
    static inline platform::Signal<bool> SignalPlaying;
    static inline platform::Signal<bool> SignalVideoOpen;

    // The SDK's events.
    static void RewardedVideoAdOpenedEvent();
    static void RewardedVideoAdClosedEvent();
    static void RewardedVideoAvailabilityChangedEvent(bool available);
    static void RewardedVideoAdRewardedEvent(const std::string& placement);
    static void RewardedVideoAdShowFailedEvent(const std::string& error);

    // From the moment a video is shown until the SDK reports its end (reward, close or failure).
    static bool playing() { return _playing; }
    static inline const std::string PlayingMsg = "Playing the video...";

    static bool didInit() { return _didInit; }
    static bool hasPendingCallback() { return bool(_onAdCompleted); }

    static void Reset();

    static inline bool _videoAdAvail = false;

private:
    static void initAds();
    static void endPlaying();
    static inline bool _adsDisabled = false;
    static inline bool _didInit = false;
    static inline std::function<void()> _onAdCompleted;
    static inline bool _playing = false;
};
