#pragma once
#include <memory>

#include "platform/scene/Scene.h"

namespace platform::testing {

// A scene for a test: made current for the life of the object, with a known screen, and the texture and
// font caches emptied afterwards so tests do not see each other's atlases.
class SceneFixture {
public:
    explicit SceneFixture(int pixelWidth = 480, int pixelHeight = 320, int displayScale = 1);
    ~SceneFixture();
    SceneFixture(const SceneFixture&) = delete;
    SceneFixture& operator=(const SceneFixture&) = delete;

    Scene& scene() { return *_scene; }
    Stage& stage() { return _scene->mainStage(); }

    // One frame as the host runs it, without drawing: input, advance, end of frame.
    void frame(double dt = 1.0 / 60);
    // A tap (began and ended) at a stage point, dispatched as the host would from window pixels.
    void tap(Vec2 stagePoint);
    void touch(TouchEvent::Phase phase, Vec2 stagePoint);

private:
    std::unique_ptr<Scene> _scene;
};

}  // namespace platform::testing
