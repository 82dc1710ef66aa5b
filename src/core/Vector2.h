#pragma once
#include "platform/scene/Geometry.h"

// Map and stage positions share the scene's vector.
using Vector2 = platform::Vec2;
