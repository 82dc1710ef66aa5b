#include "platform/scene/RenderList.h"

#include <algorithm>
#include <cmath>

namespace platform {

static uint8_t toByte(float c) { return uint8_t(int(std::clamp(c, 0.f, 1.f) * 255.f + 0.5f)); }

void RenderList::reset(const Matrix& view, int pixelWidth, int pixelHeight) {
    _view = view;
    _pixelW = std::max(0, pixelWidth);
    _pixelH = std::max(0, pixelHeight);
    _opaqueSource = false;
    _vertices.clear();
    _indices.clear();
    _batches.clear();
    _quads = 0;
    _offWindow = _covered = 0;
}

namespace {

// Pixels are sampled at their centres, so a quad that only reaches an edge of the window from outside
// colours none of them.
bool outside(const Vec2 (&px)[4], float w, float h) {
    bool left = true, right = true, top = true, bottom = true;
    for (const Vec2& p : px) {
        left = left && p.x <= 0;
        right = right && p.x >= w;
        top = top && p.y <= 0;
        bottom = bottom && p.y >= h;
    }
    return left || right || top || bottom;
}

// True when the quad is convex and the whole window (0..w, 0..h) lies inside it: then every pixel centre is
// inside one of its two triangles.
bool coversWindow(const Vec2 (&px)[4], float w, float h) {
    auto cross = [](Vec2 a, Vec2 b, Vec2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); };
    const float turn = cross(px[0], px[1], px[2]);
    if (turn == 0 || !std::isfinite(turn)) return false;
    const Vec2 corners[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    for (int i = 0; i < 4; ++i) {
        const Vec2 a = px[i], b = px[(i + 1) % 4];
        if ((cross(a, b, px[(i + 2) % 4]) > 0) != (turn > 0)) return false;
        for (const Vec2& c : corners) {
            const float e = cross(a, b, c);
            if (turn > 0 ? e < 0 : e > 0) return false;
        }
    }
    return true;
}

}  // namespace

Batch& RenderList::batchFor(const Texture* texture) {
    if (_batches.empty() || _batches.back().texture != texture) {
        Batch b;
        b.texture = texture;
        b.firstVertex = int(_vertices.size());
        b.firstIndex = int(_indices.size());
        _batches.push_back(b);
    }
    return _batches.back();
}

void RenderList::addQuad(const Texture* texture, const Vec2 (&px)[4], const Vec2 (&uv)[4], const Color& color) {
    const Color c[4] = {color, color, color, color};
    addQuad(texture, px, uv, c);
}

void RenderList::addQuad(const Texture* texture, const Vec2 (&px)[4], const Vec2 (&uv)[4],
                         const Color (&colors)[4]) {
    Vertex corner[4];
    for (int i = 0; i < 4; ++i) {
        Vertex& v = corner[i];
        v.position = px[i];
        v.r = toByte(colors[i].r);
        v.g = toByte(colors[i].g);
        v.b = toByte(colors[i].b);
        v.a = toByte(colors[i].a);
        v.uv = uv[i];
    }
    if (_pixelW > 0 && _pixelH > 0) {
        const float w = float(_pixelW), h = float(_pixelH);
        if (outside(px, w, h)) {
            ++_offWindow;
            return;
        }
        // Every pixel gets this quad's colour whatever was there: what came before cannot be seen.
        if (_opaqueSource && corner[0].a == 255 && corner[1].a == 255 && corner[2].a == 255 && corner[3].a == 255 &&
            coversWindow(px, w, h)) {
            _covered += _quads;
            _vertices.clear();
            _indices.clear();
            _batches.clear();
            _quads = 0;
        }
    }
    Batch& b = batchFor(texture);
    int base = b.vertexCount;
    ++_quads;
    _vertices.insert(_vertices.end(), corner, corner + 4);
    for (int i : {0, 1, 2, 0, 2, 3}) _indices.push_back(base + i);
    b.vertexCount += 4;
    b.indexCount += 6;
}

void RenderList::addElementQuad(const Matrix& m, const AtlasElement& e, const Rect& r, float fx0, float fy0,
                                float fx1, float fy1, const Color& color) {
    if (color.a <= 0 || r.width == 0 || r.height == 0) return;
    const Vec2 px[4] = {m.apply({r.x, r.y + r.height}), m.apply({r.x + r.width, r.y + r.height}),
                        m.apply({r.x + r.width, r.y}), m.apply({r.x, r.y})};
    const Vec2 uv[4] = {e.uv(fx0, fy0), e.uv(fx1, fy0), e.uv(fx1, fy1), e.uv(fx0, fy1)};
    addQuad(e.texture.get(), px, uv, color);
}

}  // namespace platform
