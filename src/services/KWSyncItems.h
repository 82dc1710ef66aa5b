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
    // Set by a handler that stopped at an item it could not read: the reply counts as unread.
    static inline bool replyDropped = false;

private:
    void WaitForGetSyncItems(platform::WebRequest& request);
};
