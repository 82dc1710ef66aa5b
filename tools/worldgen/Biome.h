#pragma once
// What the land looks like at a place: picks the map colours and the scenery of tracks and cities.
namespace worldgen {

enum class Biome {
    Ice,
    Tundra,
    Taiga,
    Forest,
    Farmland,
    Steppe,
    Desert,
    Savanna,
    Jungle,
    Mountain,
    Outback,
    Canyon,
    Paddy
};

Biome biomeAt(double lon, double lat);
int sceneryFor(Biome b);

}  // namespace worldgen
