#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/Host.h"
#include "platform/Signal.h"
#include "platform/scene/Screen.h"
#include "platform/scene/Stage.h"
#include "platform/scene/TouchManager.h"
#include "platform/scene/Tween.h"

struct SDL_Renderer;

namespace platform {

class RenderList;
class SdlSceneRenderer;

// The whole 2D scene: the stages in drawing order, the touch manager, the tweens, the per-frame signal,
// the screen metrics and the nodes waiting to die at the end of the frame. One exists at a time and is
// reachable as Scene::current(). The host drives it through the FrameStage calls.
class Scene : public FrameStage, public Trackable {
public:
    Scene();
    ~Scene() override;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    static Scene* current();

    Screen& screen() { return _screen; }
    const Screen& screen() const { return _screen; }

    // Stage 0, always present.
    Stage& mainStage() { return *_stages.front(); }
    const StagePtr& mainStagePtr() const { return _stages.front(); }
    // Stages are drawn in the order of their index (the main stage's is 0, and it stays at the bottom);
    // a stage inserted at an index already taken goes above the one there.
    void insertStage(const StagePtr& stage, int index);
    // Above every stage shown now.
    void addStage(const StagePtr& stage) { insertStage(stage, _stages.back()->_order + 1); }
    bool removeStage(const Stage* stage);  // the main stage stays
    StagePtr stageNamed(const std::string& name) const;
    int stageIndex(const Stage* stage) const;
    const std::vector<StagePtr>& stages() const { return _stages; }

    TouchManager& touches() { return _touches; }
    Tweener& tweens() { return _tweens; }

    // Raised every frame after the tweens moved; handlers read frameTime() for the step.
    Signal<> SignalEnterFrame;
    double frameTime() const { return _frameTime; }
    uint64_t frameCount() const { return _frameCount; }

    // A node taken off its container: kept alive until endFrame().
    void releaseLater(std::shared_ptr<Node> node);
    size_t pendingReleases() const { return _graveyard.size(); }

    // Lays every stage out for a screen of that size in stage points.
    void layoutScreen(const ScreenSize& size);

    // FrameStage
    void resize(int pixelWidth, int pixelHeight) override;
    void dispatch(const FrameInput& input) override;
    void advance(double dt) override;
    bool draw(SDL_Renderer* renderer, bool redraw) override;
    void prepare() override;
    void endFrame() override;

    // The vertices of everything shown, batched by texture, in window pixels.
    void buildRenderList(RenderList& out);
    // Of the last picture drawn: texture batches, the boxes drawn again where only parts changed (0: the
    // whole picture), and (drawn on the CPU) the pixels covered (see SdlSceneRenderer).
    int lastBatchCount() const { return _lastBatches; }
    int lastBoxesDrawn() const { return _lastBoxes; }
    uint64_t lastPixelsCovered() const { return _lastCovered; }
    // Drops the textures made for a renderer that is about to be destroyed.
    void forgetRenderer(SDL_Renderer* renderer);
    // Software renderers get a CPU-drawn frame unless this is switched off (tests of the geometry path).
    void setCpuDrawingOnSoftware(bool on);

private:
    Screen _screen;
    std::vector<StagePtr> _stages;
    TouchManager _touches;
    Tweener _tweens;
    std::vector<std::shared_ptr<Node>> _graveyard;
    double _frameTime = 0;
    uint64_t _frameCount = 0;
    int _lastBatches = 0;
    int _lastBoxes = 0;
    uint64_t _lastCovered = 0;
    std::unique_ptr<RenderList> _list;
    bool _listPrepared = false;  // _list holds the picture the next draw() draws
    std::vector<std::unique_ptr<SdlSceneRenderer>> _renderers;
    Scene* _previous = nullptr;
    bool _cpuOnSoftware = true;
};

}  // namespace platform
