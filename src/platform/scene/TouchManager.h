#pragma once
#include <memory>
#include <unordered_set>
#include <vector>

#include "platform/scene/Touch.h"

namespace platform {

class Node;
class Scene;

// Single-touch targets: each new touch is offered to the registered nodes that are on a shown stage,
// top-most first (a higher stage before a lower one; within a stage the node drawn later first). The
// first whose began answers true gets the touch's moved, ended and cancelled calls. Registering or
// deregistering from inside a handler is safe.
class TouchManager {
public:
    explicit TouchManager(Scene& scene) : _scene(scene) {}

    void addSingleTouchTarget(Node* node);
    void removeSingleTouchTarget(Node* node);
    bool isTarget(const Node* node) const;

    // A touch phase already in stage points (the pixel field may stay empty).
    void dispatch(TouchEvent::Phase phase, Vec2 stagePoint, Vec2 pixel = {});
    // Cancels the touch in progress, if any, for its owner.
    void cancelActive();

    Node* activeTarget() const { return _active; }
    bool touchActive() const { return _touchActive; }

    // The registered targets in the order a new touch would be offered to them.
    std::vector<Node*> offerOrder() const;

private:
    Scene& _scene;
    std::unordered_set<const Node*> _targets;
    Node* _active = nullptr;
    std::weak_ptr<void> _activeLife;
    bool _touchActive = false;
    Touch _touch;
};

}  // namespace platform
