#pragma once
#include <optional>

#include "platform/scene/Container.h"
#include "platform/scene/Geometry.h"

namespace platform {

// Laying a built screen out again when the window changes size. Each element keeps the distance to the
// part of the screen it was placed against: an element in the left or right third (bottom or top third)
// keeps its distance to that edge, one in the middle keeps its distance to the centre, and a picture as
// wide (or tall) as the screen stretches with it. The anchor is worked out the first time and kept, so a
// screen that goes back to an earlier size looks exactly as it did.

// What the node and everything in it draws, in stage points, the node itself counted even when hidden;
// none when nothing is drawn.
std::optional<Rect> drawnBounds(Node& node);

// The anchor a span [lo, hi] of stage points takes on a screen whose half size is `half`.
ScreenAnchor inferAnchor(float lo, float hi, float half, bool stretchable);

// How far (stage points) something standing at `centre` with that anchor moves along one axis when the
// screen's size along it goes from oldSize to newSize. A stretched element scales about the centre.
float anchorShift(ScreenAnchor anchor, float centre, float oldSize, float newSize);

// The anchors of a rectangle of stage points, and how far it moves.
struct RectAnchors {
    ScreenAnchor x = ScreenAnchor::Centre, y = ScreenAnchor::Centre;
};
RectAnchors inferAnchors(const Rect& r, float oldWidth, float oldHeight);
Vec2 shiftOf(const Rect& r, RectAnchors a, const ScreenChange& change);

// Places one child of the container again (as below).
void reanchorChild(Container& parent, Node& child, const ScreenChange& change, Vec2 shifted, bool alongX = true,
                   bool alongY = true);
// Places every child of the container again for the new screen, then lets each lay out its own inside.
// `shifted`: how far the container itself has already moved. Only the axes asked for are touched.
void reanchorChildren(Container& parent, const ScreenChange& change, Vec2 shifted, bool alongX = true,
                      bool alongY = true);

// What a screen that does not lay itself out yet needs for the rule above: the size it was built or last
// laid out at, and from it the change to a new size.
class GuessedLayout {
public:
    // The size of the screen now (that of a screen being built).
    GuessedLayout();
    // The change from the size of the last call (or of the building) to this one; none when the size is
    // the same.
    std::optional<ScreenChange> change(const ScreenSize& size);
    // Lays the screen's children out by the rule for that change.
    void apply(Container& screen, const ScreenSize& size);

private:
    ScreenSize _at;
};

}  // namespace platform
