/*
 * Works out the rectangle in which one track piece takes taps, and tests touches against it.
 */
#include "core/model/RVTrackPiece.h"

#include <algorithm>

#include "core/KWUtils.h"

platform::Rect RVTrackPiece::tapArea() const {
    platform::Rect r{std::min(point1.x, point2.x), std::min(point1.y, point2.y),
                     std::fabs(point2.x - point1.x), std::fabs(point2.y - point1.y)};
    if (r.width == 0) {
        r.width = 10;
        r.x -= 4;
    }
    if (r.height == 0) {
        r.height = 10;
        r.y -= 5;
    }
    return r;
}

bool RVTrackPiece::pieceClicked(const platform::Touch& touch) const {
    if (!parent()) {
        KWUtils::Log("track piece doesn't have a container!");
        return false;
    }
    // The touch is converted first because the rectangle is built from the piece's points, which
    // are in local coordinates.
    return tapArea().contains(globalToLocal(touch.position));
}
