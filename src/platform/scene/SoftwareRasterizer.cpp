#include "platform/scene/SoftwareRasterizer.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/RenderList.h"

namespace platform {

namespace {

struct P {
    float x, y;
};

inline float edge(P a, P b, P p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

// Pixels exactly on an edge belong to the triangle on one side only: which side follows the edge's direction.
inline bool ownsEdge(P a, P b) { return (b.y - a.y) < 0 || ((b.y - a.y) == 0 && (b.x - a.x) > 0); }

inline uint8_t mul255(int a, int b) { return uint8_t((a * b + 127) / 255); }

void triangle(const Vertex& v0, const Vertex& v1, const Vertex& v2, const Image& tex, Image& dst) {
    P a{v0.position.x, v0.position.y}, b{v1.position.x, v1.position.y}, c{v2.position.x, v2.position.y};
    const Vertex* vb = &v1;
    const Vertex* vc = &v2;
    float area = edge(a, b, c);
    if (area == 0 || !std::isfinite(area)) return;
    if (area < 0) {
        std::swap(b, c);
        std::swap(vb, vc);
        area = -area;
    }
    const int x0 = std::max(0, int(std::floor(std::min({a.x, b.x, c.x}))));
    const int x1 = std::min(dst.width - 1, int(std::ceil(std::max({a.x, b.x, c.x}))));
    const int y0 = std::max(0, int(std::floor(std::min({a.y, b.y, c.y}))));
    const int y1 = std::min(dst.height - 1, int(std::ceil(std::max({a.y, b.y, c.y}))));
    if (x0 > x1 || y0 > y1) return;
    const bool ownBC = ownsEdge(b, c), ownCA = ownsEdge(c, a), ownAB = ownsEdge(a, b);
    const bool uniform = v0.r == vb->r && v0.r == vc->r && v0.g == vb->g && v0.g == vc->g && v0.b == vb->b &&
                         v0.b == vc->b && v0.a == vb->a && v0.a == vc->a;
    const int tw = tex.width, th = tex.height;
    for (int y = y0; y <= y1; ++y) {
        uint8_t* row = dst.rgba.data() + size_t(y) * size_t(dst.width) * 4;
        for (int x = x0; x <= x1; ++x) {
            P p{float(x) + 0.5f, float(y) + 0.5f};
            float w0 = edge(b, c, p), w1 = edge(c, a, p), w2 = edge(a, b, p);
            if (w0 < 0 || w1 < 0 || w2 < 0) continue;
            if ((w0 == 0 && !ownBC) || (w1 == 0 && !ownCA) || (w2 == 0 && !ownAB)) continue;
            float l0 = w0 / area, l1 = w1 / area, l2 = 1 - l0 - l1;
            float u = l0 * v0.uv.x + l1 * vb->uv.x + l2 * vc->uv.x;
            float v = l0 * v0.uv.y + l1 * vb->uv.y + l2 * vc->uv.y;
            int tx = std::clamp(int(std::floor(u * float(tw))), 0, tw - 1);
            int ty = std::clamp(int(std::floor(v * float(th))), 0, th - 1);
            const uint8_t* t = tex.rgba.data() + (size_t(ty) * size_t(tw) + size_t(tx)) * 4;
            int cr = v0.r, cg = v0.g, cb = v0.b, ca = v0.a;
            if (!uniform) {
                cr = int(std::lround(l0 * v0.r + l1 * vb->r + l2 * vc->r));
                cg = int(std::lround(l0 * v0.g + l1 * vb->g + l2 * vc->g));
                cb = int(std::lround(l0 * v0.b + l1 * vb->b + l2 * vc->b));
                ca = int(std::lround(l0 * v0.a + l1 * vb->a + l2 * vc->a));
            }
            int sa = mul255(t[3], ca);
            if (sa == 0) continue;
            int sr = mul255(t[0], cr), sg = mul255(t[1], cg), sb = mul255(t[2], cb);
            uint8_t* d = row + size_t(x) * 4;
            d[0] = uint8_t((sr * sa + d[0] * (255 - sa) + 127) / 255);
            d[1] = uint8_t((sg * sa + d[1] * (255 - sa) + 127) / 255);
            d[2] = uint8_t((sb * sa + d[2] * (255 - sa) + 127) / 255);
            d[3] = uint8_t(sa + (d[3] * (255 - sa) + 127) / 255);
        }
    }
}

}  // namespace

void rasterize(const RenderList& list, Image& target) {
    if (target.width <= 0 || target.height <= 0) return;
    target.rgba.assign(size_t(target.width) * size_t(target.height) * 4, 0);
    for (size_t i = 3; i < target.rgba.size(); i += 4) target.rgba[i] = 255;  // opaque black, as a cleared screen
    const auto& verts = list.vertices();
    const auto& idx = list.indices();
    for (const Batch& b : list.batches()) {
        if (!b.texture || b.texture->width() <= 0 || b.texture->height() <= 0) continue;
        const Image& tex = b.texture->image();
        const Vertex* base = verts.data() + b.firstVertex;
        for (int i = 0; i + 2 < b.indexCount; i += 3) {
            const int* t = idx.data() + b.firstIndex + i;
            triangle(base[t[0]], base[t[1]], base[t[2]], tex, target);
        }
    }
}

}  // namespace platform
