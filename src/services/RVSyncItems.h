#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/Host.h"
#include "platform/Signal.h"
#include "services/KWSyncItem.h"

// Grants the items the maker queues for the player on the sync service.
class RVSyncItems : public platform::PersistentObject {
public:
    static constexpr const char* ObjectName = "RV Sync Items";
    static constexpr const char* MakerName = "Kestrelworks";
    static inline RVSyncItems* instance = nullptr;

    // Once: the engine object that carries the component; its first frame subscribes and fetches.
    static void Init();
    static void Reset() { instance = nullptr; }
    ~RVSyncItems() override;

    void update() override;
    // The pause notice: a resume fetches again (the exchange's gate keeps it to once per 600 s).
    void HandleApplicationPause(bool paused);

    void HandleSyncItems(const std::vector<KWSyncItem>& items);

    // Grants count of kind with value and names what was granted. Unreadable: the value is no number (the
    // batch stops there); Refused: an amount or count of zero or less, nothing granted. Gifts grant no "vip"
    // and no "lostfound".
    struct Outcome {
        enum Kind { Granted, Refused, Unreadable } kind = Granted;
        std::string thing;
    };
    static Outcome Grant(const std::string& kind, const std::string& value, int count, bool fromGift);
    // The dialog, the experience point and the save that follow every grant from outside.
    static void AnnounceGrant(const std::string& sender, const std::string& thing);
    // A grant from outside, for the root to tell: who sent what ("the maker", "3 bux").
    static inline platform::Signal<const std::string&, const std::string&> SignalGranted;

    static std::optional<int32_t> ParseAmount(const std::string& text);

private:
    bool _started = false;
};
