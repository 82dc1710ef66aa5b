#pragma once
#include <future>
#include <string>

#include "platform/HostCore.h"
#include "platform/SystemClock.h"

struct SDL_Thread;
struct SDL_Window;

namespace platform {

// The desktop host: an SDL window kept landscape (between 4:3 and 21:9), the mouse as the single touch,
// Escape as the back key, typed text, the wheel; minimise/restore pauses and resumes the root, window
// focus is its focus.
class SdlHost : public HostCore {
public:
    explicit SdlHost(SystemClock& clock);
    ~SdlHost() override;
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    // Opens the window; false (with error()) when no display can be opened.
    bool open(int width = 1280, int height = 720, const std::string& title = "Railvane");
    const std::string& error() const { return _error; }

    // The same in steps, so that the caller's own start goes on meanwhile: SDL's video set-up and the
    // renderer (libraries, the display server's answers, OpenGL) are most of the wait for a first frame.
    // initVideo() sets up SDL's video on the calling thread and is meant to run before the program has
    // started any thread: in a process of one thread the C library's streams and allocator take no locks
    // (the X library reads its compose table, half a megabyte, a character at a time), and the helper
    // some desktops fork for it (D-Bus's autolaunch) cannot inherit a lock another thread holds.
    // beginOpen() then makes the window and its renderer on a thread of its own (setting up the
    // video first if initVideo() was not called); awaitWindow() waits for the window (its renderer may
    // still be coming), awaitRenderer() for both, after which the window is drawn in from the calling
    // thread. False (with error()) when it cannot be opened.
    bool initVideo();
    void beginOpen(int width = 1280, int height = 720, const std::string& title = "Railvane");
    bool awaitWindow();
    bool awaitRenderer();

    // Runs frames until quit() or the window is closed; with maxFrames >= 0, leaves after that many as
    // closing the window would (a start measured from outside). The root starts as soon as the window is
    // made, at the size asked for, while its renderer is still being made. False (with error()) when the
    // window cannot be opened.
    bool run(HostApp& app, FrameStage* stage, int maxFrames = -1);

    int pixelWidth() const override { return _pixelW; }
    int pixelHeight() const override { return _pixelH; }
    bool isHeadless() const override { return false; }
    std::optional<Image> captureScreen(int x, int y, int width, int height) override;
    SDL_Renderer* renderer() const { return _renderer; }

    // The size to set for a window dragged to w x h so that it stays between 4:3 and 21:9.
    static void clampAspect(int& w, int& h);
    // A message box for an error the program ends on; false where the desktop cannot show one.
    static bool showErrorBox(const std::string& title, const std::string& message);

private:
    void pumpEvents(FrameInput& input);
    void updateSize();
    void openOnThread();

    SystemClock& _clock;
    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    std::string _error;
    int _pixelW = 0, _pixelH = 0;
    int _askedW = 0, _askedH = 0;
    // An SDL thread: SDL's own per-thread data goes with it when it ends.
    SDL_Thread* _opening = nullptr;
    std::string _title;
    std::promise<bool> _windowMade;
    std::shared_future<bool> _windowReady;
    bool _mouseDown = false;
    bool _minimised = false;
    bool _videoInit = false;
};

}  // namespace platform
