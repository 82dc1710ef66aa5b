/*
 * Drives a scene through input, advance and end of frame by direct calls. touch() dispatches at
 * once, and tap() sends both phases without advancing the scene between them.
 */
#include "platform/testing/SceneFixture.h"

#include "platform/scene/Font.h"
#include "platform/scene/Texture.h"

namespace platform::testing {

SceneFixture::SceneFixture(int pixelWidth, int pixelHeight, int displayScale)
    : _scene(std::make_unique<Scene>()) {
    _scene->resize(pixelWidth, pixelHeight);
    _scene->screen().setDisplayScale(displayScale);
}

SceneFixture::~SceneFixture() {
    // Destroyed first, so this fixture's scene is gone when the shared caches are emptied.
    _scene.reset();
    TextureCache::instance().clear();
    Fonts::instance().clear();
}

void SceneFixture::frame(double dt) {
    _scene->dispatch(FrameInput{});
    _scene->advance(dt);
    _scene->endFrame();
}

void SceneFixture::touch(TouchEvent::Phase phase, Vec2 stagePoint) {
    FrameInput in;
    Vec2 px = _scene->screen().stageToPixel(stagePoint);
    in.touches.push_back({phase, px.x, px.y});
    _scene->dispatch(in);
}

void SceneFixture::tap(Vec2 stagePoint) {
    touch(TouchEvent::Phase::Began, stagePoint);
    touch(TouchEvent::Phase::Ended, stagePoint);
}

}  // namespace platform::testing
