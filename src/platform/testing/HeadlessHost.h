#pragma once
#include <deque>
#include <string>

#include "platform/HostCore.h"
#include "platform/testing/FakeClock.h"

struct SDL_Surface;

namespace platform::testing {

// The frame loop without a window: SDL's software renderer draws into a surface this host owns, every
// frame stands for the same time, the fake clock moves by that time after each frame, and input is
// scripted for the coming frames.
class HeadlessHost : public HostCore {
public:
    explicit HeadlessHost(FakeClock& clock, int pixelWidth = 1280, int pixelHeight = 720,
                          double frameTime = 1.0 / 60.0);
    ~HeadlessHost() override;
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    // Installs this host, tells the stage its size and calls the root's start.
    void start(HostApp& app, FrameStage* stage = nullptr);
    void step(int frames = 1);
    // Steps until the condition holds (tested before each frame); false when it still fails after maxFrames.
    bool stepUntil(const std::function<bool()>& condition, int maxFrames = 600);

    // Input for the next frame (window pixels).
    void touchDown(float x, float y);
    void touchMove(float x, float y);
    void touchUp(float x, float y);
    void tap(float x, float y);  // down on the next frame, up on the one after
    // The same at a stage point (origin at the centre, y up), through the scene's screen metrics;
    // window pixels when the stage is no scene.
    void tapStage(float x, float y);
    void touchDownStage(float x, float y);
    void touchMoveStage(float x, float y);
    void touchUpStage(float x, float y);
    void pressBack();
    void type(const std::string& text);
    void wheel(float steps);
    // The wheel with the pointer at a stage point.
    void wheelAtStage(float steps, float x, float y);
    void sendPause(bool paused) { pauseApp(paused); }
    void sendFocus(bool focused) { focusApp(focused); }

    void resize(int pixelWidth, int pixelHeight);
    int pixelWidth() const override { return _width; }
    int pixelHeight() const override { return _height; }
    bool isHeadless() const override { return true; }
    double frameTime() const { return _frameTime; }
    FakeClock& clock() { return _clock; }

    // Off: frames run without drawing (long scripted runs); a capture draws the scene as it is first.
    void setDrawing(bool on) { _drawing = on; }

    SDL_Surface* surface() const { return _surface; }
    SDL_Renderer* renderer() const { return _renderer; }
    std::optional<Image> captureScreen(int x, int y, int width, int height) override;
    std::optional<Image> screenshot() { return captureScreen(0, 0, _width, _height); }
    bool saveScreenshot(const std::string& pngPath);

private:
    FrameInput& queued(size_t framesAhead);
    std::pair<float, float> stageToPixel(float x, float y) const;
    void createTarget();
    void destroyTarget();

    FakeClock& _clock;
    int _width;
    int _height;
    double _frameTime;
    SDL_Surface* _surface = nullptr;
    SDL_Renderer* _renderer = nullptr;
    std::deque<FrameInput> _queued;
    bool _drawing = true;
};

}  // namespace platform::testing
