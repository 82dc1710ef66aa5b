#pragma once
#include <optional>
#include <string>

#include "platform/Host.h"
#include "platform/Signal.h"
#include "platform/Web.h"

// The gift service client, carried by an engine object for the whole run: the player's gift id (the
// friend code), incoming gifts and sending a part to a friend.
class RVGiftClient : public platform::PersistentObject {
public:
    static constexpr const char* ObjectName = "RVGiftClient";
    static constexpr const char* LastCheckKey = "WXLastGiftCheck";
    // The friend code as it arrived, kept apart from the save, which is not stored before the tutorial
    // has come far enough: without it every launch until then would ask for a new code.
    static constexpr const char* GiftIdKey = "RVGiftClient_giftID";
    // Polls in a row, each after a reply that granted something new, before the next waits for the gate.
    static constexpr int MaxRepolls = 10;

    // The service's base address (https, ending in "/") and salt are settings of the deployment; without
    // an address the service is off and sends nothing.
    static inline std::string _giftHost;
    static inline std::string _ss;
    static inline float _checkFreq = 60;

    // Raised once per sendPart reply: true when the part was sent.
    static inline platform::Signal<bool> SignalGiftSent;

    // Adds the client to the host (once) and finds it again.
    static RVGiftClient* Attach();
    static RVGiftClient* Find();

    // Seconds since 1970-01-01 counted on the local wall clock, as the stored float holds them.
    static float timeMeasure();
    // A poll is due when the last one is unknown, the rounded times lie _checkFreq apart, or the last
    // one seems to lie in the future (a clock set forward, then back).
    static bool pollDue();
    static bool configured() { return !_giftHost.empty(); }

    void checkForGiftIfNeeded();
    void checkForGift();
    void getGiftID();
    void sendPart(const std::string& to, int engineID);
    // sendPart, and the part and its price taken from the player once the service confirms it, whatever
    // screen is up by then: the answer may come after the screen that sent it has gone.
    void giftPart(const std::string& to, int engineID);

private:
    platform::WebRequestPtr send(const std::string& path, const std::string& signedText);
    // The kept friend code, when the player holds none.
    static void adoptKeptGiftID();
    int _repolls = 0;
    void WaitForGiftID(platform::WebRequest& r);
    void WaitForGiftRequest(platform::WebRequest& r);
    void WaitForSendGift(platform::WebRequest& r, std::optional<int> chargedEngine);
    void sendPart(const std::string& to, int engineID, bool charge);
};
