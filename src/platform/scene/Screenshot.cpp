/*
 * Draws a stage into a memory surface through a software renderer and reads the pixels back as an
 * image, which can go on to a PNG; a failed step gives an empty result or false.
 */
#include "platform/scene/Screenshot.h"

#include <SDL.h>

#include "platform/scene/Scene.h"

namespace platform {

std::optional<Image> readPixels(SDL_Renderer* renderer, int x, int y, int width, int height) {
    if (!renderer || width <= 0 || height <= 0) return std::nullopt;
    Image img;
    img.width = width;
    img.height = height;
    img.rgba.resize(size_t(width) * size_t(height) * 4);
    SDL_Rect r{x, y, width, height};
    if (SDL_RenderReadPixels(renderer, &r, SDL_PIXELFORMAT_RGBA32, img.rgba.data(), width * 4) != 0)
        return std::nullopt;
    return img;
}

std::optional<Image> renderToImage(FrameStage& stage, int pixelWidth, int pixelHeight) {
    if (pixelWidth <= 0 || pixelHeight <= 0) return std::nullopt;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, pixelWidth, pixelHeight, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return std::nullopt;
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        SDL_FreeSurface(surface);
        return std::nullopt;
    }
    // The earlier size is not put back here, so a stage still in use has to be resized again by
    // its caller.
    stage.resize(pixelWidth, pixelHeight);
    stage.draw(renderer, true);
    SDL_RenderFlush(renderer);
    auto img = readPixels(renderer, 0, 0, pixelWidth, pixelHeight);
    // Must come before the renderer is destroyed, as SDL frees a renderer's textures with it and
    // the scene's pointers would dangle.
    if (auto* scene = dynamic_cast<Scene*>(&stage)) scene->forgetRenderer(renderer);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    return img;
}

bool renderToPng(FrameStage& stage, int pixelWidth, int pixelHeight, const std::string& path) {
    auto img = renderToImage(stage, pixelWidth, pixelHeight);
    return img && writePng(path, *img);
}

}  // namespace platform
