#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace platform {

// What the game expects of the phone's services. On the desktop small stand-ins of our own serve them.

struct LocalNotification {
    int id = 0;
    int64_t fireUtcTicks = 0;  // 100-ns ticks, UTC
    std::string title;
    std::string body;
    std::string action;
    std::string sound;      // custom sound name, empty for the default
    std::string largeIcon;  // app resource name
};

class Notifications {
public:
    virtual ~Notifications() = default;
    virtual void schedule(const LocalNotification& n) = 0;
    virtual void cancelAll() = 0;
    virtual std::vector<LocalNotification> pending() const = 0;
};

// Rewarded-video ads. Events arrive on the game thread.
class RewardedAds {
public:
    struct Listener {
        std::function<void()> opened;
        std::function<void()> closed;
        std::function<void(bool)> availabilityChanged;
        std::function<void(const std::string& placement)> rewarded;
        std::function<void(const std::string& error)> showFailed;
    };
    virtual ~RewardedAds() = default;
    virtual void setListener(Listener listener) = 0;
    virtual void setUserId(const std::string& userId) = 0;
    virtual void start(const std::string& appKey, const std::vector<std::string>& adUnits) = 0;
    virtual bool isStarted() const = 0;
    virtual void show(const std::string& placement) = 0;
    virtual void onPause(bool paused) = 0;
    // Called by the host once per frame; events are raised from here.
    virtual void poll() {}
};

class Attribution {
public:
    virtual ~Attribution() = default;
    virtual void start(const std::string& devKey, const std::string& customerId) = 0;
    virtual void trackEvent(const std::string& name, const std::map<std::string, std::string>& values) = 0;
};

class GameServices {
public:
    virtual ~GameServices() = default;
    // Calls back with true after a sign-in; never after a failure.
    virtual void signIn(std::function<void(bool)> callback) = 0;
    virtual bool isSignedIn() const = 0;
    virtual std::string playerName() const = 0;
    virtual void reportProgress(const std::string& achievementId, double percent) = 0;
    virtual void showAchievements() = 0;
};

// The maker's native sync plug-in.
class NativeSync {
public:
    struct PushRequest {
        std::string playerId, playerSalt, host, serviceSalt, gameId, prefKey, meta;
    };
    virtual ~NativeSync() = default;
    // Fire and forget: reads the save stored under prefKey and posts it.
    virtual void push(const PushRequest& request) = 0;
    // A pulled save in the plug-in's packed form back to save text; empty when it cannot be decoded.
    virtual std::string decompress(const std::string& data) = 0;
};

}  // namespace platform
