#pragma once
#include <functional>

// Sign-in to the platform's game services; only phones have them.
class KWSocial {
public:
    // Once per run; the callback hears of a successful sign-in only.
    static void Init(std::function<void(bool)> authenticationCallback);
    static void Reset() { _didInit = false; }

private:
    static inline bool _didInit = false;
};
