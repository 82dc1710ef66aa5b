/*
 * Builds the shared shapes from layered fills, each later layer covering part of the one before.
 * Buttons and plates are returned as new canvases, while coins, bux and crates are composed on a
 * scratch canvas and then blitted, so that edge shading and outlining see only the shape and not
 * the art already on the target. Their bodies stop one texel short of the scratch edge to leave
 * room for the ink ring.
 */
#include "Draw.h"

#include "Font.h"

namespace art {

Canvas button(int w, int h, const pal::Ramp& r, int corner) {
    Canvas c(w, h);
    c.roundRect(0, 0, w, h, corner, pal::ink);
    c.roundRect(1, 1, w - 2, h - 2, corner - 1 > 0 ? corner - 1 : 0, r.base);
    // Lip and right-hand shade.
    c.paintRect(1, h - 4, w - 2, 3, r.dark);
    c.paintRect(w - 4, 1, 3, h - 2, r.dark);
    // A blended column softens the step into the side shade. It ends at row h - 5, right above the
    // lip.
    c.paintRect(w - 4, 1, 1, h - 5, mix(r.base, r.dark, 128));
    // Highlight.
    c.paintRect(2, 1, w - 6, 1, r.hi);
    c.paintRect(1, 2, 1, h - 6, r.light);
    c.paintRect(2, 2, w - 6, 1, r.light);
    // Keep the outline on every edge (the fills above only touch opaque pixels).
    Canvas o(w, h);
    // This mask repeats the inner shape, so texels solid in the button but not here are the
    // border, including rounded corners that the rectangles painted over.
    o.roundRect(1, 1, w - 2, h - 2, corner - 1 > 0 ? corner - 1 : 0, pal::white);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (c.solid(x, y) && !o.solid(x, y)) c.set(x, y, pal::ink);
    return c;
}

Canvas plate(int w, int h, const pal::Ramp& r, int corner) {
    Canvas c(w, h);
    c.roundRect(0, 0, w, h, corner, pal::ink);
    c.roundRect(1, 1, w - 2, h - 2, corner > 1 ? corner - 1 : 0, r.base);
    c.paintRect(1, 1, w - 2, 1, r.light);
    c.paintRect(1, h - 2, w - 2, 1, r.dark);
    return c;
}

void caption(Canvas& c, int cx, int cy, const std::string& text, Rgba colour) {
    int w = font::textWidth(text);
    int x = cx - w / 2, y = cy - font::kBase / 2;
    font::drawText(c, x, y + 1, text, Rgba{0, 0, 0, 110});
    font::drawText(c, x, y, text, colour);
}

void drawCoin(Canvas& c, int x, int y, int d) {
    Canvas k(d, d);
    int r = d / 2;
    k.ellipse(r, r, r - 1, r - 1, pal::gold.base);
    // Detail depends on size: below 7 the face is plain, and the centre mark needs 9.
    if (d >= 7) k.ellipse(r, r, r - 3, r - 3, pal::gold.light);
    k.shadeEdges(pal::gold.hi, pal::gold.dark);
    if (d >= 9) {
        k.vline(r, r - 2, r + 1, pal::gold.dark);
        k.set(r - 1, r - 1, pal::gold.dark);
    }
    k.outline(pal::ink);
    c.blit(k, x, y);
}

void drawBux(Canvas& c, int x, int y, int w, int h) {
    Canvas k(w, h);
    k.fill(1, 1, w - 2, h - 2, pal::green.base);
    k.frame(2, 2, w - 4, h - 4, pal::green.light);
    k.shadeEdges(pal::green.hi, pal::green.dark);
    int cx = w / 2, cy = h / 2;
    k.ellipse(cx, cy, std::max(1, h / 2 - 3), std::max(1, h / 2 - 3), pal::green.dark);
    if (h >= 9) k.set(cx, cy, pal::green.hi);
    Canvas o = k;
    k.outline(pal::ink);
    c.blit(k, x, y);
}

void drawCrate(Canvas& c, int x, int y, int w, int h, const pal::Ramp& r) {
    Canvas k(w, h);
    k.fill(1, 1, w - 2, h - 2, r.base);
    // Planks and the cross brace.
    for (int j = 1 + (h - 2) / 3; j<h - 1; j += (h - 2) / 3> 1 ? (h - 2) / 3 : 2)
        k.hline(1, w - 2, j, r.dark);
    k.line(2, 2, w - 3, h - 3, r.light);
    k.line(2, 3, w - 4, h - 3, r.light);
    k.frame(1, 1, w - 2, h - 2, r.dark);
    k.hline(2, w - 3, 2, r.hi);
    k.vline(2, 2, h - 3, r.light);
    k.outline(pal::ink);
    c.blit(k, x, y);
}

void finish(Canvas& c, const pal::Ramp& r) {
    c.shadeEdges(r.light, r.dark);
    c.outline(pal::ink);
}

}  // namespace art
