/*
 * Drives HostCore from test code, one runFrame() per step, and reads the picture back from a
 * surface in memory. Input calls write into a queue of FrameInput records whose front belongs to
 * the next frame; step() takes one record per frame, so input must be queued before the step that
 * should see it. The stage-point variants convert to pixels first and then use the same queue.
 */
#include "platform/testing/HeadlessHost.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/scene/Scene.h"
#include "platform/sdl/SdlCapture.h"

namespace platform::testing {

HeadlessHost::HeadlessHost(FakeClock& clock, int pixelWidth, int pixelHeight, double frameTime)
    : _clock(clock),
      _width(std::max(1, pixelWidth)),
      _height(std::max(1, pixelHeight)),
      _frameTime(frameTime) {
    _clock.setFrameTime(_frameTime);
    createTarget();
}

HeadlessHost::~HeadlessHost() { destroyTarget(); }

// Either pointer may stay null if SDL fails. Clearing to opaque black gives a capture before the
// first drawn frame defined pixels.
void HeadlessHost::createTarget() {
    _surface = SDL_CreateRGBSurfaceWithFormat(0, _width, _height, 32, SDL_PIXELFORMAT_RGBA32);
    if (_surface) _renderer = SDL_CreateSoftwareRenderer(_surface);
    if (_renderer) {
        SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
        SDL_RenderClear(_renderer);
    }
}

void HeadlessHost::destroyTarget() {
    // The renderer goes first because it draws into the surface.
    if (_renderer) SDL_DestroyRenderer(_renderer);
    if (_surface) SDL_FreeSurface(_surface);
    _renderer = nullptr;
    _surface = nullptr;
}

void HeadlessHost::resize(int pixelWidth, int pixelHeight) {
    destroyTarget();
    _width = std::max(1, pixelWidth);
    _height = std::max(1, pixelHeight);
    createTarget();
    resizeApp(_width, _height);
}

void HeadlessHost::start(HostApp& app, FrameStage* stage) {
    setApp(&app);
    setStage(stage);
    if (stage) stage->resize(_width, _height);
    startApp();
}

void HeadlessHost::step(int frames) {
    // A quit request ends the batch early; a frame with nothing queued runs on an empty
    // FrameInput.
    for (int i = 0; i < frames && !quitRequested(); ++i) {
        FrameInput input;
        if (!_queued.empty()) {
            input = std::move(_queued.front());
            _queued.pop_front();
        }
        _clock.setFrameTime(_frameTime);
        runFrame(input, _frameTime, _drawing ? _renderer : nullptr);
        // Moving the clock last means that, with 0.02 s frames, three steps run at offsets 0, 0.02
        // and 0.04.
        _clock.advance(_frameTime);
    }
}

bool HeadlessHost::stepUntil(const std::function<bool()>& condition, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (condition()) return true;
        if (quitRequested()) return false;
        step();
    }
    // The last step may have made the condition true; with maxFrames 0 this is the only test.
    return condition();
}

// Fills gaps with empty records: queued(1) on an empty queue adds two, which puts a tap's release
// one frame after its press. The reference is valid until step() takes that record.
FrameInput& HeadlessHost::queued(size_t framesAhead) {
    while (_queued.size() <= framesAhead) _queued.emplace_back();
    return _queued[framesAhead];
}

void HeadlessHost::touchDown(float x, float y) {
    queued(0).touches.push_back({TouchEvent::Phase::Began, x, y});
}
void HeadlessHost::touchMove(float x, float y) {
    queued(0).touches.push_back({TouchEvent::Phase::Moved, x, y});
}
void HeadlessHost::touchUp(float x, float y) {
    queued(0).touches.push_back({TouchEvent::Phase::Ended, x, y});
}

void HeadlessHost::tap(float x, float y) {
    queued(0).touches.push_back({TouchEvent::Phase::Began, x, y});
    queued(1).touches.push_back({TouchEvent::Phase::Ended, x, y});
}

// Conversion happens when the input is queued, so a later resize() does not move the point.
std::pair<float, float> HeadlessHost::stageToPixel(float x, float y) const {
    if (const auto* scene = dynamic_cast<const Scene*>(stage())) {
        const auto p = scene->screen().stageToPixel({x, y});
        return {p.x, p.y};
    }
    return {x, y};
}

void HeadlessHost::tapStage(float x, float y) {
    const auto [px, py] = stageToPixel(x, y);
    tap(px, py);
}
void HeadlessHost::touchDownStage(float x, float y) {
    const auto [px, py] = stageToPixel(x, y);
    touchDown(px, py);
}
void HeadlessHost::touchMoveStage(float x, float y) {
    const auto [px, py] = stageToPixel(x, y);
    touchMove(px, py);
}
void HeadlessHost::touchUpStage(float x, float y) {
    const auto [px, py] = stageToPixel(x, y);
    touchUp(px, py);
}

void HeadlessHost::pressBack() { queued(0).backPressed = true; }
void HeadlessHost::type(const std::string& text) { queued(0).typed += text; }
void HeadlessHost::wheel(float steps) { queued(0).wheel += steps; }
void HeadlessHost::wheelAtStage(float steps, float x, float y) {
    const auto [px, py] = stageToPixel(x, y);
    FrameInput& in = queued(0);
    in.wheel += steps;
    in.wheelPx = px;
    in.wheelPy = py;
}

std::optional<Image> HeadlessHost::captureScreen(int x, int y, int width, int height) {
    if (!_surface) return std::nullopt;
    // With drawing off the surface may hold an older picture, so the stage is drawn here without
    // running a frame.
    if (!_drawing && stage() && _renderer) stage()->draw(_renderer, true);
    return readRendererPixels(_renderer, _width, _height, x, y, width, height);
}

bool HeadlessHost::saveScreenshot(const std::string& pngPath) {
    const auto img = screenshot();
    return img && writePng(pngPath, *img);
}

}  // namespace platform::testing
