#include "services/RVGiftClient.h"

#include <memory>

#include "platform/DateTime.h"
#include "platform/Preferences.h"
#include "platform/Services.h"

RVGiftClient* RVGiftClient::Attach() {
    auto* host = platform::services().host;
    if (!host) return nullptr;
    if (auto* found = Find()) return found;
    return static_cast<RVGiftClient*>(host->addPersistent(ObjectName, std::make_unique<RVGiftClient>()));
}

RVGiftClient* RVGiftClient::Find() {
    auto* host = platform::services().host;
    return host ? dynamic_cast<RVGiftClient*>(host->findPersistent(ObjectName)) : nullptr;
}

bool RVGiftClient::pollDue() {
    auto* prefs = platform::services().prefs;
    const float last = prefs ? prefs->getFloat(LastCheckKey, 0) : 0;
    if (last == 0) return true;
    const auto now = platform::DateTime::Now();
    const double localSeconds = double(now.ticks - platform::DateTime::UnixEpochTicks) / platform::DateTime::TicksPerSecond;
    return localSeconds - double(last) >= 60;
}

// The poll's request and reply are the gift service client's; this build has no gift service yet, so a
// due poll has nothing to send.
void RVGiftClient::checkForGiftIfNeeded() {}
