#pragma once
#include <functional>

#include "platform/Json.h"
#include "platform/Web.h"

// Waits on the game thread for one web request: a routine of the host that steps once per frame.
// onStep gets the request each frame and returns true when it is finished with it.
class KWWebWait {
public:
    static void Start(const platform::WebRequestPtr& request, std::function<bool(platform::WebRequest&)> onStep);
    // The common case: wait until the request is done, then hand it over once.
    static void WhenDone(const platform::WebRequestPtr& request, std::function<void(platform::WebRequest&)> onDone);
    // A reply body as a JSON object, or nothing (a failed request, an empty body, no JSON object).
    static bool ReadObject(const platform::WebRequest& request, platform::Json& out);
};
