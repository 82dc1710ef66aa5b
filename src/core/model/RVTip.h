#pragma once
#include <string>

// One-time tips; the numbers are stored in the save's tip list.
enum class RVTip : int {
    None = 0,
    Events = 1,
    JobValues = 2,
    SpecialCrate = 3,
    TrackLayout = 4,
    Bank = 5,
    AddingEngines = 7,
    Repairing = 8,
    StationYard = 9,
};

// The tip's dialog text (found by EnumUtils::stringValueOf); the value's number for one without.
std::string enumDescription(RVTip tip);
