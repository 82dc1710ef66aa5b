/*
 * Routes one touch at a time to the registered nodes. A began lists the targets from the drawing
 * order, asks them in turn until a handler answers true, and remembers that node; later phases go
 * straight to it. Nodes are held as raw pointers, so their life tokens decide whether one may
 * still be called.
 */
#include "platform/scene/TouchManager.h"

#include <algorithm>

#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"

namespace platform {

void TouchManager::addSingleTouchTarget(Node* node) {
    if (node) _targets.insert(node);
}

void TouchManager::removeSingleTouchTarget(Node* node) {
    _targets.erase(node);
    // A target that leaves keeps no touch: its later phases go nowhere.
    if (_active == node) _active = nullptr;
}

bool TouchManager::isTarget(const Node* node) const { return _targets.count(node) != 0; }

std::vector<Node*> TouchManager::offerOrder() const {
    std::vector<Node*> order;
    if (_targets.empty()) return order;
    std::vector<Node*> drawn;
    const auto& stages = _scene.stages();
    // Both walks run backwards, because what is drawn last lies on top and must be asked first.
    for (auto it = stages.rbegin(); it != stages.rend(); ++it) {
        drawn.clear();
        (*it)->collectDrawOrder(drawn);
        for (auto n = drawn.rbegin(); n != drawn.rend(); ++n)
            if (isTarget(*n)) order.push_back(*n);
    }
    return order;
}

void TouchManager::dispatch(TouchEvent::Phase phase, Vec2 stagePoint, Vec2 pixel) {
    using Phase = TouchEvent::Phase;
    if (phase == Phase::Began) {
        // The old owner must get its cancel before _touch is overwritten below.
        if (_touchActive) cancelActive();
        _touch = Touch{};
        _touch.phase = phase;
        _touch.position = _touch.previousPosition = _touch.startPosition = stagePoint;
        _touch.pixel = pixel;
        _touchActive = true;
        _active = nullptr;
        // Handlers may destroy nodes or change _targets, so the order and the life tokens are
        // taken before the first call.
        std::vector<std::pair<Node*, std::weak_ptr<void>>> offer;
        for (Node* n : offerOrder()) offer.emplace_back(n, n->lifeToken());
        for (auto& [n, life] : offer) {
            // Targets that died or left during this dispatch are passed over.
            if (life.expired() || !isTarget(n) || !n->onStage()) continue;
            if (n->HandleSingleTouchBegan(_touch)) {
                // A true answer ends the offer even when the node left during its handler; the
                // touch then has no owner.
                if (!life.expired() && isTarget(n)) {
                    _active = n;
                    _activeLife = life;
                }
                break;
            }
        }
        return;
    }
    if (!_touchActive) return;
    _touch.previousPosition = _touch.position;
    _touch.position = stagePoint;
    _touch.pixel = pixel;
    _touch.phase = phase;
    // Read before the fields are cleared. Clearing comes before the call, so a handler that ends
    // the touch already sees none in progress.
    Node* target = _active;
    bool alive = target && !_activeLife.expired() && isTarget(target);
    if (phase == Phase::Ended || phase == Phase::Cancelled) {
        _touchActive = false;
        _active = nullptr;
    }
    if (!alive) return;
    // A copy, since a handler may dispatch again and overwrite _touch.
    Touch t = _touch;
    switch (phase) {
        case Phase::Moved:
            target->HandleSingleTouchMoved(t);
            break;
        case Phase::Ended:
            target->HandleSingleTouchEnded(t);
            break;
        case Phase::Cancelled:
            target->HandleSingleTouchCanceled(t);
            break;
        case Phase::Began:
            break;
    }
}

void TouchManager::cancelActive() {
    if (_touchActive) dispatch(TouchEvent::Phase::Cancelled, _touch.position, _touch.pixel);
}

}  // namespace platform
