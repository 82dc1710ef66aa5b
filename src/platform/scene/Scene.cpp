/*
 * Keeps an ordered list of stages, with the main one at the bottom, and carries each frame through
 * them: touches are converted from pixels to stage points, time moves tweens and then frame
 * listeners, and the stages are walked bottom to top into a render list that a renderer draws.
 * Nodes handed over for release wait in a graveyard until endFrame, so they outlive the code that
 * took them off. The newest scene is the current one, and each remembers the one before it.
 */
#include "platform/scene/Scene.h"

#include <algorithm>
#include <utility>

#include "platform/scene/RenderList.h"
#include "platform/scene/SdlSceneRenderer.h"

namespace platform {

static Scene* g_current = nullptr;

Scene* Scene::current() { return g_current; }

Scene::Scene() : _touches(*this), _list(std::make_unique<RenderList>()) {
    _previous = g_current;
    g_current = this;
    auto main = std::make_shared<Stage>("main");
    main->_scene = this;
    _stages.push_back(main);
    main->setStageRecursive(main.get());
}

Scene::~Scene() {
    // Nodes still reach the scene while they die, so they go while it is current.
    _tweens.clear();
    SignalEnterFrame.clear();
    for (auto& s : _stages) {
        s->_scene = nullptr;
        s->setStageRecursive(nullptr);
    }
    _stages.clear();
    // A dying node may hand over others, so this repeats until a pass adds none.
    while (!_graveyard.empty()) {
        auto dying = std::move(_graveyard);
        _graveyard.clear();
    }
    for (auto& r : _renderers) r->abandon();
    _renderers.clear();
    if (g_current == this) g_current = _previous;
}

void Scene::insertStage(const StagePtr& stage, int index) {
    // The main stage can't be moved, and null is ignored.
    if (!stage || stage == _stages.front()) return;
    auto it = std::find(_stages.begin(), _stages.end(), stage);
    bool shown = it != _stages.end();
    if (shown) _stages.erase(it);
    // The index orders the stages whatever order they are inserted in; the main stage stays at the bottom.
    stage->_order = std::max(index, 0);
    // Stops at the first greater order, so equal orders keep insertion order: with 1 and 3 above
    // main, a new 1 lands between them. Starting past main keeps even order 0 above it.
    auto at = std::find_if(_stages.begin() + 1, _stages.end(),
                           [&](const StagePtr& s) { return s->_order > stage->_order; });
    _stages.insert(at, stage);
    // A stage already shown is only moved, without a second added callback.
    if (!shown) {
        stage->_scene = this;
        stage->setStageRecursive(stage.get());
        stage->onAddedToStage();
    }
}

bool Scene::removeStage(const Stage* stage) {
    for (size_t i = 1; i < _stages.size(); ++i) {
        if (_stages[i].get() != stage) continue;
        // This copy keeps the stage alive once the list lets go of it.
        StagePtr s = _stages[i];
        _stages.erase(_stages.begin() + std::ptrdiff_t(i));
        s->onRemovedFromStage();
        s->setStageRecursive(nullptr);
        s->_scene = nullptr;
        releaseLater(s);
        return true;
    }
    return false;
}

StagePtr Scene::stageNamed(const std::string& name) const {
    for (auto& s : _stages)
        if (s->name() == name) return s;
    return nullptr;
}

int Scene::stageIndex(const Stage* stage) const {
    for (size_t i = 0; i < _stages.size(); ++i)
        if (_stages[i].get() == stage) return int(i);
    return -1;
}

void Scene::releaseLater(std::shared_ptr<Node> node) {
    if (node) _graveyard.push_back(std::move(node));
}

void Scene::resize(int pixelWidth, int pixelHeight) {
    _screen.setPixelSize(pixelWidth, pixelHeight);
    // A prepared list is cut to the old window size, so the next draw must rebuild it.
    _listPrepared = false;
}

void Scene::layoutScreen(const ScreenSize& size) {
    // Walks a copy, so a layout that adds or removes stages can't invalidate the loop.
    const auto stages = _stages;
    for (const auto& s : stages) s->layoutScreen(size);
}

void Scene::dispatch(const FrameInput& input) {
    for (const TouchEvent& t : input.touches) {
        Vec2 px{t.px, t.py};
        _touches.dispatch(t.phase, _screen.pixelToStage(px), px);
    }
}

void Scene::advance(double dt) {
    // Set before tweens and listeners run, so both see this frame's values.
    _frameTime = dt;
    ++_frameCount;
    _tweens.advance(dt);
    SignalEnterFrame.raise();
}

void Scene::buildRenderList(RenderList& out) {
    out.reset(_screen.viewMatrix(), _screen.pixelWidth(), _screen.pixelHeight());
    for (auto& s : _stages) s->renderTree(out, Matrix{}, 1);
    out.finish();
}

void Scene::prepare() {
    buildRenderList(*_list);
    _listPrepared = true;
}

bool Scene::draw(SDL_Renderer* renderer, bool redraw) {
    // A prepared list serves one draw; without a new prepare, the next draw builds its own.
    if (!std::exchange(_listPrepared, false)) buildRenderList(*_list);
    SdlSceneRenderer* r = nullptr;
    for (auto& each : _renderers)
        if (each->renderer() == renderer) r = each.get();
    if (!r) {
        // The host keeps one renderer for the run; a different one means the old is gone or a capture.
        for (auto& each : _renderers) each->abandon();
        _renderers.clear();
        _renderers.push_back(std::make_unique<SdlSceneRenderer>(renderer, _cpuOnSoftware));
        r = _renderers.back().get();
    }
    const bool drawn = r->draw(*_list, redraw);
    _lastBatches = r->batchesDrawn();
    _lastBoxes = r->boxesDrawn();
    _lastCovered = r->pixelsCovered();
    return drawn;
}

void Scene::setCpuDrawingOnSoftware(bool on) {
    _cpuOnSoftware = on;
    // The setting is read only when a renderer is created, so dropping them makes the next draw
    // apply it.
    _renderers.clear();
}

void Scene::forgetRenderer(SDL_Renderer* renderer) {
    std::erase_if(_renderers,
                  [&](const std::unique_ptr<SdlSceneRenderer>& r) { return r->renderer() == renderer; });
}

void Scene::endFrame() {
    // Destructors may take further nodes off; those die in the same sweep.
    while (!_graveyard.empty()) {
        // Moved out first, so nodes released during destruction join a fresh list, not the one
        // being cleared.
        auto dying = std::move(_graveyard);
        _graveyard.clear();
        dying.clear();
    }
}

}  // namespace platform
