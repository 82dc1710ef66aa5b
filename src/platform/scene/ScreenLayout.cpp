/*
 * Moves and stretches a container's children when the screen changes size. GuessedLayout turns the
 * last and the new size into a ScreenChange, and reanchorChildren hands it to each child, which is
 * measured, given an anchor per axis and moved by the shift that anchor yields. Measuring and
 * inferring work against the old size, so they must come before the child is moved.
 */
#include "platform/scene/ScreenLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/RenderList.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Sprite.h"

namespace platform {

namespace {

// Within half a point of the screen's size counts as spanning it.
constexpr float kSpanSlack = 0.5f;

bool stretchable(const Node& n) {
    return dynamic_cast<const Sprite*>(&n) || dynamic_cast<const NineSliceSprite*>(&n) ||
           dynamic_cast<const RepeatingSprite*>(&n);
}

// A node of any other type is left as it is, even when its anchor is Stretch.
void stretch(Node& n, float rx, float ry) {
    if (auto* s = dynamic_cast<Sprite*>(&n)) {
        s->setScaleX(s->scaleX() * rx);
        s->setScaleY(s->scaleY() * ry);
    } else if (auto* s9 = dynamic_cast<NineSliceSprite*>(&n)) {
        s9->setSize(s9->width() * rx, s9->height() * ry);
    } else if (auto* r = dynamic_cast<RepeatingSprite*>(&n)) {
        r->setSize(r->width() * rx, r->height() * ry);
    }
}

}  // namespace

// Renders the subtree into a throwaway list and takes the box around its vertices; the identity
// matrix keeps them in stage points.
std::optional<Rect> drawnBounds(Node& node) {
    RenderList list;
    list.reset(Matrix{});
    const Matrix parent = node.parent() ? node.parent()->concatenatedMatrix() : Matrix{};
    const bool shown = node.visible();
    // Only for the measurement: the earlier flag is put back before the result is looked at.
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

ScreenAnchor inferAnchor(float lo, float hi, float half, bool canStretch) {
    if (hi - lo >= 2 * half - kSpanSlack) return canStretch ? ScreenAnchor::Stretch : ScreenAnchor::Centre;
    const float c = (lo + hi) * 0.5f;
    // The middle third of the screen: with half 640, centres from about -213 to 213, so a span
    // from -600 to -400 (centre -500) takes Start.
    if (std::fabs(c) <= half / 3) return ScreenAnchor::Centre;
    return c < 0 ? ScreenAnchor::Start : ScreenAnchor::End;
}

float anchorShift(ScreenAnchor anchor, float centre, float oldSize, float newSize) {
    // The origin is the screen's centre, so each edge moves by half the growth: from 1280 to 1600
    // Start gives -160, End 160, and Stretch takes a centre at 100 to 125, a shift of 25.
    const float d = (newSize - oldSize) * 0.5f;
    switch (anchor) {
        case ScreenAnchor::Start: return -d;
        case ScreenAnchor::End: return d;
        case ScreenAnchor::Stretch: return oldSize > 0 ? centre * (newSize / oldSize - 1) : 0;
        default: return 0;
    }
}

RectAnchors inferAnchors(const Rect& r, float oldWidth, float oldHeight) {
    return {inferAnchor(r.x, r.x + r.width, oldWidth / 2, false),
            inferAnchor(r.y, r.y + r.height, oldHeight / 2, false)};
}

Vec2 shiftOf(const Rect& r, RectAnchors a, const ScreenChange& c) {
    return {anchorShift(a.x, r.x + r.width / 2, c.oldWidth, c.newWidth),
            anchorShift(a.y, r.y + r.height / 2, c.oldHeight, c.newHeight)};
}

void reanchorChild(Container& parent, Node& n, const ScreenChange& c, Vec2 shifted, bool alongX, bool alongY) {
    // The child's own moves are in the container's units.
    const Matrix m = parent.concatenatedMatrix();
    const float sx = std::fabs(m.a) > 1e-6f ? m.a : 1, sy = std::fabs(m.d) > 1e-6f ? m.d : 1;
    const std::optional<Rect> b = drawnBounds(n);
    const Vec2 at = n.localToGlobal({0, 0});
    // A child that draws nothing is judged by its origin alone.
    const Rect r = b ? *b : Rect{at.x, at.y, 0, 0};
    const bool canStretch = stretchable(n);
    ScreenAnchor ax = n.screenAnchorX(), ay = n.screenAnchorY();
    if (alongX && ax == ScreenAnchor::Auto) ax = inferAnchor(r.x, r.x + r.width, c.oldWidth / 2, canStretch);
    if (alongY && ay == ScreenAnchor::Auto) ay = inferAnchor(r.y, r.y + r.height, c.oldHeight / 2, canStretch);
    n.setScreenAnchors(ax, ay);

    // Along an axis not laid out again the child moves with the container.
    Vec2 total = shifted;
    // Measured from the child's origin, not the middle of its bounds, because the origin is the
    // point setPosition moves.
    if (alongX) total.x = anchorShift(ax, at.x, c.oldWidth, c.newWidth);
    if (alongY) total.y = anchorShift(ay, at.y, c.oldHeight, c.newHeight);
    // The container has already carried the child by `shifted`, so only the rest is added: shifted
    // 160, total -160 and scale 2 give -160 units.
    n.setPosition(n.x() + (total.x - shifted.x) / sx, n.y() + (total.y - shifted.y) / sy);
    const float rx = alongX && ax == ScreenAnchor::Stretch && c.oldWidth > 0 ? c.newWidth / c.oldWidth : 1;
    const float ry = alongY && ay == ScreenAnchor::Stretch && c.oldHeight > 0 ? c.newHeight / c.oldHeight : 1;
    if (rx != 1 || ry != 1) stretch(n, rx, ry);
    n.reanchorScreen(c, total);
}

void reanchorChildren(Container& parent, const ScreenChange& c, Vec2 shifted, bool alongX, bool alongY) {
    // A copy: laying out may add or take away children.
    const auto children = parent.children();
    for (const auto& child : children) reanchorChild(parent, *child, c, shifted, alongX, alongY);
}

GuessedLayout::GuessedLayout() {
    if (const Scene* scene = Scene::current()) _at = scene->screen().size();
}

// The new size is remembered even when no change is returned, so the next call compares with it.
std::optional<ScreenChange> GuessedLayout::change(const ScreenSize& size) {
    const ScreenSize was = _at;
    _at = size;
    if (was == size || was.width <= 0 || was.height <= 0) return std::nullopt;
    return ScreenChange{was.width, was.height, size.width, size.height};
}

void GuessedLayout::apply(Container& screen, const ScreenSize& size) {
    if (const auto c = change(size)) reanchorChildren(screen, *c, {0, 0});
}

}  // namespace platform
