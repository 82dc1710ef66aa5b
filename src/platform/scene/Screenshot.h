#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Host.h"
#include "platform/Image.h"

struct SDL_Renderer;

namespace platform {

// The pixels of a rectangle of what the renderer has drawn (window pixels, origin top left).
std::optional<Image> readPixels(SDL_Renderer* renderer, int x, int y, int width, int height);

// Draws one frame of the stage on a software renderer into a fresh surface of that size (no display
// needed) and returns its pixels; the same input always gives the same bytes.
std::optional<Image> renderToImage(FrameStage& stage, int pixelWidth, int pixelHeight);
bool renderToPng(FrameStage& stage, int pixelWidth, int pixelHeight, const std::string& path);

}  // namespace platform
