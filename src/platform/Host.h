#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Image.h"

struct SDL_Renderer;

namespace platform {

// One phase of the single touch (the mouse on the desktop), in window pixels, origin top-left.
struct TouchEvent {
    enum class Phase { Began, Moved, Ended, Cancelled };
    Phase phase = Phase::Began;
    float px = 0;
    float py = 0;
};

// Everything the player did since the previous frame.
struct FrameInput {
    std::vector<TouchEvent> touches;
    bool backPressed = false;  // Escape on the desktop, the back key on a phone
    std::string typed;         // typed characters this frame; '\b' = backspace, '\n' = line feed
    float wheel = 0;           // mouse wheel steps, positive = away from the player
    float wheelPx = -1;        // where the pointer stood when the wheel turned (window pixels); -1: unknown
    float wheelPy = -1;
};

// The game's root, driven by the host: start once, then one frame call per frame.
class HostApp {
public:
    virtual ~HostApp() = default;
    virtual void start() = 0;
    virtual void frame() = 0;
    virtual void pause(bool paused) = 0;   // minimised / restored
    virtual void focus(bool focused) = 0;  // window focus gained / lost
    // The window's drawable size changed (window pixels); the stage already has the new size.
    virtual void resized(int /*pixelWidth*/, int /*pixelHeight*/) {}
};

// The 2D scene's side of the frame, implemented by the scene graph.
// Per frame the host calls: dispatch(input), app.frame(), advance(dt), draw(renderer), endFrame().
class FrameStage {
public:
    virtual ~FrameStage() = default;
    virtual void resize(int pixelWidth, int pixelHeight) = 0;
    virtual void dispatch(const FrameInput& input) = 0;  // touches to the touch manager
    virtual void advance(double dt) = 0;                 // tweens and the per-frame signal
    // False when nothing was drawn because the renderer still shows this very picture; `redraw` asks for
    // it to be drawn all the same (the window lost its picture, or the frame is to be read back).
    virtual bool draw(SDL_Renderer* renderer, bool redraw) = 0;
    // Gets the picture ready that the next draw() draws (a first frame readied while the window's
    // renderer is still being made); a resize in between has draw() get it ready again.
    virtual void prepare() {}
    virtual void endFrame() = 0;  // nodes taken off this frame die here
};

// A named object that lives for the whole run and gets a call every frame (services hang off these).
class PersistentObject {
public:
    virtual ~PersistentObject() = default;
    virtual void update() {}
};

// A resumable routine: called once per frame until it returns true (done).
using Routine = std::function<bool()>;

class Host {
public:
    virtual ~Host() = default;
    virtual const FrameInput& input() const = 0;
    virtual void quit() = 0;
    virtual void setFramesPerSecond(int fps) = 0;
    virtual int pixelWidth() const = 0;
    virtual int pixelHeight() const = 0;

    // Named persistent objects: created on first use, kept for the run, updated every frame.
    virtual PersistentObject* findPersistent(const std::string& name) = 0;
    virtual PersistentObject* addPersistent(const std::string& name,
                                            std::unique_ptr<PersistentObject> obj) = 0;

    // Routines run on the game thread after the root's frame call, in the order they were started.
    virtual void startRoutine(Routine routine) = 0;

    // Work handed over from another thread (audio, network, stand-ins); run at the start of a frame.
    virtual void post(std::function<void()> work) = 0;

    // Runs once after this frame has been drawn (before it is shown), when the screen can be captured.
    virtual void atEndOfFrame(std::function<void()> work) = 0;
    // The drawn frame's pixels inside the rectangle (window pixels), top row first; only valid from an
    // end-of-frame callback. Nothing when the rectangle is empty or the host cannot read its screen.
    virtual std::optional<Image> captureScreen(int x, int y, int width, int height) = 0;
    virtual bool isHeadless() const = 0;
};

}  // namespace platform
