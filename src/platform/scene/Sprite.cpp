/*
 * Turns three kinds of picture node into textured quads on a render list: a plain picture, one
 * with fixed borders, and one repeated over an area. Each works out rectangles in its own
 * coordinates, where y points up, and pairs them with texel ranges, where y points down. The view
 * and stage matrices are combined and passed along with each quad, and the node's alpha is
 * multiplied into the tint. A node without an element or texture draws nothing.
 */
#include "platform/scene/Sprite.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/RenderList.h"

namespace platform {

static Color withAlpha(const Color& c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }

// ---- Sprite

Sprite::Sprite(const std::string& elementName) { setElement(elementName); }
Sprite::Sprite(ElementPtr element) : _element(std::move(element)) {}

bool Sprite::setElement(const std::string& elementName) {
    _element = TextureCache::instance().elementOrImage(elementName);
    return _element != nullptr;
}

void Sprite::setWidth(float w) {
    // Size is stored as scale: content 50 wide set to 100 gives scale 2, and a negative width
    // mirrors. Without content the scale is left alone, which avoids dividing by zero.
    if (contentWidth() != 0) setScaleX(w / contentWidth());
}

void Sprite::setHeight(float h) {
    if (contentHeight() != 0) setScaleY(h / contentHeight());
}

void Sprite::renderSelf(RenderList& list, const Matrix& stageMatrix, float alpha) {
    if (!_element || !_element->texture) return;
    const AtlasElement& e = *_element;
    // A trimmed picture sits where it stood in the untrimmed one.
    float left = -_anchorX * e.sourceW + e.trimX;
    // Trim counts down from the top of the untrimmed picture. With sourceH 100, anchor 0.5, trimY
    // 10 and frameH 60, the top is at 40 and the bottom at -20.
    float top = (1 - _anchorY) * e.sourceH - e.trimY;
    Rect r{left, top - e.frameH, e.frameW, e.frameH};
    const Matrix m = list.view() * stageMatrix;
    const Color c = withAlpha(_color, alpha);
    list.addElementQuad(m, e, r, 0, 0, e.frameW, e.frameH, c);
    // Mirrored left to right, lettering would read backwards: each box is drawn again over itself with
    // its texels the right way round.
    if (e.lettering.empty() || stageMatrix.a * stageMatrix.d - stageMatrix.b * stageMatrix.c >= 0) return;
    // The left and top edges of the untrimmed picture, from which the lettering boxes are
    // measured.
    const float x0 = -_anchorX * e.sourceW, y0 = (1 - _anchorY) * e.sourceH;
    for (const Rect& b : e.lettering) {
        // Moves the box from untrimmed to stored texels: x = 10 with trimX = 4 becomes 6.
        const float fx0 = b.x - e.trimX, fy0 = b.y - e.trimY;
        // Only boxes that lie inside the stored picture.
        if (fx0 < 0 || fy0 < 0 || fx0 + b.width > e.frameW || fy0 + b.height > e.frameH) continue;
        const Rect local{x0 + b.x, y0 - b.y - b.height, b.width, b.height};
        // The left and right texels are passed in swapped order, which cancels the mirroring
        // inside this box only.
        list.addElementQuad(m, e, local, fx0 + b.width, fy0, fx0, fy0 + b.height, c);
    }
}

// ---- NineSliceSprite

NineSliceSprite::NineSliceSprite(const std::string& elementName) {
    setElement(elementName);
    // The insets are still zero here, so the picture shows as a single stretched middle until they
    // are set.
    if (_element) setSize(_element->frameW, _element->frameH);
}

NineSliceSprite::NineSliceSprite(const std::string& elementName, float width, float height, float top,
                                 float right, float bottom, float left) {
    setElement(elementName);
    setSize(width, height);
    setInsets(top, right, bottom, left);
}

bool NineSliceSprite::setElement(const std::string& elementName) {
    _element = TextureCache::instance().elementOrImage(elementName);
    return _element != nullptr;
}

void NineSliceSprite::setInsets(float top, float right, float bottom, float left) {
    _top = std::max(0.f, top);
    _right = std::max(0.f, right);
    _bottom = std::max(0.f, bottom);
    _left = std::max(0.f, left);
}

namespace {

// Splits one axis: drawn edges and texel edges of the three bands. Borders shrink together when the
// drawn size is smaller than both borders.
void splitAxis(float size, float texels, float lo, float hi, float (&drawn)[4], float (&tex)[4]) {
    // The low border is served first and the high one gets what is left, so the texel bands never
    // overlap.
    lo = std::min(lo, texels);
    hi = std::min(hi, texels - lo);
    float dlo = lo, dhi = hi;
    float s = std::fabs(size);
    if (lo + hi > s && lo + hi > 0) {
        // For size 12 with both borders 10, k is 0.6 and the drawn edges are 0, 6, 6, 12. The
        // texel edges keep the full borders, so the borders are squeezed rather than cropped.
        float k = s / (lo + hi);
        dlo = lo * k;
        dhi = hi * k;
    }
    drawn[0] = 0;
    drawn[1] = dlo;
    drawn[2] = s - dhi;
    drawn[3] = s;
    tex[0] = 0;
    tex[1] = lo;
    tex[2] = texels - hi;
    tex[3] = texels;
}

}  // namespace

std::vector<NineSliceSprite::Piece> NineSliceSprite::pieces() const {
    std::vector<Piece> out;
    if (!_element) return out;
    float dx[4], tx[4], dy[4], ty[4];
    splitAxis(_width, _element->frameW, _left, _right, dx, tx);
    // Rows count from the top in texels and from the bottom in drawn units.
    splitAxis(_height, _element->frameH, _top, _bottom, dy, ty);
    // Sizes are used without their sign, so a negative width or height does not mirror the
    // picture.
    float ox = -_anchorX * std::fabs(_width), oy = -_anchorY * std::fabs(_height);
    float h = std::fabs(_height);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            Piece p;
            // Row 0 is the top band: with h = 50 and a top border of 10 it spans 50 down to 40.
            float top = h - dy[row], bottom = h - dy[row + 1];
            p.local = {ox + dx[col], oy + bottom, dx[col + 1] - dx[col], top - bottom};
            p.fx0 = tx[col];
            p.fx1 = tx[col + 1];
            p.fy0 = ty[row];
            p.fy1 = ty[row + 1];
            // Drops bands with no area, such as zero insets or a middle squeezed away.
            if (p.local.width > 0 && p.local.height > 0 && p.fx1 > p.fx0 && p.fy1 > p.fy0) out.push_back(p);
        }
    }
    return out;
}

void NineSliceSprite::renderSelf(RenderList& list, const Matrix& stageMatrix, float alpha) {
    if (!_element || !_element->texture) return;
    Matrix m = list.view() * stageMatrix;
    Color c = withAlpha(_color, alpha);
    for (const Piece& p : pieces()) list.addElementQuad(m, *_element, p.local, p.fx0, p.fy0, p.fx1, p.fy1, c);
}

// ---- RepeatingSprite

RepeatingSprite::RepeatingSprite(const std::string& elementName) {
    // Comes before setSize because it fills in the tile size from the picture, which the next line
    // reads.
    setElement(elementName);
    setSize(_tileW, _tileH);
}

RepeatingSprite::RepeatingSprite(const std::string& elementName, float tileWidth, float tileHeight) {
    setElement(elementName);
    setTileSize(tileWidth, tileHeight);
    setSize(tileWidth, tileHeight);
}

bool RepeatingSprite::setElement(const std::string& elementName) {
    setElement(TextureCache::instance().elementOrImage(elementName));
    return _element != nullptr;
}

void RepeatingSprite::setElement(ElementPtr element) {
    _element = std::move(element);
    // A tile size already set survives a change of picture; if either side is unset, both are
    // taken from the new one.
    if (_element && (_tileW <= 0 || _tileH <= 0)) setTileSize(_element->frameW, _element->frameH);
}

Rect RepeatingSprite::textureRect() const {
    float w = _element ? _element->frameW : 0, h = _element ? _element->frameH : 0;
    return {-_anchorX * w, -_anchorY * h, w, h};
}

std::vector<RepeatingSprite::Piece> RepeatingSprite::pieces() const {
    std::vector<Piece> out;
    // Besides having nothing to fill, a zero tile size would keep the loops below from advancing.
    if (!_element || _tileW <= 0 || _tileH <= 0 || _width <= 0 || _height <= 0) return out;
    // A tile far smaller than the area would make millions of quads: draw nothing rather than stall.
    if ((_width / _tileW + 2) * (_height / _tileH + 1) > 65536) return out;
    const float fw = _element->frameW, fh = _element->frameH;
    // fmod keeps the sign of the scroll, so negatives are lifted into one tile: -10 with tile 32
    // becomes 22, and the first copy starts at -22.
    float off = std::fmod(_scrollX, _tileW);
    if (off < 0) off += _tileW;
    Rect b = bounds();
    // Rows stand on the bottom edge; a partial row is cut at the top.
    for (float y0 = 0; y0 < _height; y0 += _tileH) {
        float y1 = std::min(_height, y0 + _tileH);
        // A cut row shows the lower part of the picture: 8 units left of a 32-unit tile start at
        // 0.75 of the texel height.
        float fy0 = (1 - (y1 - y0) / _tileH) * fh;
        for (float tx = -off; tx < _width; tx += _tileW) {
            // Cuts the copy to the area, and the texels below are cut in proportion: a copy at -22
            // of width 32 shows 0 to 10, from 22/32 of the picture to its right edge.
            float x0 = std::max(0.f, tx), x1 = std::min(_width, tx + _tileW);
            if (x1 <= x0) continue;
            Piece p;
            p.local = {b.x + x0, b.y + y0, x1 - x0, y1 - y0};
            p.fx0 = (x0 - tx) / _tileW * fw;
            p.fx1 = (x1 - tx) / _tileW * fw;
            p.fy0 = fy0;
            p.fy1 = fh;
            out.push_back(p);
        }
    }
    return out;
}

void RepeatingSprite::renderSelf(RenderList& list, const Matrix& stageMatrix, float alpha) {
    if (!_element || !_element->texture) return;
    Matrix m = list.view() * stageMatrix;
    Color c = withAlpha(_color, alpha);
    for (const Piece& p : pieces()) list.addElementQuad(m, *_element, p.local, p.fx0, p.fy0, p.fx1, p.fy1, c);
}

}  // namespace platform
