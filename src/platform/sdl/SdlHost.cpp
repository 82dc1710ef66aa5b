#include "platform/sdl/SdlHost.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <utility>
#include <vector>

#include "platform/Audio.h"
#include "platform/QuitSignals.h"
#include "platform/Services.h"
#include "platform/sdl/SdlCapture.h"

namespace platform {

namespace {

// The C library gives each thread a heap of its own and grows it by what each allocation needs, one
// mprotect call at a time: making the renderer took some 2,000 of them on the window's thread (about
// 3.5 ms of its 45). Growing the heap in blocks first, then letting them go, keeps the room (the pages
// themselves are given back) for a fraction of that.
void growThreadHeap() {
    constexpr size_t kBlock = 120 * 1024;  // below the size the library maps on its own
    constexpr size_t kRoom = 32u << 20;
    std::vector<void*> blocks;
    blocks.reserve(kRoom / kBlock);
    for (size_t i = 0; i < kRoom / kBlock; ++i) blocks.push_back(std::malloc(kBlock));
    for (void* b : blocks) std::free(b);
}

}  // namespace

SdlHost::SdlHost(SystemClock& clock) : _clock(clock) {}

SdlHost::~SdlHost() {
    awaitRenderer();
    if (_renderer) SDL_DestroyRenderer(_renderer);
    if (_window) SDL_DestroyWindow(_window);
    if (_videoInit) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlHost::clampAspect(int& w, int& h) {
    if (w <= 0 || h <= 0) return;
    if (w * 3 < h * 4)
        h = w * 3 / 4;  // narrower than 4:3
    else if (w * 9 > h * 21)
        w = h * 21 / 9;  // wider than 21:9
}

bool SdlHost::showErrorBox(const std::string& title, const std::string& message) {
    // With no parent window this works even when open() has failed.
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr) == 0;
}

bool SdlHost::open(int width, int height, const std::string& title) {
    beginOpen(width, height, title);
    if (!awaitRenderer()) return false;
    updateSize();
    return true;
}

bool SdlHost::initVideo() {
    if (_videoInit) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        _error = SDL_GetError();
        return false;
    }
    _videoInit = true;
    // After SDL's own set-up, which catches only interrupt and terminate.
    catchQuitSignals();
    return true;
}

void SdlHost::beginOpen(int width, int height, const std::string& title) {
    if (_windowReady.valid()) return;
    clampAspect(width, height);
    _askedW = width;
    _askedH = height;
    _title = title;
    _windowReady = _windowMade.get_future().share();
    if (!initVideo()) {
        _windowMade.set_value(false);
        return;
    }
    _opening = SDL_CreateThread(
        [](void* host) {
            static_cast<SdlHost*>(host)->openOnThread();
            return 0;
        },
        "window", this);
    if (!_opening) {
        _error = SDL_GetError();
        _windowMade.set_value(false);
    }
}

bool SdlHost::awaitWindow() { return _windowReady.valid() ? _windowReady.get() : _window != nullptr; }

bool SdlHost::awaitRenderer() {
    if (_opening) SDL_WaitThread(_opening, nullptr);
    _opening = nullptr;
    return _renderer != nullptr;
}

void SdlHost::openOnThread() {
    growThreadHeap();
    _window = SDL_CreateWindow(_title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, _askedW,
                               _askedH, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!_window) {
        _error = SDL_GetError();
        _windowMade.set_value(false);
        return;
    }
    SDL_SetWindowMinimumSize(_window, 480, 270);
    _windowMade.set_value(true);
    // SDL's OpenGL renderer keeps its shaders: without them (SDL_HINT_RENDER_OPENGL_SHADERS off, a few
    // milliseconds quicker to start) the frames drawn through the kept canvas lose their textures.
    _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!_renderer) _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
    if (!_renderer) {
        _error = SDL_GetError();
        return;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_StartTextInput();
    // An OpenGL renderer's context is current on this thread only: let go, and SDL's renderer takes it up
    // on the thread that draws.
    if (SDL_GL_GetCurrentContext()) SDL_GL_MakeCurrent(_window, nullptr);
}

void SdlHost::updateSize() {
    // On a high-DPI display the output has more pixels than the window has units, so the window
    // size would not do here.
    if (_renderer) SDL_GetRendererOutputSize(_renderer, &_pixelW, &_pixelH);
    resizeApp(_pixelW, _pixelH);
}

void SdlHost::pumpEvents(FrameInput& input) {
    int winW = 1, winH = 1;
    SDL_GetWindowSize(_window, &winW, &winH);
    const float sx = winW > 0 ? float(_pixelW) / float(winW) : 1.0f;
    const float sy = winH > 0 ? float(_pixelH) / float(winH) : 1.0f;
    if (quitSignalled()) {
        // A hang-up or terminate from the session leaves the game as closing the window does.
        pauseApp(true);
        quit();
        return;
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                // Closing the window leaves the game as a trip to the background would.
                pauseApp(true);
                quit();
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED: {
                        int w = e.window.data1, h = e.window.data2;
                        clampAspect(w, h);
                        if (w != e.window.data1 || h != e.window.data2) SDL_SetWindowSize(_window, w, h);
                        updateSize();
                        break;
                    }
                    case SDL_WINDOWEVENT_MINIMIZED:
                        if (!_minimised) {
                            _minimised = true;
                            // A game in the background is silent, as on a phone.
                            if (Audio* audio = services().audio) audio->pauseAll(true);
                            pauseApp(true);
                        }
                        break;
                    case SDL_WINDOWEVENT_EXPOSED:
                        requestRedraw();
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                    case SDL_WINDOWEVENT_SHOWN:
                        requestRedraw();
                        if (_minimised) {
                            _minimised = false;
                            if (Audio* audio = services().audio) audio->pauseAll(false);
                            pauseApp(false);
                        }
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        focusApp(true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        if (_mouseDown) {
                            _mouseDown = false;
                            SDL_CaptureMouse(SDL_FALSE);
                            input.touches.push_back({TouchEvent::Phase::Cancelled, 0, 0});
                        }
                        focusApp(false);
                        break;
                    default:
                        break;
                }
                break;
            case SDL_KEYDOWN:
                switch (e.key.keysym.sym) {
                    case SDLK_ESCAPE:
                    case SDLK_AC_BACK:
                        if (!e.key.repeat) input.backPressed = true;
                        break;
                    case SDLK_BACKSPACE:
                        input.typed.push_back('\b');
                        break;
                    case SDLK_RETURN:
                    case SDLK_KP_ENTER:
                        input.typed.push_back('\n');
                        break;
                    default:
                        break;
                }
                break;
            case SDL_TEXTINPUT:
                input.typed += e.text.text;
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && !_mouseDown) {
                    _mouseDown = true;
                    SDL_CaptureMouse(SDL_TRUE);
                    input.touches.push_back(
                        {TouchEvent::Phase::Began, float(e.button.x) * sx, float(e.button.y) * sy});
                }
                break;
            case SDL_MOUSEMOTION:
                if (_mouseDown)
                    input.touches.push_back(
                        {TouchEvent::Phase::Moved, float(e.motion.x) * sx, float(e.motion.y) * sy});
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && _mouseDown) {
                    _mouseDown = false;
                    SDL_CaptureMouse(SDL_FALSE);
                    input.touches.push_back(
                        {TouchEvent::Phase::Ended, float(e.button.x) * sx, float(e.button.y) * sy});
                }
                break;
            case SDL_MOUSEWHEEL: {
                float y = e.wheel.preciseY;
                if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
                input.wheel += y;
                input.wheelPx = float(e.wheel.mouseX) * sx;
                input.wheelPy = float(e.wheel.mouseY) * sy;
                break;
            }
            default:
                break;
        }
    }
}

bool SdlHost::run(HostApp& app, FrameStage* stage, int maxFrames) {
    using clock = std::chrono::steady_clock;
    setApp(&app);
    setStage(stage);
    if (!awaitWindow()) return false;
    // The root's start needs no renderer: it runs while the renderer is made, at the size asked for, and
    // hears of another one once the drawable's is known.
    if (_renderer) {
        SDL_GetRendererOutputSize(_renderer, &_pixelW, &_pixelH);
    } else {
        _pixelW = _askedW;
        _pixelH = _askedH;
    }
    resizeApp(_pixelW, _pixelH);
    startApp();
    // So does the first frame, all but its drawing, its picture readied. The window's events are not read
    // while the renderer makes the window over for OpenGL: those that come before the first frame is drawn
    // are the second frame's input.
    auto last = clock::now();
    const bool readied = maxFrames != 0;
    if (readied) {
        _clock.setFrameTime(1.0 / framesPerSecond());
        beginFrame(FrameInput{}, _clock.frameTime());
        if (stage) stage->prepare();
    }
    if (!awaitRenderer()) {
        // Started, the root leaves as closing the window would.
        if (readied) finishFrame(nullptr);
        pauseApp(true);
        return false;
    }
    const int startedW = _pixelW, startedH = _pixelH;
    SDL_GetRendererOutputSize(_renderer, &_pixelW, &_pixelH);
    if (_pixelW != startedW || _pixelH != startedH) resizeApp(_pixelW, _pixelH);
    FrameInput early;
    if (readied) {
        pumpEvents(early);
        // Closed already: the frame ends undrawn.
        if (finishFrame(quitRequested() ? nullptr : _renderer)) SDL_RenderPresent(_renderer);
    }
    for (int frame = readied ? 1 : 0; !quitRequested(); ++frame) {
        if (frame == maxFrames) {
            pauseApp(true);
            quit();
            break;
        }
        const auto frameStart = clock::now();
        // A long stall (a dragged window, a debugger) counts as one long frame at most a quarter second.
        const double dt = std::clamp(std::chrono::duration<double>(frameStart - last).count(), 0.0, 0.25);
        last = frameStart;
        _clock.setFrameTime(dt > 0 ? dt : 1.0 / framesPerSecond());

        FrameInput input = std::exchange(early, FrameInput{});
        pumpEvents(input);
        if (quitRequested()) break;
        // An unchanged picture is neither drawn nor presented: the window still shows it, and presenting
        // would show a back buffer that holds an older frame.
        if (runFrame(input, _clock.frameTime(), _renderer)) SDL_RenderPresent(_renderer);

        const auto target = std::chrono::duration<double>(1.0 / framesPerSecond());
        const auto spent = clock::now() - frameStart;
        if (spent < target) std::this_thread::sleep_for(target - spent);
    }
    return true;
}

std::optional<Image> SdlHost::captureScreen(int x, int y, int width, int height) {
    // SDL does not keep the drawn picture after SDL_RenderPresent, so a capture belongs after
    // drawing and before the present in run().
    return readRendererPixels(_renderer, _pixelW, _pixelH, x, y, width, height);
}

}  // namespace platform
