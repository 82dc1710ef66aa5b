#pragma once
#include <cstdint>

struct SDL_Renderer;

namespace platform::testing {

// Drawing for stand-in stages in tests, so tests need no SDL header.
void clearScreen(SDL_Renderer* renderer, uint8_t r, uint8_t g, uint8_t b);
void fillRect(SDL_Renderer* renderer, int x, int y, int w, int h, uint8_t r, uint8_t g, uint8_t b);

}  // namespace platform::testing
