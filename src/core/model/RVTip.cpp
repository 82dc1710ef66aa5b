/*
 * Supplies the dialog text for a tip as one switch over its value. Each text is a fixed literal,
 * and a value that has no case falls past the switch to a number, so a caller gets a string back
 * for whatever int the enum holds.
 */
#include "core/model/RVTip.h"

std::string enumDescription(RVTip tip) {
    switch (tip) {
        case RVTip::None:
            // Needs its own case: without it None would fall through to the end and show as "0".
            return "";
        case RVTip::Events:
            return "A new event every day! A gold (!) city dot shows the event location on the map. Go to "
                   "\"Event\" in the menu to check your progress, you get a prize for completing each one!";
        case RVTip::JobValues:
            return "The more coins or bux stacked up next to the value in the job list, the more valuable the "
                   "job is. Pick up the higher value jobs to make the most profitable trips!";
        case RVTip::SpecialCrate:
            return "Purple special crates contain parts for rare engines. You can get a special crate by "
                   "leveling up, completing an event or earning an award.";
        case RVTip::TrackLayout:
            return "Make sure each rail line includes 4 or 5 cities! The more cities on a line, the better the "
                   "chance that you will find a valuable job to deliver!";
        case RVTip::Bank:
            return "You can convert bux into coins by going to the \"bank\" in the menu. Each day the exchange "
                   "rate fluctuates, so check it closely!";
        case RVTip::AddingEngines:
            // The percentages are typed into the sentence, not read from engine data, so a change
            // to those rules has to be made here by hand too.
            return "You can add additional engines or fuel cars to some trains. Use the \"train\" button when a "
                   "train is in a station to add them. Each engine adds 50% max cars, each fuel car adds 50% "
                   "fuel capacity.";
        case RVTip::Repairing:
            return "Your trains travel a long distance doing your work! They will require maintenance after "
                   "putting on a lot of miles. Repair them with coins, or use a part to make the repairs. "
                   "Trains will run at a slow speed until fixed.";
        case RVTip::StationYard:
            return "Each station can store up to 5 cars in the yard, enabling you to pick them up later with "
                   "the same or a different train. You can expand a station's capacity by spending bux.";
    }
    // Reached by values with no case: 6, a gap in the enum, gives "6".
    return std::to_string(static_cast<int>(tip));
}
