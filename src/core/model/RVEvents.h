#pragma once
#include <string>
#include <vector>

#include "core/StringExtension.h"
#include "core/model/RVEventInfo.h"
#include "platform/scene/Geometry.h"

class BlockWriter;

class RVJobInfo;

// The daily event: one definition and one event city per local date, drawn from a generator seeded
// by the date, and the count of event cars delivered towards its goal.
class RVEvents {
public:
    static constexpr int InEventGoal = 75;
    static constexpr int OutEventGoal = 50;

    // The definitions of the events table, in file order (read on first use).
    static const std::vector<RVEventInfo>& events();

    static int eseed;
    static int eventCityId;
    static int completed;
    // Event jobs are written in this colour.
    static const platform::Color eColor;

    // Today's event; the first question on a new date resets the count and draws the event city.
    static const RVEventInfo& CurrentEvent();
    static std::string CurrentStory();
    static int EventGoal();
    static int GoalsHit();
    static int DeliveredTowardsNextGoal();
    static int TotalDelivered();
    static int SecondsRemaining();
    static bool IsEventJob(const RVJobInfo& job);
    static void MakeDeliveries(int numCars);

    struct Saved {
        int eseed = 0;
        int delivered = 0;
        int eventCityId = 0;
        int completed = 0;
    };
    static std::string ToBlock();
    static void WriteBlock(BlockWriter& out);
    // The values read leniently, so parsing never fails.
    static Saved Parse(const Block& block);
    // Evaluates today's event first, then takes the saved values.
    static void Adopt(const Saved& saved);
    static void FromBlock(const Block& block);

private:
    static int _delivered;
    static void redrawCity(int cityID);
};
