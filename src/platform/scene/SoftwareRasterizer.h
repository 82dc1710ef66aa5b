#pragma once
#include <cstdint>

#include "platform/Image.h"
#include "platform/scene/Geometry.h"

namespace platform {

class RenderList;

// Draws a render list into pixels on the CPU: nearest texel at each pixel centre, the vertex colour
// multiplied in, alpha blended over what is there; shared triangle edges are filled once.
// The headless host's pictures come from here, because SDL's software renderer misplaces texels of
// mirrored and turned quads and leaves seams between triangles; a window's renderer draws the same list
// through SDL_RenderGeometry. Returns the pixels covered (a pixel drawn twice counts twice), the fill a
// GPU would have to do for the same list.
uint64_t rasterize(const RenderList& list, Image& target);

// The list drawn over what the target holds, inside the box only: each pixel there gets exactly the colour
// a whole drawing would give it once the box is cleared.
uint64_t rasterize(const RenderList& list, Image& target, PixelBox box);

}  // namespace platform
