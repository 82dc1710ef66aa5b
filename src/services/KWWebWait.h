#pragma once
#include <functional>
#include <string>

#include "platform/Json.h"
#include "platform/Web.h"

// Waits on the game thread for one web request: a routine of the host that steps once per frame.
// onStep gets the request each frame and returns true when it is finished with it.
class KWWebWait {
public:
    // No service request outlives this many seconds of real time (the launch clock, not frame time):
    // a server that never answers must not hold a busy flag or a waiting dialog for the rest of the run.
    static inline double TimeLimit = 15;

    // Past the time limit the request is cancelled and onStep sees it done and timed out.
    static void Start(const platform::WebRequestPtr& request,
                      std::function<bool(platform::WebRequest&)> onStep);
    // The common case: wait until the request is done, then hand it over once.
    static void WhenDone(const platform::WebRequestPtr& request,
                         std::function<void(platform::WebRequest&)> onDone);
    // A reply body as a JSON object, or nothing (a failed request, an empty body, no JSON object).
    static bool ReadObject(const platform::WebRequest& request, platform::Json& out);

    // Seconds on the launch clock (real time on the desktop).
    static double Now();

    // Values from replies (ids, salts, codes) are kept as they come: an address escapes them, and the save
    // text holds them as they are. Only what cannot be kept so is refused, with a line on standard error
    // that names the field (never its value, which may be a secret): a text longer than MaxKeptLength,
    // which no real id comes near, or, for a value the save text holds as it is (rawInSave), one holding a
    // separator of that text.
    static bool Keepable(const std::string& value, const char* field, bool rawInSave = true);
    static constexpr size_t MaxKeptLength = 256;
};
