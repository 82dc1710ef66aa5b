#pragma once
#include <string>

#include "platform/HostCore.h"
#include "platform/SystemClock.h"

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

    // Runs frames until quit() or the window is closed; with maxFrames >= 0, leaves after that many as
    // closing the window would (a start measured from outside).
    void run(HostApp& app, FrameStage* stage, int maxFrames = -1);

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

    SystemClock& _clock;
    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    std::string _error;
    int _pixelW = 0, _pixelH = 0;
    bool _mouseDown = false;
    bool _minimised = false;
    bool _videoInit = false;
};

}  // namespace platform
