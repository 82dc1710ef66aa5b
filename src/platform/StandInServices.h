#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/StandIns.h"

namespace platform {

// Install attribution without a network: events are kept for inspection and go nowhere.
class StandInAttribution : public Attribution {
public:
    struct Event {
        std::string name;
        std::map<std::string, std::string> values;
    };
    void start(const std::string& devKey, const std::string& customerId) override;
    void trackEvent(const std::string& name, const std::map<std::string, std::string>& values) override;

    bool isStarted() const { return _started; }
    const std::string& devKey() const { return _devKey; }
    const std::string& customerId() const { return _customerId; }
    const std::vector<Event>& events() const { return _events; }

private:
    bool _started = false;
    std::string _devKey;
    std::string _customerId;
    std::vector<Event> _events;
};

// A desktop has no game services: sign-in never succeeds and so never calls back.
class StandInGameServices : public GameServices {
public:
    void signIn(std::function<void(bool)> callback) override;
    bool isSignedIn() const override { return false; }
    std::string playerName() const override { return {}; }
    void reportProgress(const std::string& achievementId, double percent) override;
    void showAchievements() override {}

    int signInRequests() const { return _signInRequests; }
    const std::vector<std::pair<std::string, double>>& progressReports() const { return _progress; }

private:
    int _signInRequests = 0;
    std::vector<std::pair<std::string, double>> _progress;
};

// The maker's native sync plug-in does not exist here: a push is recorded and sent nowhere, and a
// pulled save is taken as plain save text.
class StandInNativeSync : public NativeSync {
public:
    void push(const PushRequest& request) override { _pushes.push_back(request); }
    std::string decompress(const std::string& data) override { return data; }
    const std::vector<PushRequest>& pushes() const { return _pushes; }

private:
    std::vector<PushRequest> _pushes;
};

}  // namespace platform
