/*
 * Swaps the TZ variable for the object's lifetime, calling tzset() after each change so that the C
 * library takes it up.
 */
#include "platform/testing/ScopedTimeZone.h"

#include <cstdlib>
#include <ctime>

namespace platform::testing {

ScopedTimeZone::ScopedTimeZone(const std::string& tz) {
    // Copied, because setenv() may invalidate the pointer; an unset TZ stays distinct from an
    // empty one.
    if (const char* old = std::getenv("TZ")) _previous = old;
    setenv("TZ", tz.c_str(), 1);
    tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
    if (_previous)
        setenv("TZ", _previous->c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

}  // namespace platform::testing
