#pragma once
#include <string>
#include <vector>

#include "platform/DateTime.h"
#include "platform/Host.h"
#include "platform/Signal.h"
#include "platform/Web.h"
#include "services/KWSyncItem.h"

// Fetches the items queued for the player on the sync service and reports the ones whose signature holds.
class KWSyncItems : public platform::PersistentObject {
public:
    static constexpr const char* ObjectName = "KW Sync Items";
    static inline KWSyncItems* instance = nullptr;
    static inline platform::Signal<const std::vector<KWSyncItem>&> SignalSyncItemsRecieved;

    KWSyncItems();
    ~KWSyncItems() override {
        if (instance == this) instance = nullptr;
    }

    static void Init();
    // Fetches when the gate is open (at most once per _checkDuration) and a player id is held.
    static void getSyncItems();
    static void Reset() { instance = nullptr; }

    platform::DateTime _lastCheck;
    float _checkDuration = 600;
    std::string _salt;

    // Fetches may start from lastCheck on, and also when now lies more than duration before it.
    static bool gateOpen(const platform::DateTime& now, const platform::DateTime& lastCheck, double duration);

private:
    void WaitForGetSyncItems(platform::WebRequest& request);
};
