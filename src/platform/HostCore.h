#pragma once
#include <deque>
#include <map>
#include <mutex>
#include <vector>

#include "platform/Host.h"

namespace platform {

// The frame loop shared by the desktop and the headless host: the post queue, persistent objects,
// routines, and the order of the calls within one frame. The concrete host supplies input, the
// renderer, timing and the screen.
class HostCore : public Host {
public:
    HostCore();
    ~HostCore() override;

    const FrameInput& input() const override { return _input; }
    void quit() override { _quit = true; }
    void setFramesPerSecond(int fps) override { _fps = fps > 0 ? fps : 60; }
    int framesPerSecond() const { return _fps; }
    bool quitRequested() const { return _quit; }

    PersistentObject* findPersistent(const std::string& name) override;
    PersistentObject* addPersistent(const std::string& name, std::unique_ptr<PersistentObject> obj) override;
    void startRoutine(Routine routine) override;
    void post(std::function<void()> work) override;
    void atEndOfFrame(std::function<void()> work) override;

    void setApp(HostApp* app) { _app = app; }
    void setStage(FrameStage* stage) { _stage = stage; }
    HostApp* app() const { return _app; }
    FrameStage* stage() const { return _stage; }

    // Calls the root's start once and installs this host in platform::services().
    void startApp();
    void pauseApp(bool paused);
    void focusApp(bool focused);
    // Tells the stage, then (once started) the root, the new drawable size.
    void resizeApp(int pixelWidth, int pixelHeight);

    // One frame: posted work, web and ads polling, dispatch(input), the root's frame, persistent objects,
    // routines, advance(dt), draw, end-of-frame work, endFrame(). True when a new picture was drawn (the
    // desktop host presents only then).
    bool runFrame(const FrameInput& input, double dt, SDL_Renderer* renderer);
    // The same frame in two steps: everything up to the drawing, then the drawing and the end of the
    // frame, so that a frame can be readied before its renderer exists.
    void beginFrame(const FrameInput& input, double dt);
    bool finishFrame(SDL_Renderer* renderer);
    // The next frame draws its picture even when it equals the last one: the window lost what it showed.
    void requestRedraw() { _redraw = true; }

    uint64_t frameCount() const { return _frames; }
    size_t routineCount() const { return _routines.size(); }

protected:
    // Clears the screen when no stage draws it.
    virtual void drawWithoutStage(SDL_Renderer* renderer);

private:
    void drainPosted();

    HostApp* _app = nullptr;
    FrameStage* _stage = nullptr;
    Host* _previousHost = nullptr;
    bool _installed = false;
    bool _started = false;
    bool _quit = false;
    bool _redraw = true;
    int _fps = 60;
    uint64_t _frames = 0;
    FrameInput _input;
    std::map<std::string, std::unique_ptr<PersistentObject>> _persistent;
    std::vector<PersistentObject*> _persistentOrder;
    std::vector<Routine> _routines;
    std::vector<std::function<void()>> _endOfFrame;
    std::mutex _postMutex;
    std::deque<std::function<void()>> _posted;
};

}  // namespace platform
