/*
 * Feeds the render list from two sources: quads that an owner writes in stage points, and lines
 * built from coloured bands. Both rebuild lazily, when drawing finds the dirty flag set. The batch
 * also rewrites when the stage matrix changes, since its corners are already mapped; a line keeps
 * local corners, so moving its node costs no rebuild.
 */
#include "platform/scene/QuadBatch.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/RenderList.h"

namespace platform {

void QuadBatch::reserve(int count, TexturePtr texture) {
    _texture = std::move(texture);
    _quads.assign(size_t(std::max(0, count)), Quad{});
    _dirty = true;
}

void QuadBatch::setQuad(int index, const Vec2 (&position)[4], const Vec2 (&uv)[4], const Color& color) {
    Quad& q = quad(index);
    for (int i = 0; i < 4; ++i) {
        q.position[i] = position[i];
        q.uv[i] = uv[i];
        q.color[i] = color;
    }
    q.hidden = false;
}

void QuadBatch::renderSelf(RenderList& list, const Matrix& stageMatrix, float alpha) {
    if (_dirty || !_drawnOnce || !(stageMatrix == _lastMatrix)) {
        // Cleared before the call, so a markDirty() made inside writeQuads() still counts for the
        // next draw.
        _dirty = false;
        _drawnOnce = true;
        _lastMatrix = stageMatrix;
        writeQuads(stageMatrix);
    }
    if (!_texture) return;
    const Matrix& view = list.view();
    for (const Quad& q : _quads) {
        if (q.hidden) continue;
        // Only the view is applied: the stage matrix already went to writeQuads(), and using it
        // here would transform the corners twice.
        const Vec2 px[4] = {view.apply(q.position[0]), view.apply(q.position[1]), view.apply(q.position[2]),
                            view.apply(q.position[3])};
        Color c[4];
        for (int i = 0; i < 4; ++i) c[i] = {q.color[i].r, q.color[i].g, q.color[i].b, q.color[i].a * alpha};
        list.addQuad(_texture.get(), px, q.uv, c);
    }
}

// ---- PolylineSprite

PolylineSprite::PolylineSprite(const std::string& lineTexture) { setLineTexture(lineTexture); }

bool PolylineSprite::setLineTexture(const std::string& name) {
    // The old texture is replaced even when the result is false.
    setLineTexture(TextureCache::instance().elementOrImage(name));
    return _texture != nullptr;
}

void PolylineSprite::addBorder(const Color& color, float thickness, bool gradient) {
    _borders.push_back({color, std::max(0.f, thickness), gradient});
    _dirty = true;
}

void PolylineSprite::moveTo(Vec2 p) {
    // Starts the line afresh; there is no second stroke within one sprite.
    _points.clear();
    _points.push_back(p);
    _dirty = true;
}

void PolylineSprite::lineTo(Vec2 p) {
    _points.push_back(p);
    _dirty = true;
}

void PolylineSprite::setPoints(std::vector<Vec2> points) {
    _points = std::move(points);
    _dirty = true;
}

void PolylineSprite::clear() {
    _points.clear();
    _pieces.clear();
    _dirty = true;
}

void PolylineSprite::addBand(const Band& b, Vec2 p0, Vec2 p1, Vec2 n) {
    Piece q;
    q.color = b.color;
    q.corner[0] = p0 + n * b.hi;
    q.corner[1] = p1 + n * b.hi;
    q.corner[2] = p1 + n * b.lo;
    q.corner[3] = p0 + n * b.lo;
    float fw = _texture ? _texture->frameW : 1, fh = _texture ? _texture->frameH : 1;
    // Rows run between the centres of the first and last texel: with a frame 8 high, v = 0 gives
    // 0.5 and v = 1 gives 7.5.
    auto texel = [&](float v) { return Vec2{fw * 0.5f, 0.5f + v * std::max(0.f, fh - 1)}; };
    q.texel[0] = q.texel[1] = texel(b.v1);
    q.texel[2] = q.texel[3] = texel(b.v0);
    _pieces.push_back(q);
}

void PolylineSprite::addJoint(const Band& b, Vec2 p, Vec2 n1, Vec2 n2) {
    // The wedge between the two segments' ends on one side, closed straight across (a bevel).
    Piece q;
    q.color = b.color;
    // A centre band has lo or hi at 0, so two corners meet at p and the wedge is a triangle.
    q.corner[0] = p + n1 * b.hi;
    q.corner[1] = p + n2 * b.hi;
    q.corner[2] = p + n2 * b.lo;
    q.corner[3] = p + n1 * b.lo;
    float fw = _texture ? _texture->frameW : 1, fh = _texture ? _texture->frameH : 1;
    auto texel = [&](float v) { return Vec2{fw * 0.5f, 0.5f + v * std::max(0.f, fh - 1)}; };
    q.texel[0] = q.texel[1] = texel(b.v1);
    q.texel[2] = q.texel[3] = texel(b.v0);
    _pieces.push_back(q);
}

void PolylineSprite::flush() {
    // Cleared ahead of the early returns, so a line too short to draw is not rebuilt at each draw.
    _dirty = false;
    _pieces.clear();
    _bounds = {};
    std::vector<Vec2> pts;
    // Repeated neighbours are dropped: a segment of no length would divide by zero in its normal.
    for (Vec2 p : _points)
        if (pts.empty() || !(pts.back() == p)) pts.push_back(p);
    if (pts.size() < 2) return;

    // Bands from the centre outwards; texture rows run from the left edge (0) to the right edge (1).
    const float h = _thickness * 0.5f;
    std::vector<Band> bands;
    // The centre is split in two so that each band lies on one side, which the joint test below
    // relies on. Thickness 4 with a border of 1 gives -2..0, 0..2, 2..3 and -3..-2.
    bands.push_back({-h, 0, _color, true, 1, 0.5f});
    bands.push_back({0, h, _color, true, 0.5f, 0});
    float edge = h;
    for (const Border& b : _borders) {
        // With a gradient, row 1 lies against the line and row 0 outermost, on both sides.
        float v0 = b.gradient ? 0 : 0.5f, v1 = b.gradient ? 1 : 0.5f;
        bands.push_back({edge, edge + b.thickness, b.color, b.gradient, v1, v0});
        bands.push_back({-edge - b.thickness, -edge, b.color, b.gradient, v0, v1});
        edge += b.thickness;
    }

    std::vector<Vec2> normals;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        Vec2 d = pts[i + 1] - pts[i];
        float len = std::sqrt(d.x * d.x + d.y * d.y);
        normals.push_back({-d.y / len, d.x / len});
    }
    for (const Band& b : bands) {
        if (b.hi - b.lo <= 0) continue;
        for (size_t i = 0; i + 1 < pts.size(); ++i) addBand(b, pts[i], pts[i + 1], normals[i]);
        for (size_t j = 1; j + 1 < pts.size(); ++j) {
            Vec2 n1 = normals[j - 1], n2 = normals[j];
            // The sine of the turn, as the normals have length 1. Going right then up, (0, 1) and
            // (-1, 0) give 1, a left turn whose gap is on the right. Parallel normals get no
            // joint.
            float cross = n1.x * n2.y - n1.y * n2.x;  // > 0: the line turns left
            if (std::fabs(cross) < 1e-6f) continue;
            // Only the outer side of a turn opens a gap; the inner side overlaps.
            bool outerIsRight = cross > 0;
            bool bandOnRight = b.hi <= 0;
            if (outerIsRight == bandOnRight) addJoint(b, pts[j], n1, n2);
        }
    }
    if (_pieces.empty()) return;
    float x0 = _pieces[0].corner[0].x, x1 = x0, y0 = _pieces[0].corner[0].y, y1 = y0;
    for (const Piece& p : _pieces)
        for (const Vec2& c : p.corner) {
            x0 = std::min(x0, c.x);
            x1 = std::max(x1, c.x);
            y0 = std::min(y0, c.y);
            y1 = std::max(y1, c.y);
        }
    _bounds = {x0, y0, x1 - x0, y1 - y0};
}

void PolylineSprite::renderSelf(RenderList& list, const Matrix& stageMatrix, float alpha) {
    // Must come before the skip below, which reads the bounds and piece count that flush() sets.
    if (_dirty) flush();
    if (!_texture || !_texture->texture) return;
    Matrix m = list.view() * stageMatrix;
    // Most of a map's lines lie off the window: each is passed over at once.
    if (list.skipsOffWindow(m, _bounds, int(_pieces.size()))) return;
    for (const Piece& p : _pieces) {
        Color c{p.color.r, p.color.g, p.color.b, p.color.a * alpha};
        if (c.a <= 0) continue;
        const Vec2 px[4] = {m.apply(p.corner[0]), m.apply(p.corner[1]), m.apply(p.corner[2]),
                            m.apply(p.corner[3])};
        const Vec2 uv[4] = {
            _texture->uv(p.texel[0].x, p.texel[0].y), _texture->uv(p.texel[1].x, p.texel[1].y),
            _texture->uv(p.texel[2].x, p.texel[2].y), _texture->uv(p.texel[3].x, p.texel[3].y)};
        list.addQuad(_texture->texture.get(), px, uv, c);
    }
}

}  // namespace platform
