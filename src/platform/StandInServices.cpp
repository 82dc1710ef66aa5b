/*
 * Calls leave a trace in memory only: start replaces the keys of an earlier start, events and
 * progress are appended in call order with repeats kept, and signIn counts the request and drops
 * its callback.
 */
#include "platform/StandInServices.h"

namespace platform {

void StandInAttribution::start(const std::string& devKey, const std::string& customerId) {
    _started = true;
    _devKey = devKey;
    _customerId = customerId;
}

void StandInAttribution::trackEvent(const std::string& name,
                                    const std::map<std::string, std::string>& values) {
    _events.push_back({name, values});
}

void StandInGameServices::signIn(std::function<void(bool)>) { ++_signInRequests; }

void StandInGameServices::reportProgress(const std::string& achievementId, double percent) {
    _progress.emplace_back(achievementId, percent);
}

}  // namespace platform
