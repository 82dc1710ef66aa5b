#pragma once
#include "platform/Host.h"
#include "platform/scene/Geometry.h"

namespace platform {

// One phase of the single touch as the targets see it, in stage points.
struct Touch {
    TouchEvent::Phase phase = TouchEvent::Phase::Began;
    Vec2 position;          // now
    Vec2 previousPosition;  // at the previous phase of this touch
    Vec2 startPosition;     // where it began
    Vec2 pixel;             // now, in window pixels (origin top left)
};

}  // namespace platform
