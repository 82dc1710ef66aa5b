#pragma once
#include "platform/Host.h"

// Grants the items the maker queues for the player on the sync service.
class RVSyncItems : public platform::PersistentObject {
public:
    static constexpr const char* ObjectName = "RV Sync Items";
    static inline RVSyncItems* instance = nullptr;

    // Once: the engine object that carries the component.
    static void Init();
    static void Reset() { instance = nullptr; }
};
