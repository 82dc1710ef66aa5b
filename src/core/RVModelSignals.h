#pragma once
#include <cstdint>
#include <string>

#include "platform/Signal.h"

class RVCity;
class RVTrack;
enum class RVTip : int;

// Which counter of the player changed.
enum class RVBalance { Coins, Bux, Crates, LostFound };

// What the model tells the rest of the game. The model raises these and calls no screen, dialog, menu
// or service; the root subscribes and queues the dialogs, refreshes the HUD and redraws the map nodes.
// Each raise happens at the moment the model used to do that work itself, so the order stays.
class RVModelSignals {
public:
    // An award reached 100 percent for the first time (its bux and crate are granted right after).
    static inline platform::Signal<int32_t> SignalAwardEarned;
    // The daily event's goal was reached by this delivery.
    static inline platform::Signal<> SignalEventGoalReached;
    static inline platform::Signal<RVTip> SignalTipDue;
    // The player reached that level (its rewards are granted before).
    static inline platform::Signal<int32_t> SignalLevelReached;
    // A counter was written; changed is false when it was written with the value it had.
    static inline platform::Signal<RVBalance, bool> SignalBalanceChanged;
    static inline platform::Signal<> SignalXpChanged;
    // The lost-and-found was emptied.
    static inline platform::Signal<> SignalLostFoundReset;
    // The save block was stored.
    static inline platform::Signal<> SignalSaved;
    // A city was read from the table: its map node is due.
    static inline platform::Signal<RVCity&> SignalCityMade;
    // A city or a track changed in a way the map shows.
    static inline platform::Signal<RVCity&> SignalCityChanged;
    static inline platform::Signal<RVTrack&> SignalTrackChanged;
    // The game is to start over from this block; the handler sets done when it did.
    static inline platform::Signal<const std::string&, bool&> SignalReloadRequested;
};
