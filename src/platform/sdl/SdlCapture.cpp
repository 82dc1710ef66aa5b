/*
 * Reads a rectangle of the renderer's output into an RGBA image of the full size asked for,
 * filling only the part that lies inside the bounds.
 */
#include "platform/sdl/SdlCapture.h"

#include <SDL.h>

namespace platform {

std::optional<Image> readRendererPixels(SDL_Renderer* renderer, int boundsW, int boundsH, int x, int y,
                                        int width, int height) {
    if (!renderer || width <= 0 || height <= 0) return std::nullopt;
    SDL_Rect r{x, y, width, height};
    SDL_Rect bounds{0, 0, boundsW, boundsH};
    SDL_Rect clip;
    if (!SDL_IntersectRect(&r, &bounds, &clip)) return std::nullopt;
    Image img;
    img.width = width;
    img.height = height;
    img.rgba.assign(size_t(width) * size_t(height) * 4, 0);
    // The pitch is the whole image's row. With x = -10, y = -5 and width 100, reading starts at
    // byte (5 * 100 + 10) * 4 = 2040.
    if (SDL_RenderReadPixels(renderer, &clip, SDL_PIXELFORMAT_RGBA32,
                             img.rgba.data() + (size_t(clip.y - y) * size_t(width) + size_t(clip.x - x)) * 4,
                             width * 4) != 0)
        return std::nullopt;
    return img;
}

}  // namespace platform
