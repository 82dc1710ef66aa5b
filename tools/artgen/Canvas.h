#pragma once
// Pixel canvas and the drawing primitives every piece of art is built from.
// Coordinates are texels with y pointing down, as in the PNG files.
#include <cstdint>
#include <string>
#include <vector>

namespace art {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
};

constexpr Rgba kClear{0, 0, 0, 0};

class Canvas {
public:
    Canvas() = default;
    Canvas(int w, int h) : _w(w), _h(h), _px(static_cast<size_t>(w) * h) {}

    int w() const { return _w; }
    int h() const { return _h; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < _w && y < _h; }
    Rgba get(int x, int y) const { return inside(x, y) ? _px[idx(x, y)] : kClear; }
    bool solid(int x, int y) const { return get(x, y).a != 0; }
    void set(int x, int y, Rgba c) {
        if (inside(x, y)) _px[idx(x, y)] = c;
    }
    // Only paints over pixels that are already opaque: used for details inside a shape.
    void paint(int x, int y, Rgba c) {
        if (solid(x, y)) set(x, y, c);
    }
    const std::vector<Rgba>& pixels() const { return _px; }

    // Lettering and numbers painted on the picture (texels, top left origin): a mirrored sprite draws
    // these boxes unmirrored so they still read.
    struct Box {
        int x, y, w, h;
    };
    void markLettering(int x, int y, int w, int h) { _lettering.push_back({x, y, w, h}); }
    const std::vector<Box>& lettering() const { return _lettering; }

    void fill(int x, int y, int w, int h, Rgba c);
    void paintRect(int x, int y, int w, int h, Rgba c);
    void frame(int x, int y, int w, int h, Rgba c);
    void hline(int x0, int x1, int y, Rgba c) { fill(x0, y, x1 - x0 + 1, 1, c); }
    void vline(int x, int y0, int y1, Rgba c) { fill(x, y0, 1, y1 - y0 + 1, c); }
    void line(int x0, int y0, int x1, int y1, Rgba c);
    void disc(int cx, int cy, int r, Rgba c);
    void ellipse(int cx, int cy, int rx, int ry, Rgba c);
    // A rectangle with its corners cut by `r` texels.
    void roundRect(int x, int y, int w, int h, int r, Rgba c);
    void triangle(int x0, int y0, int x1, int y1, int x2, int y2, Rgba c);
    // Grid art: each character of a row selects a colour through the key string pairs
    // ("#", colour); '.' and ' ' stay untouched.
    void grid(int x, int y, const std::vector<std::string>& rows,
              const std::vector<std::pair<char, Rgba>>& keys);
    void blit(const Canvas& src, int x, int y);
    void blitMirrored(const Canvas& src, int x, int y);

    // Light from the top left: opaque pixels whose upper or left neighbour is clear get
    // `light`, those whose lower or right neighbour is clear get `dark`.
    void shadeEdges(Rgba light, Rgba dark);
    // A dark ring drawn into the clear pixels around every opaque area (4-neighbourhood).
    void outline(Rgba c);
    // Every opaque pixel becomes the same colour (for masks and silhouettes).
    void recolour(Rgba c);

private:
    size_t idx(int x, int y) const { return static_cast<size_t>(y) * _w + x; }
    int _w = 0, _h = 0;
    std::vector<Rgba> _px;
    std::vector<Box> _lettering;
};

// Deterministic integer hash for procedural detail (never std::rand: output must not drift).
uint32_t hash3(uint32_t a, uint32_t b, uint32_t c);

Rgba mix(Rgba a, Rgba b, int t256);

}  // namespace art
