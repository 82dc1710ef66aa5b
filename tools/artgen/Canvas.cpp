/*
 * Draws shapes and applies whole-picture passes on a pixel buffer. Writes are clipped to the
 * canvas, so shapes may hang over its edge. Colours replace what was there and are not blended.
 * Shading and outlining look at which pixels are opaque, so their order matters: shading after an
 * outline would recolour the ring instead of the shape.
 */
#include "Canvas.h"

#include <algorithm>
#include <cstdlib>

namespace art {

void Canvas::fill(int x, int y, int w, int h, Rgba c) {
    // Clipping the loop limits avoids a test per pixel: x -3 with width 5 fills columns 0 and 1. A
    // zero or negative size fills nothing.
    for (int j = std::max(0, y); j < std::min(_h, y + h); ++j)
        for (int i = std::max(0, x); i < std::min(_w, x + w); ++i) _px[idx(i, j)] = c;
}

void Canvas::paintRect(int x, int y, int w, int h, Rgba c) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) paint(i, j, c);
}

void Canvas::frame(int x, int y, int w, int h, Rgba c) {
    hline(x, x + w - 1, y, c);
    hline(x, x + w - 1, y + h - 1, c);
    vline(x, y, y + h - 1, c);
    vline(x + w - 1, y, y + h - 1, c);
}

void Canvas::line(int x0, int y0, int x1, int y1, Rgba c) {
    int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    // Bresenham's method, with dy kept negative so that one error term serves every direction.
    // From (0,0) to (3,1) it sets (0,0), (1,0), (2,1) and (3,1); both ends are included.
    int err = dx + dy;
    for (;;) {
        set(x0, y0, c);
        if (x0 == x1 && y0 == y1) break;
        // Taken once before either step, so both tests see the same error and a diagonal move is
        // possible.
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void Canvas::disc(int cx, int cy, int r, Rgba c) { ellipse(cx, cy, r, r, c); }

void Canvas::ellipse(int cx, int cy, int rx, int ry, Rgba c) {
    // With a zero radius the shape becomes a straight bar: rx 0 and ry 3 give one column of 7.
    // Negative radii count as zero.
    if (rx <= 0 || ry <= 0) {
        fill(cx - std::max(rx, 0), cy - std::max(ry, 0), 2 * std::max(rx, 0) + 1, 2 * std::max(ry, 0) + 1, c);
        return;
    }
    // Integer test against a slightly enlarged ellipse so small discs look round, not diamond.
    for (int j = -ry; j <= ry; ++j)
        for (int i = -rx; i <= rx; ++i) {
            long lhs = static_cast<long>(i) * i * ry * ry * 4 + static_cast<long>(j) * j * rx * rx * 4;
            // The last term is the enlargement. At radius 1 a corner gives 8 against 4 + 4, so it
            // is kept and the disc is a full 3 by 3 square.
            long rhs = static_cast<long>(rx) * rx * ry * ry * 4 + static_cast<long>(rx) * ry * 4;
            if (lhs <= rhs) set(cx + i, cy + j, c);
        }
}

void Canvas::roundRect(int x, int y, int w, int h, int r, Rgba c) {
    for (int j = 0; j < h; ++j) {
        int cut = 0;
        // With r 2 the top rows lose 2 and then 1 texel at each end, and the bottom rows mirror
        // that.
        if (j < r) cut = r - j;
        if (j >= h - r) cut = std::max(cut, j - (h - r) + 1);
        fill(x + cut, y + j, w - 2 * cut, 1, c);
    }
}

void Canvas::triangle(int x0, int y0, int x1, int y1, int x2, int y2, Rgba c) {
    int minx = std::min({x0, x1, x2}), maxx = std::max({x0, x1, x2});
    int miny = std::min({y0, y1, y2}), maxy = std::max({y0, y1, y2});
    auto edge = [](int ax, int ay, int bx, int by, int px, int py) {
        return static_cast<long>(bx - ax) * (py - ay) - static_cast<long>(by - ay) * (px - ax);
    };
    long area = edge(x0, y0, x1, y1, x2, y2);
    // The corners lie on one line, so two sides already cover the whole extent.
    if (area == 0) {
        line(x0, y0, x1, y1, c);
        line(x1, y1, x2, y2, c);
        return;
    }
    for (int y = miny; y <= maxy; ++y)
        for (int x = minx; x <= maxx; ++x) {
            long a = edge(x0, y0, x1, y1, x, y), b = edge(x1, y1, x2, y2, x, y),
                 d = edge(x2, y2, x0, y0, x, y);
            // Accepting all signs alike lets corners come in either winding; zero counts as
            // inside, so the edges are drawn.
            if ((a >= 0 && b >= 0 && d >= 0) || (a <= 0 && b <= 0 && d <= 0)) set(x, y, c);
        }
}

void Canvas::grid(int x, int y, const std::vector<std::string>& rows,
                  const std::vector<std::pair<char, Rgba>>& keys) {
    for (size_t j = 0; j < rows.size(); ++j)
        for (size_t i = 0; i < rows[j].size(); ++i) {
            char ch = rows[j][i];
            if (ch == '.' || ch == ' ') continue;
            // There is no break, so the last of several equal keys wins, and a character without a
            // key draws nothing.
            for (auto& [k, c] : keys)
                if (k == ch) set(x + static_cast<int>(i), y + static_cast<int>(j), c);
        }
}

void Canvas::blit(const Canvas& src, int x, int y) {
    for (int j = 0; j < src.h(); ++j)
        for (int i = 0; i < src.w(); ++i)
            if (src.solid(i, j)) set(x + i, y + j, src.get(i, j));
}

void Canvas::blitMirrored(const Canvas& src, int x, int y) {
    for (int j = 0; j < src.h(); ++j)
        for (int i = 0; i < src.w(); ++i)
            if (src.solid(i, j)) set(x + src.w() - 1 - i, y + j, src.get(i, j));
}

void Canvas::shadeEdges(Rgba light, Rgba dark) {
    Canvas src = *this;
    for (int y = 0; y < _h; ++y)
        for (int x = 0; x < _w; ++x) {
            if (!src.solid(x, y)) continue;
            // Dark is tested first, so it wins on parts one texel thick. Outside the canvas counts
            // as clear.
            if (!src.solid(x + 1, y) || !src.solid(x, y + 1))
                set(x, y, dark);
            else if (!src.solid(x - 1, y) || !src.solid(x, y - 1))
                set(x, y, light);
        }
}

void Canvas::outline(Rgba c) {
    // The copy is essential: otherwise each new ring pixel would count as solid and the ring would
    // spread right and down. Shapes need a clear texel around them, or the ring is cut off at the
    // border.
    Canvas src = *this;
    for (int y = 0; y < _h; ++y)
        for (int x = 0; x < _w; ++x) {
            if (src.solid(x, y)) continue;
            if (src.solid(x - 1, y) || src.solid(x + 1, y) || src.solid(x, y - 1) || src.solid(x, y + 1))
                set(x, y, c);
        }
}

void Canvas::recolour(Rgba c) {
    for (auto& p : _px)
        if (p.a) p = c;
}

uint32_t hash3(uint32_t a, uint32_t b, uint32_t c) {
    // Unsigned arithmetic wraps by definition, so the same three inputs give the same value on
    // every platform.
    uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

Rgba mix(Rgba a, Rgba b, int t) {
    // t runs from 0 for all a to 256 for all b. Division rounds down: halfway between 0 and 255 is
    // 127.
    auto m = [t](uint8_t x, uint8_t y) { return static_cast<uint8_t>((x * (256 - t) + y * t) / 256); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

}  // namespace art
