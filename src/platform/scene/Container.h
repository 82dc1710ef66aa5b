#pragma once
#include <memory>
#include <vector>

#include "platform/scene/Node.h"

namespace platform {

// A node with children; later children are drawn on top.
class Container : public Node {
public:
    Container() = default;
    ~Container() override;

    template <class T>
    std::shared_ptr<T> addChild(std::shared_ptr<T> child) {
        _insert(child, int(_children.size()));
        return child;
    }
    // Index clamped to 0..numChildren.
    template <class T>
    std::shared_ptr<T> addChildAt(std::shared_ptr<T> child, int index) {
        _insert(child, index);
        return child;
    }
    bool removeChild(const Node* child);
    std::shared_ptr<Node> removeChildAt(int index);
    void removeAllChildren();

    int childIndex(const Node* child) const;  // -1 when not a child
    bool contains(const Node* child) const { return childIndex(child) >= 0; }
    int numChildren() const { return int(_children.size()); }
    const std::shared_ptr<Node>& childAt(int index) const { return _children.at(size_t(index)); }
    const std::vector<std::shared_ptr<Node>>& children() const { return _children; }
    // Moves an existing child to another index (clamped).
    void setChildIndex(const Node* child, int index);

    // Each child lays itself out.
    void layoutScreen(const ScreenSize& size) override;

    void onAddedToStage() override;
    void onRemovedFromStage() override;

    void renderTree(RenderList& list, const Matrix& parentMatrix, float parentAlpha) override;
    void collectDrawOrder(std::vector<Node*>& out) override;

protected:
    void setStageRecursive(Stage* s) override;

private:
    void _insert(std::shared_ptr<Node> child, int index);
    std::shared_ptr<Node> _detach(size_t index);

    std::vector<std::shared_ptr<Node>> _children;
};

using ContainerPtr = std::shared_ptr<Container>;

}  // namespace platform
