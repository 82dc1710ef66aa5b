#include "services/RVSyncItems.h"

#include <memory>

#include "platform/Services.h"

void RVSyncItems::Init() {
    auto* host = platform::services().host;
    if (!host) return;
    if (auto* found = dynamic_cast<RVSyncItems*>(host->findPersistent(ObjectName))) {
        instance = found;
        return;
    }
    instance = static_cast<RVSyncItems*>(host->addPersistent(ObjectName, std::make_unique<RVSyncItems>()));
}
