/*
 * Maps each award to the one English text that holds both its title and its goal, separated by a
 * colon. KWAchievement cuts that text apart for display, so the colon is part of the format and
 * not mere punctuation. The function keeps no state and only reads its argument.
 */
#include "core/RVAchievementType.h"

// A new text needs exactly one colon: everything before the first becomes the title, and anything
// from a second colon on is lost from the description. No space follows the colon, since the cut
// does not trim and the description would start with it. The amounts in the texts are wording
// only; nothing here checks them against the player's progress.
std::string enumDescription(RVAchievementType award) {
    switch (award) {
        case RVAchievementType::None:
            // An empty text has no colon, so both title and description come out empty for None.
            return "";
        case RVAchievementType::MintuTycoon:
            return "Mintu Tycoon:Operate 4 railroads.";
        case RVAchievementType::TrainEmpire:
            return "Train Empire:Operate 8 railroads.";
        case RVAchievementType::SteelTitan:
            return "Steel Titan:Operate 12 railroads.";
        case RVAchievementType::IronFleet:
            return "Iron Fleet:Operate 16 railroads.";
        case RVAchievementType::OperationEurope:
            return "Operation Europe:Service 13 cities in Europe.";
        case RVAchievementType::OperationAfrica:
            return "Operation Africa:Service 7 cities in Africa.";
        case RVAchievementType::OperationNorthAmerica:
            return "Operation North America:Service 15 in North America.";
        case RVAchievementType::OperationAsia:
            return "Operation Asia:Service 18 cities in Asia.";
        case RVAchievementType::OperationSouthAmerica:
            return "Operation South America:Service 7 cities in South America.";
        case RVAchievementType::OperationOceania:
            return "Operation Oceania:Service 6 cities in Oceania.";
        case RVAchievementType::MonopolyEurope:
            return "Monopoly Europe:Service 26 cities in Europe.";
        case RVAchievementType::MonopolyAfrica:
            return "Monopoly Africa:Service 15 cities in Africa.";
        case RVAchievementType::MonopolyNorthAmerica:
            return "Monopoly North America:Service 32 cities in North America.";
        case RVAchievementType::MonopolyAsia:
            return "Monopoly Asia:Service 37 cities in Asia.";
        case RVAchievementType::MonopolySouthAmerica:
            return "Monopoly South America:Service 14 cities in South America.";
        case RVAchievementType::MonopolyOceania:
            return "Monopoly Oceania:Service 12 cities in Oceania.";
        case RVAchievementType::FullyLicensed:
            return "Fully Licensed:Obtain all 6 regional licenses.";
        case RVAchievementType::StartingEvent:
            return "Starting Event:Complete 1 event.";
        case RVAchievementType::CurrentEvent:
            return "Current Event:Complete 10 events.";
        case RVAchievementType::MainEvent:
            return "Main Event:Complete 100 events.";
        case RVAchievementType::SteamerSet:
            return "Steamer Set:Collect all 4 unique steamer engines.";
        case RVAchievementType::ExpressSet:
            return "Express Set:Collect all 4 unique express engines.";
        case RVAchievementType::StandardSet:
            return "Standard Set:Collect all 4 unique standard engines.";
        case RVAchievementType::ZephyrSet:
            return "Zephyr Set:Collect all 4 unique zephyr engines.";
        case RVAchievementType::FreighterSet:
            return "Freighter Set:Collect all 4 unique freighter engines.";
        case RVAchievementType::HybridSet:
            return "Hybrid Set:Collect all 4 unique hybrid engines.";
    }
    // Reached by numbers that match no case, which can occur because callers cast plain integers
    // to the enum. The enum's fixed int type makes such a cast valid, and 27 yields "27".
    return std::to_string(static_cast<int>(award));
}
