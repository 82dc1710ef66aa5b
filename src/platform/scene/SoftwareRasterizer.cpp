/*
 * Turns a render list into RGBA bytes on the CPU, six indices (one quad) at a time. The overload
 * without a box resets the target to opaque black, then hands it to the boxed overload. That one
 * cuts the box to the image and to each quad's clip and offers the quad to uprightQuad; a quad
 * refused there is drawn as two calls of triangle. Both fillers sample the nearest texel, multiply
 * in the vertex colour and blend over what the target already holds, so the order of quads in the
 * list decides what lies on top.
 */
#include "platform/scene/SoftwareRasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/scene/RenderList.h"

namespace platform {

namespace {

struct P {
    float x, y;
};

// Twice the signed area of the triangle a, b, p; zero when p lies on the line through a and b. For
// a (0,0), b (4,0), p (0,4) it is 4 * 4 - 0 * 0 = 16, and swapping a and b flips the sign.
inline float edge(P a, P b, P p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

// Pixels exactly on an edge belong to the triangle on one side only: which side follows the edge's direction.
inline bool ownsEdge(P a, P b) { return (b.y - a.y) < 0 || ((b.y - a.y) == 0 && (b.x - a.x) > 0); }

// Product of two values in 0..255, scaled back to 0..255 and rounded: 128 and 128 give (16384 +
// 127) / 255 = 64, and 255 leaves the other value as it is.
inline uint8_t mul255(int a, int b) { return uint8_t((a * b + 127) / 255); }

// Returns the pixels covered inside the box, each counted whatever its texel (a GPU shades those too).
// Each pixel's edge values are stepped from the triangle's own first column whatever the box, so a pixel
// gets the same colour however the picture is cut into boxes.
uint64_t triangle(const Vertex& v0, const Vertex& v1, const Vertex& v2, const Image& tex, Image& dst,
                  const PixelBox& box) {
    P a{v0.position.x, v0.position.y}, b{v1.position.x, v1.position.y}, c{v2.position.x, v2.position.y};
    const Vertex* vb = &v1;
    const Vertex* vc = &v2;
    float area = edge(a, b, c);
    // A flat triangle fills nothing and would make invArea a division by zero; a non-finite one
    // must not reach the conversions to int below, whose result would be undefined.
    if (area == 0 || !std::isfinite(area)) return 0;
    // After this swap, inside means that all three edge values are non-negative. The vertex
    // pointers move with the points, so each weight still meets the colour and texture coordinates
    // of its own corner.
    if (area < 0) {
        std::swap(b, c);
        std::swap(vb, vc);
        area = -area;
    }
    const int x0 = std::max(0, int(std::floor(std::min({a.x, b.x, c.x}))));
    const int x1 = std::min(dst.width - 1, int(std::ceil(std::max({a.x, b.x, c.x}))));
    // Rows can be cut to the box at once because each row computes its edge values afresh. Columns
    // are stepped, so x0 and x1 are cut to the image alone.
    const int y0 = std::max(box.y0, int(std::floor(std::min({a.y, b.y, c.y}))));
    const int y1 = std::min(box.y1 - 1, int(std::ceil(std::max({a.y, b.y, c.y}))));
    if (x0 > x1 || y0 > y1 || x1 < box.x0 || x0 >= box.x1) return 0;
    uint64_t covered = 0;
    // With equal winding, two triangles on either side of a shared edge walk it in opposite
    // directions, so exactly one owns it and a pixel centre on the edge is blended once.
    const bool ownBC = ownsEdge(b, c), ownCA = ownsEdge(c, a), ownAB = ownsEdge(a, b);
    const bool uniform = v0.r == vb->r && v0.r == vc->r && v0.g == vb->g && v0.g == vc->g && v0.b == vb->b &&
                         v0.b == vc->b && v0.a == vb->a && v0.a == vc->a;
    const int tw = tex.width, th = tex.height;
    const float ftw = float(tw), fth = float(th);
    const float invArea = 1 / area;
    // Each edge value grows by a fixed step per pixel to the right.
    const float d0 = -(c.y - b.y), d1 = -(a.y - c.y), d2 = -(b.y - a.y);
    // Conversion to int drops the fraction towards zero: -0.25 becomes 0, and as -0.25 is below 0
    // the result is corrected to -1.
    auto floorInt = [](float f) {
        int i = int(f);
        return f < float(i) ? i - 1 : i;
    };
    for (int y = y0; y <= y1; ++y) {
        const P start{float(x0) + 0.5f, float(y) + 0.5f};
        const float r0 = edge(b, c, start), r1 = edge(c, a, start), r2 = edge(a, b, start);
        // The columns where every edge can be non-negative, with a pixel to spare for rounding.
        int xs = x0, xe = x1;
        bool empty = false;
        // Solves w + d * n >= 0 for the column offset n. With w = -5 and d = 2, n must be at least
        // 2.5, so xs becomes x0 + 3 - 1; with w = 5 and d = -2 the last good n is 2 and xe becomes
        // x0 + 3. The exact tests in the pixel loop reject the spare columns. A level edge (d = 0)
        // either passes the whole row or empties it.
        auto limit = [&](float w, float d) {
            if (d > 0) {
                xs = std::max(xs, x0 + int(std::ceil(-w / d)) - 1);
            } else if (d < 0) {
                xe = std::min(xe, x0 + int(std::floor(w / -d)) + 1);
            } else if (w < 0) {
                empty = true;
            }
        };
        limit(r0, d0);
        limit(r1, d1);
        limit(r2, d2);
        // Stopping early changes no value computed before, so the right end may be cut here. The
        // left end is tested inside the loop, since starting later would round the stepped sums
        // differently.
        xe = std::min(xe, box.x1 - 1);
        if (empty || xs > xe) continue;
        uint8_t* row = dst.rgba.data() + size_t(y) * size_t(dst.width) * 4;
        float w0 = r0 + d0 * float(xs - x0), w1 = r1 + d1 * float(xs - x0), w2 = r2 + d2 * float(xs - x0);
        for (int x = xs; x <= xe; ++x, w0 += d0, w1 += d1, w2 += d2) {
            if (w0 < 0 || w1 < 0 || w2 < 0) continue;
            if ((w0 == 0 && !ownBC) || (w1 == 0 && !ownCA) || (w2 == 0 && !ownAB)) continue;
            if (x < box.x0) continue;
            ++covered;
            // An edge value divided by the area is the weight of the corner opposite that edge: w0
            // comes from the edge b to c, so l0 belongs to v0.
            const float l0 = w0 * invArea, l1 = w1 * invArea, l2 = w2 * invArea;
            const float u = l0 * v0.uv.x + l1 * vb->uv.x + l2 * vc->uv.x;
            const float v = l0 * v0.uv.y + l1 * vb->uv.y + l2 * vc->uv.y;
            // A coordinate of exactly 1 would index one texel past the end: with 64 texels, 1 * 64
            // = 64 is clamped to 63.
            const int tx = std::clamp(floorInt(u * ftw), 0, tw - 1);
            const int ty = std::clamp(floorInt(v * fth), 0, th - 1);
            const uint8_t* t = tex.rgba.data() + (size_t(ty) * size_t(tw) + size_t(tx)) * 4;
            if (t[3] == 0) continue;
            int cr = v0.r, cg = v0.g, cb = v0.b, ca = v0.a;
            if (!uniform) {
                cr = int(l0 * v0.r + l1 * vb->r + l2 * vc->r + 0.5f);
                cg = int(l0 * v0.g + l1 * vb->g + l2 * vc->g + 0.5f);
                cb = int(l0 * v0.b + l1 * vb->b + l2 * vc->b + 0.5f);
                ca = int(l0 * v0.a + l1 * vb->a + l2 * vc->a + 0.5f);
            }
            const int sa = mul255(t[3], ca);
            if (sa == 0) continue;
            const int sr = mul255(t[0], cr), sg = mul255(t[1], cg), sb = mul255(t[2], cb);
            uint8_t* d = row + size_t(x) * 4;
            if (sa == 255) {
                d[0] = uint8_t(sr);
                d[1] = uint8_t(sg);
                d[2] = uint8_t(sb);
                d[3] = 255;
                continue;
            }
            // Source over destination, rounded: 200 at alpha 128 over 100 gives (25600 + 12700 +
            // 127) / 255 = 150. The alpha line keeps an opaque target opaque: 128 + (255 * 127 +
            // 127) / 255 = 255.
            d[0] = uint8_t((sr * sa + d[0] * (255 - sa) + 127) / 255);
            d[1] = uint8_t((sg * sa + d[1] * (255 - sa) + 127) / 255);
            d[2] = uint8_t((sb * sa + d[2] * (255 - sa) + 127) / 255);
            d[3] = uint8_t(sa + (d[3] * (255 - sa) + 127) / 255);
        }
    }
    return covered;
}

// An upright quad whose picture runs along its sides (mirrored or not) in one colour: filled row by row.
// Pixel centres on its left and top edges are inside, on its right and bottom edges outside.
// False when the quad is not such a one; else adds the pixels it covers inside the box to `covered`.
bool uprightQuad(const Vertex* q, const Image& tex, Image& dst, const PixelBox& box, uint64_t& covered) {
    const Vertex &tl = q[0], &tr = q[1], &br = q[2], &bl = q[3];
    if (tl.position.y != tr.position.y || tr.position.x != br.position.x || br.position.y != bl.position.y ||
        bl.position.x != tl.position.x)
        return false;
    // The texture must line up with the sides too, so that u depends on the column alone and v on
    // the row alone. A picture stored turned in its sheet fails this and goes to the triangles.
    if (tl.uv.y != tr.uv.y || tr.uv.x != br.uv.x || br.uv.y != bl.uv.y || bl.uv.x != tl.uv.x) return false;
    for (int i = 1; i < 4; ++i)
        if (q[i].r != tl.r || q[i].g != tl.g || q[i].b != tl.b || q[i].a != tl.a) return false;
    const float xl = tl.position.x, xr = tr.position.x, yt = tl.position.y, yb = bl.position.y;
    // True, not false: the quad is dealt with, and the divisions by its width and height below are
    // avoided.
    if (xl == xr || yt == yb) return true;  // nothing to fill
    const float xmin = std::min(xl, xr), xmax = std::max(xl, xr), ymin = std::min(yt, yb),
                ymax = std::max(yt, yb);
    // The first column whose centre is at or past the edge, and an exclusive end by the same rule:
    // from 2.5 to 5.5 gives columns 2, 3 and 4, as the centre 2.5 is inside and 5.5 is outside.
    const int c0 = std::max(box.x0, int(std::ceil(xmin - 0.5f))),
              c1 = std::min(box.x1, int(std::ceil(xmax - 0.5f)));
    const int r0 = std::max(box.y0, int(std::ceil(ymin - 0.5f))),
              r1 = std::min(box.y1, int(std::ceil(ymax - 0.5f)));
    if (c0 >= c1 || r0 >= r1) return true;
    covered += uint64_t(c1 - c0) * uint64_t(r1 - r0);
    const int tw = tex.width, th = tex.height;
    // The differences keep their sign, which handles mirroring. With xl = 10, xr = 0 and u from 0
    // to 1, du is -0.1 and column 0 samples u = (0.5 - 10) * -0.1 = 0.95.
    const float du = (tr.uv.x - tl.uv.x) / (xr - xl), dv = (bl.uv.y - tl.uv.y) / (yb - yt);
    auto floorInt = [](float f) {
        int i = int(f);
        return f < float(i) ? i - 1 : i;
    };
    // Texel columns are the same on every row.
    static thread_local std::vector<int> cols;
    // The buffer is kept for each thread, so its memory is reused from quad to quad; the entries
    // needed are all rewritten below before they are read.
    cols.resize(size_t(c1 - c0));
    for (int c = c0; c < c1; ++c) {
        float u = tl.uv.x + (float(c) + 0.5f - xl) * du;
        cols[size_t(c - c0)] = std::clamp(floorInt(u * float(tw)), 0, tw - 1);
    }
    const int cr = tl.r, cg = tl.g, cb = tl.b, ca = tl.a;
    const bool plain = cr == 255 && cg == 255 && cb == 255 && ca == 255;
    for (int r = r0; r < r1; ++r) {
        float v = tl.uv.y + (float(r) + 0.5f - yt) * dv;
        int ty = std::clamp(floorInt(v * float(th)), 0, th - 1);
        const uint8_t* trow = tex.rgba.data() + size_t(ty) * size_t(tw) * 4;
        uint8_t* d = dst.rgba.data() + (size_t(r) * size_t(dst.width) + size_t(c0)) * 4;
        const int* col = cols.data();
        for (int c = c0; c < c1; ++c, d += 4, ++col) {
            const uint8_t* t = trow + size_t(*col) * 4;
            if (t[3] == 0) continue;
            if (plain && t[3] == 255) {
                std::memcpy(d, t, 4);  // the common case: an opaque texel, untinted
                continue;
            }
            const int sa = ca == 255 ? t[3] : mul255(t[3], ca);
            if (sa == 0) continue;
            const int sr = mul255(t[0], cr), sg = mul255(t[1], cg), sb = mul255(t[2], cb);
            if (sa == 255) {
                d[0] = uint8_t(sr);
                d[1] = uint8_t(sg);
                d[2] = uint8_t(sb);
                d[3] = 255;
                continue;
            }
            d[0] = uint8_t((sr * sa + d[0] * (255 - sa) + 127) / 255);
            d[1] = uint8_t((sg * sa + d[1] * (255 - sa) + 127) / 255);
            d[2] = uint8_t((sb * sa + d[2] * (255 - sa) + 127) / 255);
            d[3] = uint8_t(sa + (d[3] * (255 - sa) + 127) / 255);
        }
    }
    return true;
}

}  // namespace

// The caller sets only the target's width and height; the pixel buffer is sized and cleared here.
uint64_t rasterize(const RenderList& list, Image& target) {
    if (target.width <= 0 || target.height <= 0) return 0;
    target.rgba.assign(size_t(target.width) * size_t(target.height) * 4, 0);
    for (size_t i = 3; i < target.rgba.size(); i += 4)
        target.rgba[i] = 255;  // opaque black, as a cleared screen
    return rasterize(list, target, {0, 0, target.width, target.height});
}

// The target must already have a buffer that matches its size; otherwise nothing is drawn and 0 is
// returned.
uint64_t rasterize(const RenderList& list, Image& target, PixelBox box) {
    if (target.width <= 0 || target.height <= 0 ||
        target.rgba.size() != size_t(target.width) * size_t(target.height) * 4)
        return 0;
    // The fillers take their row limits from this box without checking the image again, so it must
    // be cut to the image first.
    box = {std::max(box.x0, 0), std::max(box.y0, 0), std::min(box.x1, target.width),
           std::min(box.y1, target.height)};
    if (box.x0 >= box.x1 || box.y0 >= box.y1) return 0;
    uint64_t covered = 0;
    const auto& verts = list.vertices();
    const auto& idx = list.indices();
    const auto& clips = list.clips();
    // Counts quads across all batches, because the clips are stored one for each quad of the list.
    size_t quad = 0;
    for (const Batch& b : list.batches()) {
        // An empty texture has no texel to clamp to. Its batch still runs through the loop below,
        // so that quad stays in step with the clips of later batches.
        const bool drawable = b.texture && b.texture->width() > 0 && b.texture->height() > 0;
        const Vertex* base = verts.data() + b.firstVertex;
        const int* ix = idx.data() + b.firstIndex;
        // The render list writes quads as corners 0..3 with the triangles (0, 1, 2) (0, 2, 3), each cut to
        // its own clip.
        for (int i = 0; i + 5 < b.indexCount; i += 6, ++quad) {
            if (!drawable) continue;
            const PixelBox cut = quad < clips.size() ? box & clips[quad] : box;
            if (cut.empty()) continue;
            const Image& tex = b.texture->image();
            // uprightQuad reads four vertices in a row, so the indices must have exactly that
            // layout and the fourth corner must lie within the batch. It has drawn the quad when
            // it returns true; any other indices are drawn as triangles.
            if (ix[i + 1] == ix[i] + 1 && ix[i + 2] == ix[i] + 2 && ix[i + 3] == ix[i] &&
                ix[i + 4] == ix[i] + 2 && ix[i + 5] == ix[i] + 3 && ix[i] + 3 < b.vertexCount &&
                uprightQuad(base + ix[i], tex, target, cut, covered))
                continue;
            covered += triangle(base[ix[i]], base[ix[i + 1]], base[ix[i + 2]], tex, target, cut);
            covered += triangle(base[ix[i + 3]], base[ix[i + 4]], base[ix[i + 5]], tex, target, cut);
        }
    }
    return covered;
}

}  // namespace platform
