#pragma once
#include <cmath>

#include "core/Vector2.h"

// One straight piece of a track on the map.
class RVTrackPiece {
public:
    RVTrackPiece(Vector2 p1, Vector2 p2)
        : point1(p1),
          point2(p2),
          dist(std::sqrt((p1.y - p2.y) * (p1.y - p2.y) + (p1.x - p2.x) * (p1.x - p2.x))) {}

    Vector2 point1;
    Vector2 point2;
    float dist;
};
