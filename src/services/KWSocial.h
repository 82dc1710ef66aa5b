#pragma once
#include <functional>

#include "platform/Signal.h"

// Sign-in to the platform's game services; only phones have them.
class KWSocial {
public:
    static constexpr const char* ObjectName = "KW Social";
    // The sign-in listeners; raised with true after a successful sign-in only.
    static inline platform::Signal<bool> HandleSocialAuthentication;

    // Once per run: subscribes the callback and starts the sign-in.
    static void Init(std::function<void(bool)> authenticationCallback);
    static bool didInit() { return _didInit; }
    static void Reset() {
        _didInit = false;
        HandleSocialAuthentication.clear();
    }

private:
    static inline bool _didInit = false;
};
