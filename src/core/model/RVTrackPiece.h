#pragma once
#include <cmath>

#include "core/Vector2.h"
#include "platform/scene/Container.h"
#include "platform/scene/Touch.h"

// One straight piece of a track: its geometry, and the tap area of the piece on the map. It draws nothing
// and has no transform of its own, so its local coordinates are map units.
class RVTrackPiece : public platform::Container {
public:
    RVTrackPiece(Vector2 p1, Vector2 p2) : point1(p1), point2(p2), dist(Length(p1, p2)) {}

    static float Length(Vector2 p1, Vector2 p2) {
        return std::sqrt((p1.y - p2.y) * (p1.y - p2.y) + (p1.x - p2.x) * (p1.x - p2.x));
    }

    Vector2 point1;
    Vector2 point2;
    float dist;

    // The piece's bounding rectangle; a vertical or horizontal piece gets a band 10 units wide.
    platform::Rect tapArea() const;
    bool pieceClicked(const platform::Touch& touch) const;
    // Pieces draw nothing; the map still offers each its track's state.
    void addImg(bool /*isUnlocked*/, float /*health*/) {}
};
