#pragma once
#include <memory>
#include <string>

#include "platform/scene/Container.h"
#include "platform/scene/Texture.h"

namespace platform {

// A picture: an atlas element or a whole image, tinted, placed by its anchor (0 left/bottom edge,
// 1 right/top edge, 0.5 centre, the default). Children are drawn over it.
class Sprite : public Container {
public:
    Sprite() = default;
    // An atlas element by name, else the image of that resource path (loaded now).
    explicit Sprite(const std::string& elementName);
    explicit Sprite(ElementPtr element);
    static std::shared_ptr<Sprite> create(const std::string& elementName) {
        return std::make_shared<Sprite>(elementName);
    }

    // False (and no picture) when the name is unknown.
    bool setElement(const std::string& elementName);
    void setElement(ElementPtr element) { _element = std::move(element); }
    const ElementPtr& element() const { return _element; }

    float anchorX() const { return _anchorX; }
    float anchorY() const { return _anchorY; }
    void setAnchorX(float a) { _anchorX = a; }
    void setAnchorY(float a) { _anchorY = a; }
    void setAnchor(float ax, float ay) {
        _anchorX = ax;
        _anchorY = ay;
    }

    // The tint; its alpha multiplies the node's.
    const Color& color() const { return _color; }
    void setColor(const Color& c) { _color = c; }

    // The picture's size in its own units (no scale).
    float contentWidth() const { return _element ? _element->width() : 0; }
    float contentHeight() const { return _element ? _element->height() : 0; }
    // Displayed size: content times scale, so negative when mirrored. Setting it sets the scale.
    float width() const { return contentWidth() * scaleX(); }
    float height() const { return contentHeight() * scaleY(); }
    void setWidth(float w);
    void setHeight(float h);

    // The picture's rectangle in the sprite's own coordinates (no scale): lower left at -anchor x size.
    Rect textureRect() const {
        return {-_anchorX * contentWidth(), -_anchorY * contentHeight(), contentWidth(), contentHeight()};
    }

    void renderSelf(RenderList& list, const Matrix& stageMatrix, float alpha) override;

private:
    ElementPtr _element;
    float _anchorX = 0.5f, _anchorY = 0.5f;
    Color _color;
};

using SpritePtr = std::shared_ptr<Sprite>;

// A picture whose border keeps its size while the middle stretches: insets (texels of the picture)
// are the fixed border widths. Width and height are the drawn size before the node's scale.
class NineSliceSprite : public Container {
public:
    NineSliceSprite() = default;
    explicit NineSliceSprite(const std::string& elementName);
    NineSliceSprite(const std::string& elementName, float width, float height, float top, float right,
                    float bottom, float left);

    bool setElement(const std::string& elementName);
    void setElement(ElementPtr element) { _element = std::move(element); }
    const ElementPtr& element() const { return _element; }

    float width() const { return _width; }
    float height() const { return _height; }
    void setWidth(float w) { _width = w; }
    void setHeight(float h) { _height = h; }
    void setSize(float w, float h) {
        _width = w;
        _height = h;
    }
    void setInsets(float top, float right, float bottom, float left);
    float insetTop() const { return _top; }
    float insetRight() const { return _right; }
    float insetBottom() const { return _bottom; }
    float insetLeft() const { return _left; }

    float anchorX() const { return _anchorX; }
    float anchorY() const { return _anchorY; }
    void setAnchorX(float a) { _anchorX = a; }
    void setAnchorY(float a) { _anchorY = a; }
    void setAnchor(float ax, float ay) {
        _anchorX = ax;
        _anchorY = ay;
    }
    const Color& color() const { return _color; }
    void setColor(const Color& c) { _color = c; }

    Rect textureRect() const { return {-_anchorX * _width, -_anchorY * _height, _width, _height}; }

    // The nine pieces as local rectangles and the texels they show, left to right, top row first.
    struct Piece {
        Rect local;
        float fx0, fy0, fx1, fy1;
    };
    std::vector<Piece> pieces() const;

    void renderSelf(RenderList& list, const Matrix& stageMatrix, float alpha) override;

private:
    ElementPtr _element;
    float _width = 0, _height = 0;
    float _top = 0, _right = 0, _bottom = 0, _left = 0;
    float _anchorX = 0.5f, _anchorY = 0.5f;
    Color _color;
};

// A picture repeated to fill width x height, each copy drawn tileWidth x tileHeight, scrolled sideways by
// scrollX (positive moves the picture left). Drawn as separate quads so no texture coordinate leaves 0..1.
class RepeatingSprite : public Container {
public:
    RepeatingSprite() = default;
    explicit RepeatingSprite(const std::string& elementName);
    RepeatingSprite(const std::string& elementName, float tileWidth, float tileHeight);

    bool setElement(const std::string& elementName);
    void setElement(ElementPtr element);
    const ElementPtr& element() const { return _element; }

    float tileWidth() const { return _tileW; }
    float tileHeight() const { return _tileH; }
    void setTileSize(float w, float h) {
        _tileW = w;
        _tileH = h;
    }
    float width() const { return _width; }
    float height() const { return _height; }
    void setWidth(float w) { _width = w; }
    void setHeight(float h) { _height = h; }
    void setSize(float w, float h) {
        _width = w;
        _height = h;
    }
    float scrollX() const { return _scrollX; }
    void setScrollX(float s) { _scrollX = s; }

    float anchorX() const { return _anchorX; }
    float anchorY() const { return _anchorY; }
    void setAnchorX(float a) { _anchorX = a; }
    void setAnchorY(float a) { _anchorY = a; }
    void setAnchor(float ax, float ay) {
        _anchorX = ax;
        _anchorY = ay;
    }
    const Color& color() const { return _color; }
    void setColor(const Color& c) { _color = c; }

    // The picture's own rectangle (one tile's texels), centred like a sprite's.
    Rect textureRect() const;
    // The filled area in local coordinates.
    Rect bounds() const { return {-_anchorX * _width, -_anchorY * _height, _width, _height}; }

    struct Piece {
        Rect local;
        float fx0, fy0, fx1, fy1;
    };
    std::vector<Piece> pieces() const;

    void renderSelf(RenderList& list, const Matrix& stageMatrix, float alpha) override;

private:
    ElementPtr _element;
    float _tileW = 0, _tileH = 0;
    float _width = 0, _height = 0;
    float _scrollX = 0;
    float _anchorX = 0.5f, _anchorY = 0.5f;
    Color _color;
};

}  // namespace platform
