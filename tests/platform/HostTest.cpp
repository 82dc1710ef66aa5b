/*
 * Steps a headless host frame by frame on a test clock and checks the order of its calls, how it
 * carries input, routines and posted work into a frame, and what a screen capture returns. The
 * recording doubles share one Log by reference, so calls on the app, the stage and a persistent
 * object land in a single ordered list. A test builds the services first, then the log, the
 * doubles and the host. It calls start, queues input or work, and only then steps, because queued
 * things take effect in a later frame.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/scene/Scene.h"
#include "platform/testing/HeadlessHost.h"
#include "platform/testing/TestDrawing.h"
#include "platform/testing/TestServices.h"

using platform::FrameInput;
using platform::TouchEvent;
using platform::testing::HeadlessHost;
using platform::testing::TestServices;

namespace {

// Each test declares it before the doubles and the host, which keeps the references they hold
// valid until they are destroyed.
struct Log {
    std::vector<std::string> lines;
    void add(const std::string& s) { lines.push_back(s); }
};

struct RecordingApp : platform::HostApp {
    Log& log;
    explicit RecordingApp(Log& l) : log(l) {}
    void start() override { log.add("start"); }
    void frame() override { log.add("frame"); }
    void pause(bool p) override { log.add(p ? "pause" : "resume"); }
    void focus(bool f) override { log.add(f ? "focus" : "blur"); }
};

struct RecordingStage : platform::FrameStage {
    Log& log;
    // Copies, one per frame, because the host's own input is gone once its frame ends.
    std::vector<FrameInput> inputs;
    explicit RecordingStage(Log& l) : log(l) {}
    void resize(int w, int h) override { log.add("resize " + std::to_string(w) + "x" + std::to_string(h)); }
    void dispatch(const FrameInput& in) override {
        inputs.push_back(in);
        log.add("dispatch");
    }
    // A zero step gets its own text, so a plain "advance" in the expected order also proves that
    // time moved in that frame.
    void advance(double dt) override { log.add(dt > 0 ? "advance" : "advance 0"); }
    bool draw(SDL_Renderer* r, bool) override {
        platform::testing::clearScreen(r, 10, 20, 30);
        // Covers x 2 to 4 and y 1 to 2 over the cleared background, which gives the capture test
        // known pixels.
        platform::testing::fillRect(r, 2, 1, 3, 2, 200, 100, 50);
        log.add("draw");
        // Returns true whatever the redraw flag says, so each frame counts as newly drawn.
        return true;
    }
    void endFrame() override { log.add("endFrame"); }
};

struct Counter : platform::PersistentObject {
    Log& log;
    explicit Counter(Log& l) : log(l) {}
    void update() override { log.add("persistent"); }
};

}  // namespace

TEST(HeadlessHost, FrameCallsComeInOrder) {
    TestServices fx;
    Log log;
    RecordingApp app(log);
    RecordingStage stage(log);
    HeadlessHost host(fx.clock, 320, 200);
    host.start(app, &stage);
    EXPECT_EQ(platform::services().host, &host);
    host.addPersistent("KW Test", std::make_unique<Counter>(log));
    host.startRoutine([&] {
        log.add("routine");
        return true;
    });
    // Queued before the step, yet it runs after draw and before endFrame, when the picture is
    // complete.
    host.atEndOfFrame([&] { log.add("end of frame"); });
    host.step();
    // The stage hears its size before the app starts. Within the frame, input comes first, then
    // the app, persistent objects and routines, and drawing last.
    const std::vector<std::string> expect = {"resize 320x200", "start",   "dispatch", "frame",
                                             "persistent",     "routine", "advance",  "draw",
                                             "end of frame",   "endFrame"};
    EXPECT_EQ(log.lines, expect);
    EXPECT_DOUBLE_EQ(fx.clock.secondsSinceLaunch(), 1.0 / 60.0);
    host.sendPause(true);
    host.sendFocus(false);
    EXPECT_EQ(log.lines.back(), "blur");
}

TEST(HeadlessHost, PersistentObjectsAreNamedAndKept) {
    TestServices fx;
    Log log;
    HeadlessHost host(fx.clock);
    auto* first = host.addPersistent("KW Sync", std::make_unique<Counter>(log));
    EXPECT_EQ(host.findPersistent("KW Sync"), first);
    EXPECT_EQ(host.addPersistent("KW Sync", std::make_unique<Counter>(log)), first);  // the first one stays
    EXPECT_EQ(host.findPersistent("URLScheme"), nullptr);
    RecordingApp app(log);
    host.start(app);
    host.step(3);
    // One surviving object over three frames gives 3 lines; a second Counter kept under the same
    // name would give 6.
    EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "persistent"), 3);
}

TEST(HeadlessHost, RoutinesResumeEachFrameUntilDone) {
    TestServices fx;
    Log log;
    RecordingApp app(log);
    HeadlessHost host(fx.clock);
    host.start(app);
    int steps = 0;
    auto request = fx.web.get("https://sync.example/v");
    fx.web.replyOnce("https://nothing", 200, "");  // no rule for the request: it waits
    // Returning false asks for another step in the next frame and true ends the routine. The count
    // goes up before the check, so waiting frames count too.
    host.startRoutine([&] {
        ++steps;
        if (!request->isDone()) return false;
        log.add("reply " + request->body);
        return true;
    });
    // A routine started by a routine takes its first step on the next frame.
    host.startRoutine([&] {
        host.startRoutine([&] {
            log.add("child");
            return true;
        });
        return true;
    });
    // The waiting routine steps in all three frames. The parent ends in the first and its child in
    // the second, so one routine is left.
    host.step(3);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(host.routineCount(), 1u);
    EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "child"), 1);
    fx.web.complete(request, 200, "v7");
    host.step();
    EXPECT_EQ(log.lines.back(), "reply v7");
    EXPECT_EQ(host.routineCount(), 0u);
    // Two more frames leave the count at 4, since a finished routine is not called again.
    host.step(2);
    EXPECT_EQ(steps, 4);

    const auto later = fx.web.get("https://sync.example/w");
    fx.web.replyOnce("https://sync.example/w2", 200, "");
    // Gives up and returns false when the condition still fails at the limit, so a request without
    // a reply cannot hang the test.
    EXPECT_FALSE(host.stepUntil([&] { return later->isDone(); }, 5));
    fx.web.complete(later, 200, "");
    EXPECT_TRUE(host.stepUntil([&] { return later->isDone(); }, 5));
}

TEST(HeadlessHost, WorkPostedFromAnotherThreadRunsOnTheGameThread) {
    TestServices fx;
    Log log;
    RecordingApp app(log);
    HeadlessHost host(fx.clock);
    host.start(app);
    const auto gameThread = std::this_thread::get_id();
    std::thread::id ranOn;
    std::thread worker([&] { host.post([&] { ranOn = std::this_thread::get_id(); }); });
    worker.join();
    // A default thread id stands for no thread: posting only queued the work. The join before it
    // makes this read free of a race with the worker.
    EXPECT_EQ(ranOn, std::thread::id());
    host.step();
    EXPECT_EQ(ranOn, gameThread);
}

TEST(HeadlessHost, ScriptedInputReachesTheStageOnItsFrame) {
    TestServices fx;
    Log log;
    RecordingApp app(log);
    RecordingStage stage(log);
    HeadlessHost host(fx.clock, 64, 48);
    host.start(app, &stage);
    host.tap(10, 20);
    host.type("ab\b\n");
    host.pressBack();
    host.wheel(2);
    // The press, text, back key and wheel all arrive in the first frame, the release in the
    // second, and the third has no touches.
    host.step(3);
    ASSERT_EQ(stage.inputs.size(), 3u);
    ASSERT_EQ(stage.inputs[0].touches.size(), 1u);
    EXPECT_EQ(stage.inputs[0].touches[0].phase, TouchEvent::Phase::Began);
    EXPECT_EQ(stage.inputs[0].touches[0].px, 10);
    EXPECT_EQ(stage.inputs[0].typed, "ab\b\n");
    EXPECT_TRUE(stage.inputs[0].backPressed);
    EXPECT_EQ(stage.inputs[0].wheel, 2);
    ASSERT_EQ(stage.inputs[1].touches.size(), 1u);
    EXPECT_EQ(stage.inputs[1].touches[0].phase, TouchEvent::Phase::Ended);
    EXPECT_FALSE(stage.inputs[1].backPressed);
    EXPECT_TRUE(stage.inputs[2].touches.empty());
    EXPECT_TRUE(host.input().typed.empty());  // input lives for its frame only
}

TEST(HeadlessHost, ScreenCaptureReadsTheDrawnFrame) {
    TestServices fx;
    Log log;
    RecordingApp app(log);
    RecordingStage stage(log);
    HeadlessHost host(fx.clock, 8, 4);
    host.start(app, &stage);
    std::optional<platform::Image> part;
    host.atEndOfFrame([&] { part = host.captureScreen(1, 1, 3, 2); });
    host.step();
    ASSERT_TRUE(part);
    EXPECT_EQ(part->width, 3);
    // The area starts at x 1, y 1. In both rows x 1 is background and x 2 and 3 lie in the
    // rectangle, four bytes per pixel with full alpha.
    const std::vector<uint8_t> expect = {10, 20, 30, 255, 200, 100, 50, 255, 200, 100, 50, 255,
                                         10, 20, 30, 255, 200, 100, 50, 255, 200, 100, 50, 255};
    EXPECT_EQ(part->rgba, expect);
    const auto whole = host.screenshot();
    ASSERT_TRUE(whole);
    const auto png = platform::encodePng(*whole);
    const auto back = platform::decodePng(png);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->rgba, whole->rgba);
    // An area without width and one wholly outside the 8x4 picture both give no image.
    EXPECT_FALSE(host.captureScreen(0, 0, 0, 5).has_value());
    EXPECT_FALSE(host.captureScreen(100, 100, 5, 5).has_value());
}

TEST(HeadlessHost, StagePointTapsGoThroughTheScreenMetrics) {
    struct RecordingScene : platform::Scene {
        std::vector<TouchEvent> touches;
        void dispatch(const FrameInput& in) override {
            touches.insert(touches.end(), in.touches.begin(), in.touches.end());
            // Passes the input on, so the scene still handles it as usual after the recording.
            Scene::dispatch(in);
        }
    };
    TestServices fx;
    Log log;
    RecordingApp app(log);
    RecordingScene scene;
    scene.screen().setDisplayScale(4);
    HeadlessHost host(fx.clock, 640, 360);
    host.start(app, &scene);
    host.tapStage(0, 0);
    host.step(2);
    host.tapStage(10, 20);  // 10 points right, 20 up
    host.step(2);
    // Each tap gives a press and a release, so the presses are at 0 and 2.
    ASSERT_EQ(scene.touches.size(), 4u);
    EXPECT_EQ(scene.touches[0].px, 320);
    EXPECT_EQ(scene.touches[0].py, 180);
    // The stage origin is the screen centre, 320,180, and a point is 4 pixels here: 320 + 10 * 4 =
    // 360. Stage y grows upwards and pixel y downwards, so 180 - 20 * 4 = 100.
    EXPECT_EQ(scene.touches[2].px, 360);
    EXPECT_EQ(scene.touches[2].py, 100);
}
