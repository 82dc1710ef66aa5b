/*
 * Turns a place in degrees into a climate class, and a climate class into a scenery number. The
 * climate comes from fixed cut-offs near the poles, a default by latitude and a table of
 * rectangles in which a later match replaces an earlier one, so the order of the table is part of
 * its meaning.
 */
#include "Biome.h"

namespace worldgen {

namespace {
// Edges are in degrees. The west and south edges belong to the box, the east and north edges do
// not, so of two boxes that meet at an edge only one claims a point on it.
struct Box {
    double lon0, lat0, lon1, lat1;
    Biome biome;
};

// Later boxes win. Rough, hand-drawn climate zones: enough for a believable pixel map.
const Box kBoxes[] = {
    // The Americas
    {-170, 50, -50, 72, Biome::Taiga},
    {-125, 42, -95, 55, Biome::Steppe},
    {-100, 30, -80, 50, Biome::Farmland},
    {-92, 30, -66, 47, Biome::Forest},
    {-125, 32, -104, 42, Biome::Desert},
    {-114, 35, -108, 38.5, Biome::Canyon},
    {-116, 42, -106, 49, Biome::Mountain},  // the Rockies
    {-112, 38.5, -105, 42, Biome::Mountain},
    {-124, 44, -118, 52, Biome::Forest},
    {-117, 18, -96, 32, Biome::Desert},
    {-105, 14, -94, 22, Biome::Mountain},
    {-96, 7, -77, 20, Biome::Jungle},
    {-85, 17, -74, 24, Biome::Forest},
    {-80, -20, -44, 8, Biome::Jungle},
    {-82, -20, -68, 8, Biome::Mountain},
    {-44, -20, -34, -2, Biome::Savanna},
    {-62, -34, -40, -14, Biome::Savanna},
    {-66, -40, -56, -28, Biome::Steppe},
    {-72, -56, -62, -40, Biome::Steppe},
    {-76, -56, -68, -16, Biome::Mountain},
    {-75, -27, -68, -16, Biome::Desert},
    // Europe and the north
    {-12, 35, 45, 72, Biome::Farmland},
    {5, 55, 45, 72, Biome::Taiga},
    {-10, 36, 0, 44, Biome::Steppe},
    {6.0, 45.8, 15.5, 47.5, Biome::Mountain},  // the Alps
    {6.2, 44.0, 7.6, 45.9, Biome::Mountain},
    {-1.5, 42.3, 2.5, 43.2, Biome::Mountain},  // the Pyrenees
    {35, 45, 60, 55, Biome::Steppe},
    // Africa and Arabia
    {-18, 15, 40, 30, Biome::Desert},
    {-10, 30, 12, 36, Biome::Steppe},
    {-18, 5, 45, 15, Biome::Savanna},
    {-10, -5, 30, 6, Biome::Jungle},
    {8, -5, 30, 5, Biome::Jungle},
    {30, -20, 52, 12, Biome::Savanna},
    {36, 4, 42, 14, Biome::Mountain},
    {10, -35, 35, -5, Biome::Savanna},
    {11, -30, 20, -16, Biome::Desert},
    {17, -35, 28, -30, Biome::Farmland},
    {35, 12, 60, 32, Biome::Desert},
    // Asia
    {40, 30, 70, 40, Biome::Desert},
    {45, 32, 60, 38, Biome::Mountain},
    {50, 38, 90, 48, Biome::Steppe},
    {55, 38, 65, 43, Biome::Desert},
    {60, 48, 140, 62, Biome::Taiga},
    {60, 62, 180, 78, Biome::Tundra},
    {90, 40, 120, 50, Biome::Steppe},
    {75, 36, 110, 42, Biome::Desert},
    {69, 33, 80, 38, Biome::Mountain},   // Hindu Kush and Karakoram
    {78, 29, 100, 36, Biome::Mountain},  // the Himalaya and Tibet
    {80, 27.5, 92, 29, Biome::Mountain},
    {68, 8, 90, 28, Biome::Farmland},
    {68, 24, 74, 29, Biome::Desert},
    {100, 22, 122, 40, Biome::Farmland},
    {105, 22, 120, 30, Biome::Paddy},
    {92, 8, 110, 24, Biome::Paddy},
    {95, -10, 130, 8, Biome::Jungle},
    {119, 5, 126, 19, Biome::Jungle},
    {120, 30, 146, 46, Biome::Forest},
    {120, 40, 135, 50, Biome::Forest},
    // Oceania
    {113, -39, 154, -11, Biome::Outback},
    {113, -36, 122, -30, Biome::Farmland},
    {138, -39, 154, -26, Biome::Farmland},
    {140, -20, 154, -10, Biome::Jungle},
    {130, -13, 137, -11, Biome::Savanna},
    {140, -11, 156, -1, Biome::Jungle},
    {143, -44, 149, -40, Biome::Forest},
    {165, -48, 179, -34, Biome::Farmland},
    {166, -46, 172, -40, Biome::Mountain},
    {160, -24, 181, -14, Biome::Jungle},
};
}  // namespace

// The whole table is scanned and the last match stays. At -110, 36 the Desert box matches first
// and the smaller Canyon box after it, so the answer is Canyon; a small box must stand below the
// larger ones it cuts into.
Biome biomeAt(double lon, double lat) {
    if (lat > 72 || lat < -60) return Biome::Ice;
    bool iceland = lon > -25 && lon < -13 && lat > 63 && lat < 67;
    // Iceland also passes the Greenland test below, so it has to return first or it would turn to
    // Ice.
    if (iceland) return Biome::Tundra;
    if (lon < -12 && lon > -75 && lat > 59.5) return Biome::Ice;  // Greenland
    Biome b = lat > 60 ? Biome::Tundra : Biome::Farmland;
    // The box table counts west as negative: 190 becomes -170, the west edge of the first Taiga
    // box.
    if (lon > 180) lon -= 360;
    for (const Box& box : kBoxes)
        if (lon >= box.lon0 && lon < box.lon1 && lat >= box.lat0 && lat < box.lat1) b = box.biome;
    // Overrides the boxes: several northern ones reach 72 or beyond, yet land between 66 and 72
    // ends as Tundra.
    if (lat > 66) b = Biome::Tundra;
    return b;
}

// Several climates share a number. 11 is not among the results, as checkWorld refuses it for a
// city.
int sceneryFor(Biome b) {
    switch (b) {
        case Biome::Ice:
        case Biome::Tundra:
            return 8;
        case Biome::Taiga:
        case Biome::Forest:
            return 2;
        case Biome::Farmland:
            return 1;
        case Biome::Steppe:
            return 7;
        case Biome::Desert:
            return 4;
        case Biome::Savanna:
            return 5;
        case Biome::Jungle:
            return 6;
        case Biome::Mountain:
            return 3;
        case Biome::Outback:
            return 14;
        case Biome::Canyon:
            return 12;
        case Biome::Paddy:
            return 13;
    }
    // Reached only by a value outside the enumerators, which then gets the same number as
    // Farmland.
    return 1;
}

}  // namespace worldgen
