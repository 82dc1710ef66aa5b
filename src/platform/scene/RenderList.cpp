/*
 * Collects a frame's quads into one vertex array and one index array, cut into batches by texture.
 * Every quad ends in the addQuad() that takes a colour per corner, whether it comes with one
 * colour or as a rectangle of an atlas element.
 */
#include "platform/scene/RenderList.h"

#include <algorithm>
#include <cmath>

namespace platform {

static uint8_t toByte(float c) { return uint8_t(int(std::clamp(c, 0.f, 1.f) * 255.f + 0.5f)); }

void RenderList::reset(const Matrix& view) {
    _view = view;
    _vertices.clear();
    _indices.clear();
    _batches.clear();
    _quads = 0;
}

Batch& RenderList::batchFor(const Texture* texture) {
    // Compares with the last batch only: joining an earlier one would draw the quad beneath what
    // was added since.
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
    Batch& b = batchFor(texture);
    // Indices are relative to the batch's first vertex, so its second quad gets 4, 5, 6, 4, 6, 7.
    int base = b.vertexCount;
    ++_quads;
    for (int i = 0; i < 4; ++i) {
        Vertex v;
        v.position = px[i];
        v.r = toByte(colors[i].r);
        v.g = toByte(colors[i].g);
        v.b = toByte(colors[i].b);
        v.a = toByte(colors[i].a);
        v.uv = uv[i];
        _vertices.push_back(v);
    }
    for (int i : {0, 1, 2, 0, 2, 3}) _indices.push_back(base + i);
    b.vertexCount += 4;
    b.indexCount += 6;
}

void RenderList::addElementQuad(const Matrix& m, const AtlasElement& e, const Rect& r, float fx0, float fy0,
                                float fx1, float fy1, const Color& color) {
    if (color.a <= 0 || r.width == 0 || r.height == 0) return;
    // Local y points up, so the top corners use r.y + r.height and pair with fy0, the upper texel
    // row.
    const Vec2 px[4] = {m.apply({r.x, r.y + r.height}), m.apply({r.x + r.width, r.y + r.height}),
                        m.apply({r.x + r.width, r.y}), m.apply({r.x, r.y})};
    const Vec2 uv[4] = {e.uv(fx0, fy0), e.uv(fx1, fy0), e.uv(fx1, fy1), e.uv(fx0, fy1)};
    addQuad(e.texture.get(), px, uv, color);
}

}  // namespace platform
