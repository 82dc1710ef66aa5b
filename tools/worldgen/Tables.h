#pragma once
// The data tables other than the network: engines, cars, costumes, sceneries, events, breakdown
// messages, the Dotling names and the new-game block.
#include <string>
#include <vector>

#include "World.h"

namespace worldgen {

struct Engine {
    int id = 0;
    std::string name, family;
    int level = 0, cars = 0, fuel = 0, maxEngines = 0, maxTenders = 0, special = 0;
    double speed = 0;
    int craftCost() const;
};

struct Car {
    int id = 0;
    std::string name, kind, picture;
    double value = 0;
    bool active = false;
};

struct Costume {
    std::string name, cost;
    int r = 0, g = 0, b = 0;
};

struct Scenery {
    int id = 0;
    double bg = 0, mid = 0, flyby = 0, freq = 0;
    int flybys = 0;
};

struct Event {
    bool inbound = true;
    int car = 0;
    std::string costume, story;
};

struct Names {
    std::vector<std::string> male, female, last;
};

struct Content {
    std::vector<Engine> engines;
    std::vector<Car> cars;
    std::vector<Costume> costumes;
    std::vector<Scenery> sceneries;
    std::vector<Event> events;
    std::vector<std::string> breakdowns;
    Names names;
};

bool loadContent(const std::string& dataDir, Content& content, std::vector<std::string>& errors);

// Sound and picture names the other asset tools make under the same names.
std::string smokePosFor(const std::string& family);
std::string bitPosFor(const std::string& family);
std::string smokeFor(const std::string& family);
std::string chugFor(const Engine& e);

std::string enginesTable(const Content& c);
std::string carsTable(const Content& c);
std::string costumesTable(const Content& c);
std::string sceneriesTable(const Content& c);
std::string eventsText(const Content& c);
std::string breakdownText(const Content& c);
std::string namesHeader();
std::string namesSource(const Names& n);

struct NewGame {
    int munichMilan = 0, romeMilan = 0;  // track ids
    int coins = 1000, bux = 10;
    // Train ids and trip counts seed the station job lists of the tutorial's first stations; the next
    // railroad gets the highest id plus one, so the cherry steamer's id also seeds that of step 38.
    int blueId = 1, cherryId = 2;
    int blueTrips = 0, cherryTrips = 0;
};
std::string defBlock(const NewGame& g);

}  // namespace worldgen
