#pragma once
// The network: cities with their map pixels and labels, tracks with their routed point lists.
#include <string>
#include <vector>

#include "Land.h"
#include "Projection.h"

namespace worldgen {

struct City {
    int id = 0;
    std::string region, name;
    double lat = 0, lon = 0;
    int scenery = 0, station = 0;
    int x = 0, y = 0;    // picture pixel of the dot
    int lx = 0, ly = 0;  // label anchor, same pixels
};

struct Point {
    int x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

struct Track {
    int id = 0;
    int a = 0, b = 0;  // city ids
    int scenery = 0;
    std::vector<Point> points;
    std::string name;
    double length() const;
};

struct World {
    std::vector<City> cities;
    std::vector<Track> tracks;
    const City* city(int id) const;
    const City* cityNamed(const std::string& name) const;
};

// Estimated size of a label in the game's pixel font, for placing labels clear of each other.
int labelWidth(const std::string& text);
constexpr int LabelHeight = 7;

bool loadCities(const std::string& path, const Projection& proj, World& world,
                std::vector<std::string>& errors);
bool loadTracks(const std::string& path, const Projection& proj, const LandMask& land, World& world,
                std::vector<std::string>& errors);
void placeLabels(World& world, const LandMask& land, const Projection& proj);

std::string citiesTable(const World& world);
std::string tracksTable(const World& world);

}  // namespace worldgen
