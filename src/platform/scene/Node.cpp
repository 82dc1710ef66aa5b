/*
 * Passes transform, alpha and the opaque claim down to a node's own drawing, and takes a dying
 * node out of the current scene's touch targets.
 */
#include "platform/scene/Node.h"

#include "platform/scene/Container.h"
#include "platform/scene/RenderList.h"
#include "platform/scene/Scene.h"

namespace platform {

Node::~Node() {
    if (Scene* s = Scene::current()) s->touches().removeSingleTouchTarget(this);
}

void Node::removeFromParent() {
    if (_parent) _parent->removeChild(this);
}

Matrix Node::concatenatedMatrix() const {
    Matrix m = localMatrix();
    // Each ancestor multiplies from the left, so a point goes through the node's own transform
    // first and the topmost container's last.
    for (const Node* p = _parent; p; p = p->_parent) m = p->localMatrix() * m;
    return m;
}

void Node::renderTree(RenderList& list, const Matrix& parentMatrix, float parentAlpha) {
    if (!_visible) return;
    renderOwn(list, parentMatrix * localMatrix(), parentAlpha * _alpha);
}

void Node::renderOwn(RenderList& list, const Matrix& stageMatrix, float alpha) {
    list.setOpaqueSource(_opaque);
    renderSelf(list, stageMatrix, alpha);
    list.setOpaqueSource(false);
}

}  // namespace platform
