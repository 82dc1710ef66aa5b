#include "platform/scene/RenderList.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Container.h"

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
    _clips.clear();
    _firstBoxes.clear();
    _sources.clear();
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

// How far inside or outside an edge a pixel centre must lie to be counted in or out whatever the rounding:
// a GPU snaps corners to a grid far finer than this and samples from coordinates of a few ulps' error.
constexpr double kMargin = 1.0 / 16;

// The columns (or rows) whose pixel centres lie in lo..hi, the ends moved outwards by `grow` (inwards
// when negative), cut to 0..size.
void centresWithin(double lo, double hi, double grow, int size, int& first, int& end) {
    const double a = std::ceil(lo - grow - 0.5), b = std::floor(hi + grow - 0.5) + 1;
    if (!(a < b)) {  // none, or not numbers
        first = end = 0;
        return;
    }
    first = int(std::clamp(a, 0.0, double(size)));
    end = int(std::clamp(b, 0.0, double(size)));
}

bool finite(const Vec2 (&px)[4]) {
    for (const Vec2& p : px)
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    return true;
}

// The pixels whose centres the quad's bounding box may hold.
PixelBox boundingPixels(const Vec2 (&px)[4], int w, int h) {
    if (!finite(px)) return {0, 0, w, h};
    double x0 = px[0].x, x1 = x0, y0 = px[0].y, y1 = y0;
    for (const Vec2& p : px) {
        x0 = std::min(x0, double(p.x));
        x1 = std::max(x1, double(p.x));
        y0 = std::min(y0, double(p.y));
        y1 = std::max(y1, double(p.y));
    }
    PixelBox b;
    centresWithin(x0, x1, kMargin, w, b.x0, b.x1);
    centresWithin(y0, y1, kMargin, h, b.y0, b.y1);
    return b;
}

// Corners top left, top right, bottom right, bottom left along the window's axes (mirrored or not), near
// enough to the window for the margin: far from it, a float corner is off by more than the margin.
constexpr double kFarthest = 16384;

bool upright(const Vec2 (&px)[4], int w, int h) {
    if (!finite(px) || px[0].y != px[1].y || px[1].x != px[2].x || px[2].y != px[3].y || px[3].x != px[0].x ||
        px[0].x == px[1].x || px[0].y == px[3].y)
        return false;
    for (const Vec2& p : px)
        if (std::fabs(p.x - 0.5 * w) > kFarthest || std::fabs(p.y - 0.5 * h) > kFarthest) return false;
    return true;
}

// A texel spread over so many pixels that the few ulps a texture coordinate is off by (about 2^-24 of the
// texture's size, in texels) come near the margin: what the texels allow is not used.
bool tooStretched(double pixels, double texels, int textureSize) {
    return std::fabs(pixels / texels) * textureSize > double(1 << 18);
}

bool fullAlpha(const Vertex (&corner)[4]) {
    return corner[0].a == 255 && corner[1].a == 255 && corner[2].a == 255 && corner[3].a == 255;
}

// Along one axis of an upright quad whose edges p0 and p1 show the picture from texel t0 to t1: the pixels
// that may show a texel of lo..hi (`inside` false) or that surely show one (`inside` true).
void texelsToPixels(double p0, double p1, double t0, double t1, double lo, double hi, bool inside, int size,
                    int& first, int& end) {
    const double k = (p1 - p0) / (t1 - t0);
    const double a = p0 + (lo - t0) * k, b = p0 + (hi - t0) * k;
    const double e0 = std::min(p0, p1), e1 = std::max(p0, p1);
    if (inside) {
        // Also inside the quad, so that it covers them.
        centresWithin(std::max(std::min(a, b), e0), std::min(std::max(a, b), e1), -kMargin, size, first, end);
        return;
    }
    centresWithin(std::max(std::min(a, b), e0), std::min(std::max(a, b), e1), kMargin, size, first, end);
    // A centre on the quad's edge may round to the texel beyond its own: such a column stays.
    int edgeFirst, edgeEnd;
    for (double e : {e0, e1}) {
        centresWithin(e, e, kMargin, size, edgeFirst, edgeEnd);
        if (edgeFirst < edgeEnd) {
            first = std::min(first, edgeFirst);
            end = std::max(end, edgeEnd);
        }
    }
}

// The box left of `box` once the cover's boxes are taken away where one spans it from side to side and
// holds one of its ends (a box in its middle would leave two and is not used).
PixelBox uncovered(PixelBox box, const std::vector<PixelBox>& cover) {
    for (bool changed = true; changed && !box.empty();) {
        changed = false;
        for (const PixelBox& c : cover) {
            if (c.contains(box)) return {};
            if (c.x0 <= box.x0 && c.x1 >= box.x1) {
                if (c.y0 <= box.y0 && c.y1 > box.y0) box.y0 = c.y1, changed = true;
                if (c.y1 >= box.y1 && c.y0 < box.y1) box.y1 = c.y0, changed = true;
            }
            if (c.y0 <= box.y0 && c.y1 >= box.y1) {
                if (c.x0 <= box.x0 && c.x1 > box.x0) box.x0 = c.x1, changed = true;
                if (c.x1 >= box.x1 && c.x0 < box.x1) box.x1 = c.x0, changed = true;
            }
            if (box.empty()) return {};
        }
    }
    return box;
}

// Every box a quad is drawn in is one more draw call: a box is cut in several only when that leaves out at
// least this many pixels for each box it adds.
constexpr int64_t kPixelsABoxPays = 256;
// At most this many boxes come of one.
constexpr size_t kMostSplits = 8;

// The boxes left of `box` once the cover's boxes are taken away, apart from one another: the ends first
// (uncovered), then around the cover box that leaves out the most, into the rows above and below it and
// the columns beside it, and so on while that pays and the boxes are few.
void uncoveredPieces(PixelBox box, const std::vector<PixelBox>& cover, std::vector<PixelBox>& out,
                     size_t most) {
    box = uncovered(box, cover);
    if (box.empty()) return;
    PixelBox best, parts[4];
    int64_t bestGain = 0;
    for (const PixelBox& hide : cover) {
        const PixelBox c = hide & box;
        if (c.empty()) continue;
        const PixelBox around[4] = {{box.x0, box.y0, box.x1, c.y0},
                                    {box.x0, c.y0, c.x0, c.y1},
                                    {c.x1, c.y0, box.x1, c.y1},
                                    {box.x0, c.y1, box.x1, box.y1}};
        int64_t n = 0;
        for (const PixelBox& p : around) n += !p.empty();
        const int64_t gain = c.area() - kPixelsABoxPays * (n - 1);
        if (gain > bestGain && size_t(n) <= most) {
            bestGain = gain;
            best = c;
            std::copy(std::begin(around), std::end(around), parts);
        }
    }
    if (bestGain <= 0) {
        out.push_back(box);
        return;
    }
    size_t n = 0;
    for (const PixelBox& p : parts) n += !p.empty();
    size_t left = most;
    for (const PixelBox& p : parts) {
        if (p.empty()) continue;
        const size_t before = out.size();
        // Each part left keeps at least one box.
        uncoveredPieces(p, cover, out, left - (n - 1));
        left -= out.size() - before;
        --n;
    }
}

// The boxes from `first` on, apart from one another, with any two that make a box together joined (the
// rows below one another, or the columns beside); how many are left.
int joinTouching(std::vector<PixelBox>& boxes, size_t first) {
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t i = first; i < boxes.size() && !joined; ++i)
            for (size_t j = i + 1; j < boxes.size() && !joined; ++j) {
                PixelBox& a = boxes[i];
                const PixelBox& b = boxes[j];
                const bool stacked = a.x0 == b.x0 && a.x1 == b.x1 && (a.y1 == b.y0 || b.y1 == a.y0);
                const bool beside = a.y0 == b.y0 && a.y1 == b.y1 && (a.x1 == b.x0 || b.x1 == a.x0);
                if (stacked || beside) {
                    a = {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1),
                         std::max(a.y1, b.y1)};
                    boxes.erase(boxes.begin() + std::ptrdiff_t(j));
                    joined = true;
                }
            }
    }
    return int(boxes.size() - first);
}

// Boxes of the cover keep few: one held by another is left out, and two side by side with the same rows
// (or above one another with the same columns) become one.
constexpr size_t kMostCoverBoxes = 256;

constexpr double kPi = 3.14159265358979323846;

// The width of the window's columns a wide picture is cut into.
constexpr int kSliceWidth = 32;

void addCover(std::vector<PixelBox>& cover, PixelBox b) {
    for (size_t i = 0; i < cover.size();) {
        const PixelBox& c = cover[i];
        const bool rows = c.y0 == b.y0 && c.y1 == b.y1 && c.x0 <= b.x1 && b.x0 <= c.x1;
        const bool cols = c.x0 == b.x0 && c.x1 == b.x1 && c.y0 <= b.y1 && b.y0 <= c.y1;
        if (c.contains(b)) return;
        if (b.contains(c) || rows || cols) {
            b = {std::min(b.x0, c.x0), std::min(b.y0, c.y0), std::max(b.x1, c.x1), std::max(b.y1, c.y1)};
            cover.erase(cover.begin() + std::ptrdiff_t(i));
            i = 0;  // the grown box may now join one passed over
            continue;
        }
        ++i;
    }
    cover.push_back(b);
    if (cover.size() > kMostCoverBoxes)
        cover.erase(std::min_element(cover.begin(), cover.end(), [](const PixelBox& x, const PixelBox& y) {
            return x.area() < y.area();
        }));
}

}  // namespace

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

void RenderList::addQuad(const Texture* texture, const Vec2 (&px)[4], const Vec2 (&uv)[4],
                         const Color& color) {
    const Color c[4] = {color, color, color, color};
    addQuad(texture, px, uv, c);
}

void RenderList::addQuad(const Texture* texture, const Vec2 (&px)[4], const Vec2 (&uv)[4],
                         const Color (&colors)[4]) {
    append(texture, px, uv, colors, {});
}

void RenderList::append(const Texture* texture, const Vec2 (&px)[4], const Vec2 (&uv)[4],
                        const Color (&colors)[4], const Source& source) {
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
    const bool sized = _pixelW > 0 && _pixelH > 0;
    if (sized) {
        const float w = float(_pixelW), h = float(_pixelH);
        if (outside(px, w, h)) {
            ++_offWindow;
            return;
        }
        // A colour whose alpha rounds to nothing at every corner changes no pixel (a faded particle).
        if (corner[0].a == 0 && corner[1].a == 0 && corner[2].a == 0 && corner[3].a == 0) {
            ++_covered;
            return;
        }
        // Every pixel gets this quad's colour whatever was there: what came before cannot be seen.
        if (_opaqueSource && fullAlpha(corner) && coversWindow(px, w, h)) {
            _covered += _quads;
            _vertices.clear();
            _indices.clear();
            _batches.clear();
            _sources.clear();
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
    if (!sized) return;
    _sources.push_back(source);
    _sources.back().opaque = _opaqueSource;
}

bool RenderList::skipsOffWindow(const Matrix& m, const Rect& r, int quads) {
    if (_pixelW <= 0 || _pixelH <= 0) return false;
    const Vec2 px[4] = {m.apply({r.x, r.y}), m.apply({r.x + r.width, r.y}),
                        m.apply({r.x + r.width, r.y + r.height}), m.apply({r.x, r.y + r.height})};
    constexpr float kPast = 1.f / 16;
    bool left = true, right = true, top = true, bottom = true;
    for (const Vec2& p : px) {
        left = left && p.x <= -kPast;
        right = right && p.x >= float(_pixelW) + kPast;
        top = top && p.y <= -kPast;
        bottom = bottom && p.y >= float(_pixelH) + kPast;
    }
    if (!(left || right || top || bottom)) return false;
    _offWindow += quads;
    return true;
}

void RenderList::addElementQuad(const Matrix& m, const AtlasElement& e, const Rect& r, float fx0, float fy0,
                                float fx1, float fy1, const Color& color) {
    if (color.a <= 0 || r.width == 0 || r.height == 0) return;
    const Vec2 px[4] = {m.apply({r.x, r.y + r.height}), m.apply({r.x + r.width, r.y + r.height}),
                        m.apply({r.x + r.width, r.y}), m.apply({r.x, r.y})};
    const Vec2 uv[4] = {e.uv(fx0, fy0), e.uv(fx1, fy0), e.uv(fx1, fy1), e.uv(fx0, fy1)};
    const Color c[4] = {color, color, color, color};
    Source source;
    // Only texels of the picture itself tell anything.
    if (e.texture && std::min(fx0, fx1) >= 0 && std::max(fx0, fx1) <= e.frameW && std::min(fy0, fy1) >= 0 &&
        std::max(fy0, fy1) <= e.frameH && fx0 != fx1 && fy0 != fy1)
        source = {&e, fx0, fy0, fx1, fy1, false};
    append(e.texture.get(), px, uv, c, source);
}

bool RenderList::cutTurned(const Vec2 (&px)[4], const Source& s, PixelBox& shows,
                           std::vector<PixelBox>& pieces) const {
    const AtlasElement& e = *s.element;
    // All of the picture, with nothing but see-through texels round it in the sheet: whatever a pixel on
    // the quad's edge rounds to, a texel outside `visible` changes nothing.
    if (s.opaque || s.fx0 != 0 || s.fy0 != 0 || s.fx1 != e.frameW || s.fy1 != e.frameH) return true;
    const AtlasElement::TexelBoxes& t = e.texelBoxes();
    if (!t.clearAround) return true;
    if (t.visible.empty()) return false;
    // Both triangles map texels to pixels alike only when the corners make a parallelogram, near enough to
    // the window for the margin.
    if (!finite(px) || std::fabs(double(px[0].x) + px[2].x - px[1].x - px[3].x) > 1e-3 ||
        std::fabs(double(px[0].y) + px[2].y - px[1].y - px[3].y) > 1e-3)
        return true;
    for (const Vec2& p : px)
        if (std::fabs(p.x - 0.5 * _pixelW) > kFarthest || std::fabs(p.y - 0.5 * _pixelH) > kFarthest)
            return true;
    const Vec2 across{px[1].x - px[0].x, px[1].y - px[0].y}, down{px[3].x - px[0].x, px[3].y - px[0].y};
    if (tooStretched(std::hypot(across.x, across.y), e.frameW, e.texture->width()) ||
        tooStretched(std::hypot(down.x, down.y), e.frameH, e.texture->height()))
        return true;
    if (t.hull.size() < 3) return true;
    // The hull of its texels, mapped to pixels: its box, and when the picture is drawn large, bands of rows
    // each as wide as the hull is within them.
    std::vector<Vec2>& hull = _turnedHull;
    hull.clear();
    double hx0 = INFINITY, hx1 = -INFINITY, hy0 = INFINITY, hy1 = -INFINITY;
    for (const Vec2& h : t.hull) {
        const double a = h.x / double(e.frameW), b = h.y / double(e.frameH);
        const double x = px[0].x + a * across.x + b * down.x, y = px[0].y + a * across.y + b * down.y;
        hull.push_back({float(x), float(y)});
        hx0 = std::min(hx0, x), hx1 = std::max(hx1, x), hy0 = std::min(hy0, y), hy1 = std::max(hy1, y);
    }
    PixelBox cut;
    centresWithin(hx0, hx1, kMargin, _pixelW, cut.x0, cut.x1);
    centresWithin(hy0, hy1, kMargin, _pixelH, cut.y0, cut.y1);
    shows = shows & cut;
    if (shows.empty()) return false;
    // Cut into bands when the pixels left out pay for the boxes added.
    int64_t best = shows.area() + kPixelsABoxPays;
    for (int bands : {3, 5}) {
        _turnedBands.clear();
        int64_t cost = 0;
        for (int k = 0; k < bands; ++k) {
            PixelBox band = hullBand(hull, shows, k, bands);
            if (band.empty()) continue;
            _turnedBands.push_back(band);
            cost += band.area() + kPixelsABoxPays;
        }
        if (cost < best) {
            best = cost;
            pieces = _turnedBands;
        }
    }
    return true;
}

// Band k of n of the box's rows, cut to the columns the hull (pixels) may reach at their pixel centres.
// The bands are equal in angle round the middle, so that those near the top and bottom, where a round
// picture narrows fast, are thinner.
PixelBox RenderList::hullBand(const std::vector<Vec2>& hull, const PixelBox& box, int k, int n) const {
    auto edge = [&](int i) {
        const double f = 0.5 - 0.5 * std::cos(kPi * i / n);
        return box.y0 + int(std::lround(f * (box.y1 - box.y0)));
    };
    PixelBox band{box.x0, edge(k), box.x1, edge(k + 1)};
    if (band.empty()) return {};
    // The hull's columns between the pixel centres of its rows, a margin further.
    const double lo = band.y0 + 0.5 - kMargin, hi = band.y1 - 0.5 + kMargin;
    double left = INFINITY, right = -INFINITY;
    for (size_t i = 0; i < hull.size(); ++i) {
        const Vec2 p = hull[i], q = hull[(i + 1) % hull.size()];
        const double ya = std::min(p.y, q.y), yb = std::max(p.y, q.y);
        if (yb < lo || ya > hi) continue;
        if (p.y == q.y) {
            left = std::min({left, double(p.x), double(q.x)});
            right = std::max({right, double(p.x), double(q.x)});
            continue;
        }
        for (double y : {std::max(ya, lo), std::min(yb, hi)}) {
            const double x = p.x + (q.x - p.x) * ((y - p.y) / (double(q.y) - p.y));
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    if (!(left <= right)) return {};
    int c0, c1;
    centresWithin(left, right, kMargin, _pixelW, c0, c1);
    band.x0 = std::max(band.x0, c0);
    band.x1 = std::min(band.x1, c1);
    return band;
}

void RenderList::addElementQuad(const AtlasElement& e, const Vec2 (&px)[4], const Color& color) {
    if (color.a <= 0) return;
    const Vec2 uv[4] = {e.uvTopLeft(), e.uvTopRight(), e.uvBottomRight(), e.uvBottomLeft()};
    const Color c[4] = {color, color, color, color};
    Source source;
    if (e.texture && e.frameW > 0 && e.frameH > 0) source = {&e, 0, 0, e.frameW, e.frameH, false};
    append(e.texture.get(), px, uv, c, source);
}

bool RenderList::measure(size_t quad, PixelBox& bounds, PixelBox& shows, PixelBox& hides,
                         std::vector<PixelBox>& pieces, std::vector<PixelBox>& pieceHides) const {
    const Vertex* corner = _vertices.data() + quad * 4;
    const Vec2 px[4] = {corner[0].position, corner[1].position, corner[2].position, corner[3].position};
    shows = bounds = boundingPixels(px, _pixelW, _pixelH);
    hides = {};
    const Source& s = _sources[quad];
    if (!upright(px, _pixelW, _pixelH)) return !s.element || cutTurned(px, s, shows, pieces);
    const bool full = corner[0].a == 255 && corner[1].a == 255 && corner[2].a == 255 && corner[3].a == 255;
    const double x0 = px[0].x, x1 = px[1].x, y0 = px[0].y, y1 = px[3].y;
    if (!s.element) {
        // Said to be opaque: all of it hides.
        if (s.opaque && full) {
            centresWithin(std::min(x0, x1), std::max(x0, x1), -kMargin, _pixelW, hides.x0, hides.x1);
            centresWithin(std::min(y0, y1), std::max(y0, y1), -kMargin, _pixelH, hides.y0, hides.y1);
        }
        return true;
    }
    const AtlasElement& e = *s.element;
    if (tooStretched(x1 - x0, s.fx1 - s.fx0, e.texture->width()) ||
        tooStretched(y1 - y0, s.fy1 - s.fy0, e.texture->height()))
        return true;
    // Upright: the picture's texels run along the window's axes, so what the texels allow maps to boxes.
    AtlasElement::TexelBoxes whole;
    if (s.opaque) {
        whole.visible = {0, 0, int(std::ceil(e.frameW)), int(std::ceil(e.frameH))};
        whole.opaque = {0, 0, int(e.frameW), int(e.frameH)};
    }
    const AtlasElement::TexelBoxes& t = s.opaque ? whole : e.texelBoxes();
    // The texels it shows, and how they meet the boxes.
    const float sx0 = std::min(s.fx0, s.fx1), sx1 = std::max(s.fx0, s.fx1);
    const float sy0 = std::min(s.fy0, s.fy1), sy1 = std::max(s.fy0, s.fy1);
    auto meets = [&](const PixelBox& b, float grow) {
        return sx0 - grow < float(b.x1) && sx1 + grow > float(b.x0) && sy0 - grow < float(b.y1) &&
               sy1 + grow > float(b.y0);
    };
    // Nothing of it can show: not even the texels next to it, which a pixel centre on its edge may round to.
    if (t.visible.empty() || !meets(t.visible, 1)) return false;
    // Only see-through rows or columns at the edges of what it shows cut it.
    if (sx0 < float(t.visible.x0) || sx1 > float(t.visible.x1) || sy0 < float(t.visible.y0) ||
        sy1 > float(t.visible.y1)) {
        PixelBox cut;
        texelsToPixels(x0, x1, s.fx0, s.fx1, t.visible.x0, t.visible.x1, false, _pixelW, cut.x0, cut.x1);
        texelsToPixels(y0, y1, s.fy0, s.fy1, t.visible.y0, t.visible.y1, false, _pixelH, cut.y0, cut.y1);
        shows = shows & cut;
        if (shows.empty()) return false;
    }
    if (full && !t.opaque.empty() && meets(t.opaque, 0)) {
        texelsToPixels(x0, x1, s.fx0, s.fx1, t.opaque.x0, t.opaque.x1, true, _pixelW, hides.x0, hides.x1);
        texelsToPixels(y0, y1, s.fy0, s.fy1, t.opaque.y0, t.opaque.y1, true, _pixelH, hides.y0, hides.y1);
    }
    if (s.opaque || t.columnRows.empty() || shows.x1 - shows.x0 <= kSliceWidth) return true;
    // A wide picture is cut window column by column: its see-through and opaque texels are seldom the same
    // all across (trees against the sky).
    const double k = (s.fx1 - s.fx0) / (x1 - x0);  // texels a pixel
    int top0, top1, bottom0, bottom1;
    centresWithin(std::min(y0, y1), std::min(y0, y1), kMargin, _pixelH, top0, top1);
    centresWithin(std::max(y0, y1), std::max(y0, y1), kMargin, _pixelH, bottom0, bottom1);
    const bool edgeRows = top0 < top1 || bottom0 < bottom1;
    std::vector<PixelBox> runs;
    for (int c0 = shows.x0; c0 < shows.x1;) {
        const int c1 = std::min(shows.x1, (c0 / kSliceWidth + 1) * kSliceWidth);
        PixelBox piece{c0, shows.y0, c1, shows.y1};
        // The texel columns its pixel centres sample, when all of them lie inside the quad; else what holds
        // for the whole quad holds for the column.
        const double u0 = s.fx0 + (c0 + 0.5 - kMargin - x0) * k, u1 = s.fx0 + (c1 - 0.5 + kMargin - x0) * k;
        const double lo = std::min(u0, u1), hi = std::max(u0, u1);
        if (lo >= sx0 && hi <= sx1) {
            const int tx0 = int(std::floor(lo)), tx1 = std::min(int(std::floor(hi)) + 1, int(e.frameW));
            const PixelBox v = t.visibleIn(tx0, tx1);
            if (!v.empty()) {
                int r0, r1;
                texelsToPixels(y0, y1, s.fy0, s.fy1, v.y0, v.y1, false, _pixelH, r0, r1);
                piece.y0 = std::max(piece.y0, r0);
                piece.y1 = std::min(piece.y1, r1);
            } else if (!edgeRows) {
                piece = {};
            }
            runs.clear();
            if (full) t.opaqueIn(tx0, tx1, runs);
            // The tallest run of opaque rows hides the most.
            const PixelBox* tallest = nullptr;
            for (const PixelBox& run : runs)
                if (!tallest || run.y1 - run.y0 > tallest->y1 - tallest->y0) tallest = &run;
            if (tallest) {
                PixelBox hide{c0, 0, c1, 0};
                texelsToPixels(y0, y1, s.fy0, s.fy1, tallest->y0, tallest->y1, true, _pixelH, hide.y0,
                               hide.y1);
                if (!hide.empty()) pieceHides.push_back(hide);
            }
        }
        // What the whole quad hides holds for the column too.
        const PixelBox hide = hides & PixelBox{c0, 0, c1, _pixelH};
        if (!hide.empty()) pieceHides.push_back(hide);
        if (!piece.empty()) pieces.push_back(piece);
        c0 = c1;
    }
    if (pieces.empty()) return false;
    return true;
}

void RenderList::finish() {
    _clips.clear();
    _firstBoxes.clear();
    if (_pixelW <= 0 || _pixelH <= 0) return;
    const PixelBox window{0, 0, _pixelW, _pixelH};
    // From the last quad back: the cover holds pixels that quads after this one surely paint opaque. Each
    // quad gets the boxes of it left to be seen, apart from one another (none when nothing of it is).
    _cover.clear();
    _pieces.clear();
    _firstPiece.resize(size_t(_quads) + 1);
    _pieceCount.assign(size_t(_quads), 0);
    _cut.resize(size_t(_quads));
    bool oneEach = true;
    for (size_t q = size_t(_quads); q-- > 0;) {
        PixelBox bounds, shows, hides;
        _slices.clear();
        _sliceHides.clear();
        _firstPiece[q] = int(_pieces.size());
        if (!measure(q, bounds, shows, hides, _slices, _sliceHides)) {
            oneEach = false;
            continue;
        }
        if (_slices.empty()) {
            _slices.push_back(shows);
            if (!hides.empty()) _sliceHides.push_back(hides);
        }
        for (const PixelBox& slice : _slices) {
            _split.clear();
            if (_cover.empty())
                _split.push_back(slice);
            else
                uncoveredPieces(slice, _cover, _split, kMostSplits);
            for (const PixelBox& b : _split) {
                // Neighbours left with the same rows are drawn as one.
                PixelBox* last = _pieceCount[q] ? &_pieces.back() : nullptr;
                if (last && last->x1 == b.x0 && last->y0 == b.y0 && last->y1 == b.y1) {
                    last->x1 = b.x1;
                    continue;
                }
                _pieces.push_back(b);
                ++_pieceCount[q];
            }
        }
        _pieceCount[q] = joinTouching(_pieces, size_t(_firstPiece[q]));
        if (_pieceCount[q] == 0) {
            ++_covered;
            oneEach = false;
            continue;
        }
        _cut[q] = _pieceCount[q] > 1 || !(_pieces.back() == bounds);
        oneEach = oneEach && _pieceCount[q] == 1;
        for (const PixelBox& h : _sliceHides) addCover(_cover, h);
    }
    if (oneEach) {
        _firstBoxes.assign(size_t(_quads), 1);
        _clips.resize(size_t(_quads));
        for (size_t q = 0; q < _clips.size(); ++q)
            _clips[q] = _cut[q] ? _pieces[size_t(_firstPiece[q])] : window;
        return;
    }
    // Leave out the quads left with nothing and draw a quad cut into several boxes once a box, keeping the
    // order of the quads; batches of one texture that now meet become one.
    std::vector<Vertex> vertices;
    std::vector<int> indices;
    std::vector<Batch> batches;
    std::vector<Source> sources;
    vertices.reserve(_vertices.size());
    size_t q = 0;
    for (const Batch& b : _batches) {
        for (int i = 0; i + 5 < b.indexCount; i += 6, ++q) {
            const int pieces = _pieceCount[q];
            if (pieces == 0) continue;
            if (batches.empty() || batches.back().texture != b.texture) {
                Batch n;
                n.texture = b.texture;
                n.firstVertex = int(vertices.size());
                n.firstIndex = int(indices.size());
                batches.push_back(n);
            }
            Batch& n = batches.back();
            const Vertex* v = _vertices.data() + b.firstVertex + _indices[size_t(b.firstIndex + i)];
            for (int p = 0; p < pieces; ++p) {
                vertices.insert(vertices.end(), v, v + 4);
                for (int k : {0, 1, 2, 0, 2, 3}) indices.push_back(n.vertexCount + k);
                n.vertexCount += 4;
                n.indexCount += 6;
                _clips.push_back(_cut[q] ? _pieces[size_t(_firstPiece[q] + p)] : window);
                _firstBoxes.push_back(p == 0);
                sources.push_back(_sources[q]);
            }
        }
    }
    _vertices.swap(vertices);
    _indices.swap(indices);
    _batches.swap(batches);
    _sources.swap(sources);
    _quads = int(_sources.size());
}

std::optional<Rect> drawnBounds(Node& node) {
    RenderList list;
    list.reset(Matrix{});
    const Matrix parent = node.parent() ? node.parent()->concatenatedMatrix() : Matrix{};
    const bool shown = node.visible();
    node.setVisible(true);
    node.renderTree(list, parent, 1);
    node.setVisible(shown);
    const auto& v = list.vertices();
    if (v.empty()) return std::nullopt;
    float x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
    for (const auto& p : v) {
        x0 = std::min(x0, p.position.x);
        x1 = std::max(x1, p.position.x);
        y0 = std::min(y0, p.position.y);
        y1 = std::max(y1, p.position.y);
    }
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

}  // namespace platform
