#pragma once
#include <string>

#include "core/Vector2.h"

class RVCity;

// A city's node on the map. The model keeps only its geometry; the map draws it.
class RVCityDot {
public:
    RVCityDot(std::string name, Vector2 pos, Vector2 labelPos)
        : position(pos), lblPosition(labelPos), cityName(std::move(name)) {}

    Vector2 position;     // map units, y up
    Vector2 lblPosition;  // anchor of the name label
    std::string cityName;

    // What the map shows of the city, taken from it on every update.
    bool unlocked = false;
    bool shown = false;
    void updateFromCity(const RVCity& city);
};
