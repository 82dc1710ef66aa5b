#pragma once
#include <any>
#include <memory>
#include <vector>

#include "platform/Signal.h"
#include "platform/scene/Geometry.h"
#include "platform/scene/Touch.h"

namespace platform {

class Container;
class Stage;
class RenderList;

// A node of the 2D scene. Coordinates are stage points: origin at the screen centre, y up.
// Nodes are owned by their container through std::shared_ptr; one taken off lives to the end of the frame.
class Node : public Trackable {
public:
    Node() = default;
    ~Node() override;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    float x() const { return _x; }
    float y() const { return _y; }
    Vec2 position() const { return {_x, _y}; }
    void setX(float v) { _x = v; }
    void setY(float v) { _y = v; }
    void setPosition(float x, float y) {
        _x = x;
        _y = y;
    }
    void setPosition(Vec2 p) { setPosition(p.x, p.y); }

    // Reading the uniform scale gives the horizontal one. Negative scales mirror.
    float scale() const { return _scaleX; }
    void setScale(float s) { _scaleX = _scaleY = s; }
    float scaleX() const { return _scaleX; }
    float scaleY() const { return _scaleY; }
    void setScaleX(float s) { _scaleX = s; }
    void setScaleY(float s) { _scaleY = s; }

    float rotation() const { return _rotation; }  // degrees, counter-clockwise
    void setRotation(float deg) { _rotation = deg; }

    float alpha() const { return _alpha; }
    void setAlpha(float a) { _alpha = a; }

    bool visible() const { return _visible; }
    void setVisible(bool v) { _visible = v; }

    // Says the node's own picture (not its children's) has no see-through texel. Drawn at full alpha over
    // the whole window, it hides everything drawn before it, which is then left out of the frame (a
    // full-screen backdrop over the page and the map). A false claim shows black where it is see-through.
    bool opaque() const { return _opaque; }
    void setOpaque(bool o) { _opaque = o; }

    // Whatever the code that built the node needs back in its handlers; empty by default.
    std::any data;

    Container* parent() const { return _parent; }
    Stage* stage() const { return _stage; }
    bool onStage() const { return _stage != nullptr; }
    // Takes the node off its container (it dies at the end of the frame unless held elsewhere).
    void removeFromParent();

    Matrix localMatrix() const { return Matrix::local(_x, _y, _scaleX, _scaleY, _rotation); }
    // Local coordinates to stage points, through every container up to the stage.
    Matrix concatenatedMatrix() const;
    Vec2 localToGlobal(Vec2 p) const { return concatenatedMatrix().apply(p); }
    Vec2 globalToLocal(Vec2 p) const { return concatenatedMatrix().inverse().apply(p); }

    // Called when the node joins or leaves a stage that the scene shows. A container's versions pass the
    // call on to its children: overrides call the base where they want the children handled.
    virtual void onAddedToStage() {}
    virtual void onRemovedFromStage() {}

    // Places what is inside for a screen of that size, after whoever holds this node placed it. A node
    // whose look depends on the screen's size works it out here from the size alone, so a window that
    // changes size ends in the picture a start at that size gives. A plain node has nothing to place.
    virtual void layoutScreen(const ScreenSize& /*size*/) {}

    // The single-touch target interface; used only while registered with the touch manager.
    virtual bool HandleSingleTouchBegan(const Touch&) { return false; }
    virtual void HandleSingleTouchMoved(const Touch&) {}
    virtual void HandleSingleTouchEnded(const Touch&) {}
    virtual void HandleSingleTouchCanceled(const Touch&) {}

    // Drawing: a node adds its own quads; containers add their children after themselves.
    virtual void renderTree(RenderList& list, const Matrix& parentMatrix, float parentAlpha);
    virtual void renderSelf(RenderList&, const Matrix& /*stageMatrix*/, float /*alpha*/) {}
    // Appends this node and everything drawn after it in its subtree, in drawing order.
    virtual void collectDrawOrder(std::vector<Node*>& out) { out.push_back(this); }

protected:
    friend class Container;
    friend class Scene;
    virtual void setStageRecursive(Stage* s) { _stage = s; }
    // renderSelf, telling the list whether the quads come from an opaque picture.
    void renderOwn(RenderList& list, const Matrix& stageMatrix, float alpha);

private:
    Container* _parent = nullptr;
    Stage* _stage = nullptr;
    float _x = 0, _y = 0;
    float _scaleX = 1, _scaleY = 1;
    float _rotation = 0;
    float _alpha = 1;
    bool _visible = true;
    bool _opaque = false;
};

using NodePtr = std::shared_ptr<Node>;

}  // namespace platform
