#pragma once
#include <optional>

#include "platform/Image.h"

struct SDL_Renderer;

namespace platform {

// The drawn pixels of a rectangle of a renderer's output (boundsW x boundsH pixels). Parts of the
// rectangle outside the output stay transparent black; nothing when no part of it lies inside.
std::optional<Image> readRendererPixels(SDL_Renderer* renderer, int boundsW, int boundsH, int x, int y,
                                        int width, int height);

}  // namespace platform
