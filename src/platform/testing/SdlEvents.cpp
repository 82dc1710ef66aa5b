/*
 * Builds input and window events by hand and puts them on SDL's own queue, where the program's
 * event loop picks them up like real ones. Each function fills a zeroed SDL_Event and hands it to
 * SDL_PushEvent, which copies it, so the local may end with the call. Fields left unset, such as
 * the window id, stay zero. The results of the pushes are not looked at.
 */
#include "platform/testing/SdlEvents.h"

#include <SDL.h>

#include <cstring>

namespace platform::testing {

void pushKey(Key key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    switch (key) {
        case Key::Escape:
            e.key.keysym.sym = SDLK_ESCAPE;
            break;
        case Key::Backspace:
            e.key.keysym.sym = SDLK_BACKSPACE;
            break;
        case Key::Return:
            e.key.keysym.sym = SDLK_RETURN;
            break;
        case Key::Other:
            // Any key that is not one of the three above will do here.
            e.key.keysym.sym = SDLK_F5;
            break;
    }
    SDL_PushEvent(&e);
}

void pushText(const std::string& utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // Copies at most one byte less than the field holds; the zeroed event supplies the terminator.
    std::strncpy(e.text.text, utf8.c_str(), sizeof e.text.text - 1);
    SDL_PushEvent(&e);
}

void pushMouseButton(bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

void pushMouseMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
}

void pushWheel(float steps) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    // The cast drops the fraction: 0.5 steps give y = 0 and preciseY = 0.5.
    e.wheel.y = int(steps);
    e.wheel.preciseY = steps;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&e);
}

void pushWindowEvent(WindowChange change, int w, int h) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    switch (change) {
        case WindowChange::Minimised:
            e.window.event = SDL_WINDOWEVENT_MINIMIZED;
            break;
        case WindowChange::Restored:
            e.window.event = SDL_WINDOWEVENT_RESTORED;
            break;
        case WindowChange::FocusGained:
            e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
            break;
        case WindowChange::FocusLost:
            e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
            break;
        case WindowChange::Resized:
            e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
            break;
        case WindowChange::Exposed:
            e.window.event = SDL_WINDOWEVENT_EXPOSED;
            break;
    }
    // For Resized these carry the new width and height.
    e.window.data1 = w;
    e.window.data2 = h;
    SDL_PushEvent(&e);
}

void pushQuit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

}  // namespace platform::testing
