#include "screens/RVFrameKeeper.h"

#include "platform/scene/Scene.h"

std::vector<std::shared_ptr<void>> RVFrameKeeper::_held;
bool RVFrameKeeper::_subscribed = false;

namespace {
platform::Scene* subscribedScene = nullptr;
platform::Signal<>::Id subscription = 0;
}  // namespace

void RVFrameKeeper::hold(std::shared_ptr<void> object) {
    if (!object) return;
    auto* scene = platform::Scene::current();
    if (!scene) return;  // no frame will come: nothing is running that needs it
    _held.push_back(std::move(object));
    if (_subscribed && subscribedScene == scene) return;
    subscribedScene = scene;
    subscription = scene->SignalEnterFrame.connect([] { release(); });
    _subscribed = true;
}

void RVFrameKeeper::release() {
    if (_subscribed && subscribedScene == platform::Scene::current() && subscribedScene)
        subscribedScene->SignalEnterFrame.disconnect(subscription);
    _subscribed = false;
    subscribedScene = nullptr;
    // Moved out first: a node's destructor may hold something again.
    auto dying = std::move(_held);
    _held.clear();
}
