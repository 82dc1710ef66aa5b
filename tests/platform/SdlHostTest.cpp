#include <gtest/gtest.h>

#include "platform/sdl/SdlHost.h"
#include "platform/testing/SdlEvents.h"
#include "platform/testing/TestServices.h"

using namespace platform::testing;
using platform::FrameInput;
using platform::TouchEvent;

namespace {

// Plays a script: step i runs in frame i and queues events for the next frame; the inputs are kept.
struct ScriptedApp : platform::HostApp {
    platform::SdlHost& host;
    std::vector<std::function<void()>> script;
    std::vector<FrameInput> inputs;
    std::vector<std::string> calls;
    int startW = 0, startH = 0;
    explicit ScriptedApp(platform::SdlHost& h) : host(h) {}
    void start() override {
        calls.push_back("start");
        startW = host.pixelWidth();
        startH = host.pixelHeight();
    }
    void frame() override {
        inputs.push_back(host.input());
        const size_t i = inputs.size() - 1;
        if (i < script.size())
            script[i]();
        else
            host.quit();
    }
    void pause(bool p) override { calls.push_back(p ? "pause" : "resume"); }
    void focus(bool f) override { calls.push_back(f ? "focus" : "blur"); }
};

}  // namespace

// SDL's dummy video driver (set for every test) gives a real window and renderer without a display.
TEST(SdlHost, DesktopEventsBecomeFrameInput) {
    TestServices fx;
    platform::SystemClock clock;
    platform::SdlHost host(clock);
    // The window has to be open before run(); on failure the host's own error text is printed.
    ASSERT_TRUE(host.open(640, 360)) << host.error();
    EXPECT_EQ(host.pixelWidth(), 640);
    EXPECT_EQ(host.pixelHeight(), 360);

    ScriptedApp app(host);
    app.script = {
        [] {
            pushMouseButton(true, 10, 20);
            pushMouseMotion(15, 25);
            pushText("R\xC3\xA9");
            pushKey(Key::Backspace);
            pushKey(Key::Return);
            pushKey(Key::Escape);
            pushKey(Key::Other);
            pushWheel(-2);
        },
        [] {
            pushMouseMotion(30, 40);
            pushMouseButton(false, 31, 41);
            pushMouseMotion(50, 50);  // no button held: no touch
        },
        [] {
            // Sent twice on purpose: the expected calls hold a single pause, so a repeated
            // minimise is ignored.
            pushWindowEvent(WindowChange::Minimised);
            pushWindowEvent(WindowChange::Minimised);
        },
        [] {
            pushWindowEvent(WindowChange::Restored);
            // The press and the loss of focus fall in the same frame, with no release in between.
            pushMouseButton(true, 5, 5);
            pushWindowEvent(WindowChange::FocusLost);
        },
        [] { pushWindowEvent(WindowChange::FocusGained); },
    };
    host.run(app, nullptr);

    // Five script steps plus at least the one frame that calls quit.
    ASSERT_GE(app.inputs.size(), 6u);
    const FrameInput& a = app.inputs[1];
    ASSERT_EQ(a.touches.size(), 2u);
    EXPECT_EQ(a.touches[0].phase, TouchEvent::Phase::Began);
    EXPECT_EQ(a.touches[0].px, 10);
    EXPECT_EQ(a.touches[0].py, 20);
    EXPECT_EQ(a.touches[1].phase, TouchEvent::Phase::Moved);
    // Backspace and Return join the typed text as control characters, in the order pressed. Escape
    // shows up as backPressed instead, and Key::Other leaves no trace.
    EXPECT_EQ(a.typed, "R\xC3\xA9\b\n");
    EXPECT_TRUE(a.backPressed);
    EXPECT_FLOAT_EQ(a.wheel, -2);

    const FrameInput& b = app.inputs[2];
    // The drag and the release make two touches; the motion after the release adds none.
    ASSERT_EQ(b.touches.size(), 2u);
    EXPECT_EQ(b.touches[1].phase, TouchEvent::Phase::Ended);
    EXPECT_EQ(b.touches[1].px, 31);
    EXPECT_FALSE(b.backPressed);
    EXPECT_TRUE(b.typed.empty());

    // Input 4 holds the events of step 3. The host ends the open touch itself, as the release may
    // go to another window.
    const FrameInput& d = app.inputs[4];
    ASSERT_EQ(d.touches.size(), 2u);
    EXPECT_EQ(d.touches[1].phase, TouchEvent::Phase::Cancelled);  // focus lost mid-touch

    const std::vector<std::string> calls = {"start", "pause", "resume", "blur", "focus"};
    EXPECT_EQ(app.calls, calls);
    EXPECT_EQ(fx.audio.calls().size(), 2u);  // silenced while minimised, then back
    EXPECT_GT(clock.frameTime(), 0.0);
    EXPECT_LE(clock.frameTime(), 0.25);
}

// A still picture is neither drawn nor presented again, except when the window may have lost it:
// uncovered, restored or resized.
TEST(SdlHost, AStillPictureIsDrawnAgainOnlyWhenTheWindowMayHaveLostIt) {
    TestServices fx;
    platform::SystemClock clock;
    platform::SdlHost host(clock);
    ASSERT_TRUE(host.open(640, 360)) << host.error();
    struct StillStage : platform::FrameStage {
        std::vector<bool> redraws;
        void resize(int, int) override {}
        void dispatch(const FrameInput&) override {}
        void advance(double) override {}
        bool draw(SDL_Renderer*, bool redraw) override {
            redraws.push_back(redraw);
            return redraw;
        }
        void endFrame() override {}
    } stage;
    ScriptedApp app(host);
    app.script = {
        [] {}, [] { pushWindowEvent(WindowChange::Exposed); },
        [] {}, [] { pushWindowEvent(WindowChange::Restored); },
        [] {}, [] { pushWindowEvent(WindowChange::Resized, 800, 450); },
        [] {},
    };
    host.run(app, &stage);
    EXPECT_EQ(stage.redraws, (std::vector<bool>{true, false, true, false, true, false, true, false}));
}

TEST(SdlHost, ClosingTheWindowPausesThenQuits) {
    TestServices fx;
    platform::SystemClock clock;
    platform::SdlHost host(clock);
    ASSERT_TRUE(host.open(640, 360)) << host.error();
    ScriptedApp app(host);
    // The quit event ends the loop before a second frame, so the two empty steps never run and
    // only one input is kept. The app still gets its pause call before run() returns.
    app.script = {[] { pushQuit(); }, [] {}, [] {}};
    host.run(app, nullptr);
    EXPECT_EQ(app.inputs.size(), 1u);
    EXPECT_EQ(app.calls, (std::vector<std::string>{"start", "pause"}));
}

// The window opens on a thread of its own while the program goes on: the root starts at the size asked
// for (kept landscape), then draws its frames from the thread that runs it.
TEST(SdlHost, AWindowOpenedAlongsideStartsTheRootAtItsSizeAndIsDrawnInFromTheRootsThread) {
    TestServices fx;
    platform::SystemClock clock;
    platform::SdlHost host(clock);
    ASSERT_TRUE(host.initVideo()) << host.error();
    host.beginOpen(2000, 720);  // wider than 21:9
    ScriptedApp app(host);
    app.script = {[] {}, [] {}, [] {}};
    ASSERT_TRUE(host.run(app, nullptr, 3)) << host.error();
    EXPECT_EQ(app.startW, 1680);
    EXPECT_EQ(app.startH, 720);
    ASSERT_NE(host.renderer(), nullptr);
    EXPECT_EQ(host.pixelWidth(), 1680);
    EXPECT_EQ(app.inputs.size(), 3u);
    EXPECT_EQ(app.calls, (std::vector<std::string>{"start", "pause"}));
}
