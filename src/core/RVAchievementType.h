#pragma once
#include <string>

// The awards, in display order; the numbers are the save's "awd" keys.
enum class RVAchievementType : int {
    None = 0,
    MintuTycoon = 1,
    TrainEmpire = 2,
    SteelTitan = 3,
    IronFleet = 4,
    OperationEurope = 5,
    OperationAfrica = 6,
    OperationNorthAmerica = 7,
    OperationAsia = 8,
    OperationSouthAmerica = 9,
    OperationOceania = 10,
    MonopolyEurope = 11,
    MonopolyAfrica = 12,
    MonopolyNorthAmerica = 13,
    MonopolyAsia = 14,
    MonopolySouthAmerica = 15,
    MonopolyOceania = 16,
    FullyLicensed = 17,
    StartingEvent = 18,
    CurrentEvent = 19,
    MainEvent = 20,
    SteamerSet = 21,
    ExpressSet = 22,
    StandardSet = 23,
    ZephyrSet = 24,
    FreighterSet = 25,
    HybridSet = 26,
};

// "Title:Description" of an award (found by EnumUtils::stringValueOf); the value's number for one without.
std::string enumDescription(RVAchievementType award);
