#pragma once
// An ads SDK whose events a test raises itself: it keeps the listener the game gives it and the placements
// the game asks to show, and does nothing else.
#include <string>
#include <utility>
#include <vector>

#include "platform/StandIns.h"

namespace platform::testing {

class ScriptedAds : public RewardedAds {
public:
    Listener listener;
    std::vector<std::string> shown;
    bool started = false;

    void setListener(Listener l) override { listener = std::move(l); }
    void setUserId(const std::string&) override {}
    void start(const std::string&, const std::vector<std::string>&) override { started = true; }
    bool isStarted() const override { return started; }
    void show(const std::string& placement) override { shown.push_back(placement); }
    void onPause(bool) override {}
};

}  // namespace platform::testing
