#pragma once
#include <cmath>
#include <cstdint>

namespace platform {

struct Vec2 {
    float x = 0;
    float y = 0;

    Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    Vec2 operator*(float s) const { return {x * s, y * s}; }
    bool operator==(const Vec2&) const = default;
};

// x, y: the lower left corner (y up). Inside: left and bottom edges in, right and top edges out.
struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    bool contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    Rect grown(float e) const { return {x - e, y - e, width + 2 * e, height + 2 * e}; }
    bool operator==(const Rect&) const = default;
};

// Columns x0..x1-1 and rows y0..y1-1 of a picture (pixels of the window, or texels).
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    int64_t area() const { return empty() ? 0 : int64_t(x1 - x0) * (y1 - y0); }
    bool contains(const PixelBox& o) const { return o.x0 >= x0 && o.x1 <= x1 && o.y0 >= y0 && o.y1 <= y1; }
    // The part both hold (empty when none).
    PixelBox operator&(const PixelBox& o) const {
        return {x0 > o.x0 ? x0 : o.x0, y0 > o.y0 ? y0 : o.y0, x1 < o.x1 ? x1 : o.x1, y1 < o.y1 ? y1 : o.y1};
    }
    bool operator==(const PixelBox&) const = default;
};

// The screen's size in stage points.
struct ScreenSize {
    float width = 0, height = 0;
    float halfWidth() const { return width * 0.5f; }
    float halfHeight() const { return height * 0.5f; }
    bool operator==(const ScreenSize&) const = default;
};

// Channels 0..1; colours given as bytes are divided by 255.
struct Color {
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;

    static Color bytes(int r, int g, int b, float a = 1) { return {r / 255.f, g / 255.f, b / 255.f, a}; }
    Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    bool operator==(const Color&) const = default;
};

// A 2D affine transform: X = a x + b y + tx, Y = c x + d y + ty.
struct Matrix {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Vec2 apply(Vec2 p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty}; }
    // Directions only (no translation).
    Vec2 applyVector(Vec2 p) const { return {a * p.x + b * p.y, c * p.x + d * p.y}; }

    // this after o: (this * o).apply(p) == this->apply(o.apply(p)).
    Matrix operator*(const Matrix& o) const {
        return {a * o.a + b * o.c, a * o.b + b * o.d,        c * o.a + d * o.c,
                c * o.b + d * o.d, a * o.tx + b * o.ty + tx, c * o.tx + d * o.ty + ty};
    }

    bool operator==(const Matrix&) const = default;

    float determinant() const { return a * d - b * c; }

    // Identity when the matrix cannot be inverted (a zero scale), so callers get finite points.
    Matrix inverse() const {
        float det = determinant();
        if (det == 0 || !std::isfinite(det)) return {};
        float id = 1 / det;
        Matrix m{d * id, -b * id, -c * id, a * id, 0, 0};
        m.tx = -(m.a * tx + m.b * ty);
        m.ty = -(m.c * tx + m.d * ty);
        return m;
    }

    // Translate, then rotate (degrees, counter-clockwise with y up), then scale.
    static Matrix local(float x, float y, float scaleX, float scaleY, float rotationDeg) {
        Matrix m;
        if (rotationDeg == 0) {
            m.a = scaleX;
            m.d = scaleY;
        } else {
            float r = rotationDeg * 0.017453292519943295f;
            float cs = std::cos(r), sn = std::sin(r);
            m.a = cs * scaleX;
            m.b = -sn * scaleY;
            m.c = sn * scaleX;
            m.d = cs * scaleY;
        }
        m.tx = x;
        m.ty = y;
        return m;
    }
};

}  // namespace platform
