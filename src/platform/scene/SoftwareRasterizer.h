#pragma once
#include <cstdint>

#include "platform/Image.h"

namespace platform {

class RenderList;

// Draws a render list into pixels on the CPU: nearest texel at each pixel centre, the vertex colour
// multiplied in, alpha blended over what is there; shared triangle edges are filled once.
// The headless host's pictures come from here, because SDL's software renderer misplaces texels of
// mirrored and turned quads and leaves seams between triangles; a window's renderer draws the same list
// through SDL_RenderGeometry. Returns the pixels covered (a pixel drawn twice counts twice), the fill a
// GPU would have to do for the same list.
uint64_t rasterize(const RenderList& list, Image& target);

// Columns x0..x1-1 and rows y0..y1-1 of a picture.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int64_t area() const { return x1 > x0 && y1 > y0 ? int64_t(x1 - x0) * (y1 - y0) : 0; }
};
// The list drawn over what the target holds, inside the box only: each pixel there gets exactly the colour
// a whole drawing would give it once the box is cleared.
uint64_t rasterize(const RenderList& list, Image& target, PixelBox box);

}  // namespace platform
