#pragma once
#include <memory>
#include <vector>

#include "platform/scene/Container.h"
#include "platform/scene/Texture.h"

namespace platform {

// A fixed number of quads of one texture, written by their owner, drawn as one run. Positions are stage
// points (the owner maps them with the node's matrix as it sees fit); texture coordinates are normalised.
class QuadBatch : public Container {
public:
    struct Quad {
        // Corners: top left, top right, bottom right, bottom left.
        Vec2 position[4];
        Vec2 uv[4];
        Color color[4];
        bool hidden = true;
    };

    // Drops what was reserved before; every quad starts hidden.
    void reserve(int count, TexturePtr texture);
    int quadCount() const { return int(_quads.size()); }
    const TexturePtr& texture() const { return _texture; }

    Quad& quad(int index) { return _quads.at(size_t(index)); }
    const Quad& quad(int index) const { return _quads.at(size_t(index)); }
    void setQuad(int index, const Vec2 (&position)[4], const Vec2 (&uv)[4], const Color& color);
    void hideQuad(int index) { quad(index).hidden = true; }

    // Asks for writeQuads() before the next draw.
    void markDirty() { _dirty = true; }
    bool dirty() const { return _dirty; }

    void renderSelf(RenderList& list, const Matrix& stageMatrix, float alpha) override;

protected:
    // Called before drawing when marked dirty or when the node's matrix changed since the last draw.
    virtual void writeQuads(const Matrix& /*stageMatrix*/) {}

private:
    TexturePtr _texture;
    std::vector<Quad> _quads;
    bool _dirty = true;
    bool _drawnOnce = false;
    Matrix _lastMatrix;
};

// A line through points in the node's coordinates: a textured centre band of the line's thickness, then
// borders outwards on both sides, each with its own colour and thickness. Bevel joints, no end caps.
class PolylineSprite : public Container {
public:
    PolylineSprite() = default;
    // The line texture: an atlas element or an image path.
    explicit PolylineSprite(const std::string& lineTexture);

    bool setLineTexture(const std::string& name);
    void setLineTexture(ElementPtr e) {
        _texture = std::move(e);
        _dirty = true;
    }
    const ElementPtr& lineTexture() const { return _texture; }

    const Color& lineColor() const { return _color; }
    void setLineColor(const Color& c) {
        _color = c;
        _dirty = true;
    }
    float thickness() const { return _thickness; }
    void setThickness(float t) {
        _thickness = t;
        _dirty = true;
    }
    // Borders are added outwards; without gradient a border shows the texture's middle texel only.
    void addBorder(const Color& color, float thickness, bool gradient = false);
    void clearBorders() {
        _borders.clear();
        _dirty = true;
    }
    int borderCount() const { return int(_borders.size()); }

    void moveTo(Vec2 p);
    void lineTo(Vec2 p);
    void setPoints(std::vector<Vec2> points);
    void clear();
    const std::vector<Vec2>& points() const { return _points; }
    // Builds the geometry now (drawing does it too when something changed).
    void flush();

    // The built geometry in local coordinates, texture points in texels of the line texture.
    struct Piece {
        Vec2 corner[4];
        Vec2 texel[4];
        Color color;
    };
    const std::vector<Piece>& pieces() {
        if (_dirty) flush();
        return _pieces;
    }

    void renderSelf(RenderList& list, const Matrix& stageMatrix, float alpha) override;

private:
    struct Border {
        Color color;
        float thickness;
        bool gradient;
    };
    struct Band {
        float lo, hi;  // signed offsets along the left normal
        Color color;
        bool gradient;
        float v0, v1;  // texture rows (0..1) at lo and hi
    };
    void addBand(const Band& b, Vec2 p0, Vec2 p1, Vec2 n);
    void addJoint(const Band& b, Vec2 p, Vec2 n1, Vec2 n2);

    ElementPtr _texture;
    Color _color;
    float _thickness = 1;
    std::vector<Border> _borders;
    std::vector<Vec2> _points;
    std::vector<Piece> _pieces;
    Rect _bounds;  // of every piece's corners
    bool _dirty = true;
};

}  // namespace platform
