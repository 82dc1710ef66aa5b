/*
 * Paints a solid colour over the whole target or over one rectangle through SDL, fully opaque, and
 * leaves the renderer's draw colour changed.
 */
#include "platform/testing/TestDrawing.h"

#include <SDL.h>

namespace platform::testing {

void clearScreen(SDL_Renderer* renderer, uint8_t r, uint8_t g, uint8_t b) {
    SDL_SetRenderDrawColor(renderer, r, g, b, 255);
    SDL_RenderClear(renderer);
}

void fillRect(SDL_Renderer* renderer, int x, int y, int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    const SDL_Rect rect{x, y, w, h};
    SDL_SetRenderDrawColor(renderer, r, g, b, 255);
    SDL_RenderFillRect(renderer, &rect);
}

}  // namespace platform::testing
