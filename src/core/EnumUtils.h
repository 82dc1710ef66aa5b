#pragma once
#include <string>

// Display texts of enum values. Each enum that has texts declares `std::string enumDescription(E)`
// beside itself (tips, awards, tutorial steps); the overload is found through the enum's namespace.
struct EnumUtils {
    template <typename E>
    static std::string stringValueOf(E value) {
        return enumDescription(value);
    }
};
