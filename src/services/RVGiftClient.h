#pragma once
#include "platform/Host.h"

// The gift service client, carried by an engine object for the whole run.
class RVGiftClient : public platform::PersistentObject {
public:
    static constexpr const char* ObjectName = "RVGiftClient";
    static constexpr const char* LastCheckKey = "WXLastGiftCheck";

    // Adds the client to the host (once) and finds it again.
    static RVGiftClient* Attach();
    static RVGiftClient* Find();

    // A poll is due when the last one is unknown or at least 60 s old (seconds since 1970, local time).
    static bool pollDue();
    void checkForGiftIfNeeded();
};
