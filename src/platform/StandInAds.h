#pragma once
#include <string>

#include "platform/StandIns.h"

namespace platform {

// Rewarded videos without an ads network: a scripted "video" that becomes available a while after the
// start, then on show reports opened, rewarded and closed, and is available again after the same delay.
// Time is the active clock's seconds since launch; update() is called by the host once per frame.
class StandInAds : public RewardedAds {
public:
    struct Script {
        double availableAfter = 2.0;  // seconds from start or from the end of a video
        double videoSeconds = 3.0;    // from opened to rewarded and closed
    };

    StandInAds() = default;
    explicit StandInAds(Script script) : _script(script) {}

    void setListener(Listener listener) override { _listener = std::move(listener); }
    void setUserId(const std::string& userId) override { _userId = userId; }
    void start(const std::string& appKey, const std::vector<std::string>& adUnits) override;
    bool isStarted() const override { return _started; }
    void show(const std::string& placement) override;
    void onPause(bool paused) override { _paused = paused; }

    void poll() override { update(); }
    void update();

    // For tests: the next show fails with this error text.
    void failNextShow(const std::string& error) { _failNext = error; }
    bool isAvailable() const { return _available; }
    const std::string& userId() const { return _userId; }
    int startCount() const { return _startCount; }
    bool isPaused() const { return _paused; }

private:
    enum class State { Idle, Loading, Ready, Opening, Playing };
    double now() const;
    void setAvailable(bool available);

    Script _script;
    Listener _listener;
    std::string _userId;
    bool _started = false;
    bool _available = false;
    bool _paused = false;
    int _startCount = 0;
    State _state = State::Idle;
    double _stateSince = 0;
    std::string _placement;
    std::string _failNext;
};

}  // namespace platform
