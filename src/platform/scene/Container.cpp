/*
 * Keeps an ordered list of child nodes and passes stage changes, drawing and layout down the tree.
 * The parent owns its children through shared pointers, while each child points back with a raw
 * _parent, so the list and that pointer must change together. Additions go through _insert and
 * removals through _detach, which also run the stage hooks; setChildIndex only reorders.
 */
#include "platform/scene/Container.h"

#include <algorithm>

#include "platform/scene/Scene.h"

namespace platform {

// Children held elsewhere can outlive this container, so their raw back pointers are cleared.
Container::~Container() {
    for (auto& c : _children) c->_parent = nullptr;
}

void Container::_insert(std::shared_ptr<Node> child, int index) {
    if (!child) return;
    // A node cannot hold itself or one of its own containers.
    for (const Node* n = this; n; n = n->parent())
        if (n == child.get()) return;
    // Re-adding a child elsewhere moves it; the old container lets go of it first.
    if (child->_parent) child->_parent->removeChild(child.get());
    // Clamped after the old parent let go, because that may have shortened this very list:
    // re-adding the first of three children asks for index 3 and gets 2.
    index = std::clamp(index, 0, int(_children.size()));
    _children.insert(_children.begin() + index, child);
    child->_parent = this;
    // The whole subtree gets its stage before any hook runs, since onAddedToStage passes over
    // children that have no stage.
    if (stage()) {
        child->setStageRecursive(stage());
        child->onAddedToStage();
    }
}

// The index must be valid; callers check it. The local pointer keeps the child alive once the list
// drops it.
std::shared_ptr<Node> Container::_detach(size_t index) {
    std::shared_ptr<Node> child = _children[index];
    _children.erase(_children.begin() + std::ptrdiff_t(index));
    child->_parent = nullptr;
    // The reverse order of adding: the hook runs while the stage is still set, because
    // onRemovedFromStage skips children without one.
    if (child->stage()) {
        child->onRemovedFromStage();
        child->setStageRecursive(nullptr);
    }
    if (Scene* s = Scene::current()) s->releaseLater(child);
    return child;
}

bool Container::removeChild(const Node* child) {
    int i = childIndex(child);
    if (i < 0) return false;
    _detach(size_t(i));
    return true;
}

std::shared_ptr<Node> Container::removeChildAt(int index) {
    if (index < 0 || index >= int(_children.size())) return nullptr;
    return _detach(size_t(index));
}

void Container::removeAllChildren() {
    while (!_children.empty()) _detach(_children.size() - 1);
}

int Container::childIndex(const Node* child) const {
    for (size_t i = 0; i < _children.size(); ++i)
        if (_children[i].get() == child) return int(i);
    return -1;
}

// The index counts positions after the child is taken out: in A, B, C, moving A to 1 gives B, A,
// C. Parent and stage stay the same, so no hooks run.
void Container::setChildIndex(const Node* child, int index) {
    int from = childIndex(child);
    if (from < 0) return;
    auto keep = _children[size_t(from)];
    _children.erase(_children.begin() + from);
    index = std::clamp(index, 0, int(_children.size()));
    _children.insert(_children.begin() + index, keep);
}

void Container::onAddedToStage() {
    // A copy: a child's hook may add or remove its siblings.
    auto kids = _children;
    for (auto& c : kids)
        if (c->_parent == this && c->stage()) c->onAddedToStage();
}

void Container::onRemovedFromStage() {
    auto kids = _children;
    for (auto& c : kids)
        if (c->_parent == this && c->stage()) c->onRemovedFromStage();
}

void Container::setStageRecursive(Stage* s) {
    Node::setStageRecursive(s);
    for (auto& c : _children) c->setStageRecursive(s);
}

// An invisible container hides its whole subtree. Alpha multiplies on the way down, so 0.5 inside
// 0.5 draws at 0.25, and the container's own content comes before its children.
void Container::renderTree(RenderList& list, const Matrix& parentMatrix, float parentAlpha) {
    if (!visible()) return;
    Matrix m = parentMatrix * localMatrix();
    float a = parentAlpha * alpha();
    renderOwn(list, m, a);
    for (auto& c : _children) c->renderTree(list, m, a);
}

// Parent first, then children in list order, as in renderTree, but invisible nodes are listed too.
void Container::collectDrawOrder(std::vector<Node*>& out) {
    out.push_back(this);
    for (auto& c : _children) c->collectDrawOrder(out);
}

void Container::layoutScreen(const ScreenSize& size) {
    // A copy: laying out may add or take away children.
    const auto children = _children;
    for (const auto& child : children) child->layoutScreen(size);
}

}  // namespace platform
