// The shared chassis and the car bodies that stand on it (bottom-centred, 16 above the rails).
#include "Art.h"
#include "Draw.h"
#include "Font.h"

namespace art {
namespace {

using namespace pal;

// Eight less than the chassis canvas, which matches the frame beam and leaves 4 texels at each end
// when centred.
constexpr int kBodyW = 120;

// Has to run before the outline, which would otherwise become the edge that gets shaded.
void finishBody(Canvas& c, const Ramp& r) { c.shadeEdges(r.light, r.dark); }

// Passenger cars: a roof, a row of windows, a livery band.
Canvas passenger(int h, const Ramp& body, const Ramp& band, int kind) {
    // The body is shaded on its own canvas b, then copied to c, where windows and doors are laid
    // over the finished shading.
    Canvas c(kBodyW, h);
    Canvas b(kBodyW, h);
    // The observation car's body starts lower to leave room for the dome above it.
    int roof = kind == 3 ? 10 : 4;
    // One texel stays clear at the sides and bottom for the outline.
    b.roundRect(1, roof, kBodyW - 2, h - roof - 1, 2, body.base);
    b.roundRect(3, roof - 3, kBodyW - 6, 4, 2, grey3);
    if (kind == 3) b.roundRect(30, 2, 60, roof, 4, body.base);  // observation dome
    b.paintRect(1, h - 8, kBodyW - 2, 3, band.base);
    finishBody(b, body);
    c.blit(b, 0, 0);
    auto window = [&](int x, int y, int w, int wh) {
        c.fill(x, y, w, wh, glass);
        c.fill(x, y, w, 1, sky.hi);
        c.fill(x + w - 1, y + 1, 1, wh - 1, sky.base);
    };
    int wy = roof + 4;
    // Keeps windows above the livery band: a coach 34 high has them in rows 8 to 22, and the band
    // starts at row 26.
    int wh = h - roof - 15;
    switch (kind) {
        case 0:  // coach
            // Eight windows, from x 10 to 101; the last ends at column 109, short of the door at
            // 113.
            for (int x = 10; x < kBodyW - 14; x += 13) window(x, wy, 9, wh);
            break;
        case 1:  // sleeper: small high windows in pairs
            // Six pairs: each is 14 wide with a gap of 2 between its windows.
            for (int x = 8; x < kBodyW - 12; x += 18) {
                window(x, wy, 6, wh / 2 + 1);
                window(x + 8, wy, 6, wh / 2 + 1);
            }
            break;
        case 2:  // diner: wide windows with lamps
            for (int x = 10; x < kBodyW - 20; x += 26) {
                window(x, wy, 20, wh);
                c.fill(x + 9, wy + 1, 2, 2, gold.hi);
            }
            break;
        case 3:  // observation: the dome is all glass
            // Six panes fill columns 34 to 85 of the dome, and cover the part of the roof strip
            // that crosses it.
            for (int x = 34; x < 86; x += 9) window(x, 4, 7, roof - 1);
            for (int x = 8; x < kBodyW - 10; x += 14) window(x, wy, 10, wh);
            break;
    }
    // Doors at both ends.
    c.fill(3, roof + 2, 4, h - roof - 6, body.dark);
    // Drawn after the windows, so it covers the end of the observation car's last one, which runs
    // from 106 to 115.
    c.fill(kBodyW - 7, roof + 2, 4, h - roof - 6, body.dark);
    c.outline(ink);
    return c;
}

Canvas boxcar(int h, const Ramp& r, const char* label) {
    Canvas c(kBodyW, h);
    c.fill(1, 1, kBodyW - 2, h - 2, r.base);
    for (int x = 6; x < kBodyW - 4; x += 8) c.vline(x, 2, h - 3, r.dark);
    // The door goes over the ribs, hiding those in columns 48 to 71.
    c.fill(kBodyW / 2 - 12, 3, 24, h - 5, r.light);
    c.frame(kBodyW / 2 - 12, 3, 24, h - 5, r.dark);
    c.hline(1, kBodyW - 2, 1, grey3);
    finishBody(c, r);
    // A null label leaves the side plain, with no lettering box.
    if (label) {
        int tw = font::textWidth(label);
        c.fill(14, h / 2 - 4, tw + 3, 8, r.dark);
        font::drawText(c, 16, h / 2 - 3, label, parchment.hi);
        // The box matches the whole plate, not just the letters, so a mirrored sprite can restore
        // both together.
        c.markLettering(14, h / 2 - 4, tw + 3, 8);
    }
    c.outline(ink);
    return c;
}

// Draws just the deck, in the four rows above the bottom one. It is returned without an outline,
// so callers add their load first and then ring deck and load as one shape.
Canvas flat(int h) {
    Canvas c(kBodyW, h);
    c.fill(1, h - 5, kBodyW - 2, 4, wood.base);
    c.hline(1, kBodyW - 2, h - 5, wood.light);
    for (int x = 8; x < kBodyW; x += 10) c.vline(x, h - 5, h - 2, wood.dark);
    return c;
}

Canvas gondola(int h, const Ramp& r, const Ramp& load, bool heap) {
    Canvas c(kBodyW, h);
    if (heap) {  // a heaped load of lumps, glinting on top
        for (int x = 5; x < kBodyW - 5; x += 5) {
            // This r is a radius of 3 to 5 and hides the Ramp of the same name inside the loop.
            // Hashing the position gives uneven lumps that come out alike on each run.
            int r = 3 + static_cast<int>(hash3(x, h, 1) % 3);
            // Centred on the top row of the side, which later covers the lower halves.
            c.disc(x, h - 12, r, load.base);
        }
        // Looks for opaque pixels with a clear one above, the heap's upper surface, and brightens
        // roughly a third of them.
        for (int x = 4; x < kBodyW - 4; ++x)
            for (int y = 0; y < h - 12; ++y)
                if (c.solid(x, y) && !c.solid(x, y - 1) && hash3(x, y, 2) % 3 == 0) c.set(x, y, load.hi);
        for (int x = 6; x < kBodyW - 6; x += 7)
            c.set(x, h - 11 - static_cast<int>(hash3(x, 0, 3) % 5), load.light);
    }
    // The side is shaded apart from the load, so its top rim is lit even where lumps touch it.
    Canvas s(kBodyW, h);
    s.fill(1, h - 12, kBodyW - 2, 11, r.base);
    for (int x = 10; x < kBodyW - 4; x += 12) s.vline(x, h - 12, h - 2, r.dark);
    finishBody(s, r);
    c.blit(s, 0, 0);
    c.outline(ink);
    return c;
}

}  // namespace

// Fills the game atlas with the chassis and bodies. Each block has its own canvas, and add takes a
// copy, so no drawing depends on an earlier one. A repeated name would throw.
void drawCars(Art& art) {
    Atlas& a = art.game;
    {  // Chassis: frame beam, two trucks, couplers at both ends. Its width is the car pitch.
        Canvas c(128, 18);
        c.fill(4, 0, 120, 4, grey4);
        c.hline(4, 123, 0, grey3);
        c.fill(0, 2, 4, 2, grey5);
        c.fill(124, 2, 4, 2, grey5);
        for (int t = 0; t < 2; ++t) {
            // The trucks mirror each other: columns 10 to 33 and 94 to 117 of 128.
            int x0 = t == 0 ? 10 : 94;
            c.fill(x0, 4, 24, 4, grey5);
            for (int i = 0; i < 2; ++i) {
                // A canvas per wheel keeps its shading and ring separate from the truck behind it.
                Canvas w(128, 18);
                w.disc(x0 + 5 + i * 14, 12, 5, grey3);
                w.shadeEdges(grey2, grey4);
                // The hub comes after shading so that it keeps its own colour.
                w.set(x0 + 5 + i * 14, 12, grey1);
                w.outline(ink);
                c.blit(w, 0, 0);
            }
        }
        Canvas o(128, 18);
        o.blit(c, 0, 0);
        c.outline(ink);
        a.add("car_wheels", c);
    }
    a.add("car_coach", passenger(34, green, gold, 0));
    a.add("car_sleeper", passenger(36, navy, gold, 1));
    a.add("car_diner", passenger(34, red, parchment, 2));
    // The extra 6 rows go to the raised roof, so its side windows are 15 high like the coach's: 40
    // - 10 - 15 and 34 - 4 - 15.
    a.add("car_observation", passenger(40, teal, gold, 3));
    a.add("car_boxcar", boxcar(34, rust, nullptr));
    {
        Canvas c(kBodyW, 30);
        c.roundRect(4, 4, kBodyW - 8, 22, 8, greys.light);
        // Overlaps the barrel by one row, so shading and outline treat the two as one shape.
        c.fill(kBodyW / 2 - 5, 1, 10, 4, greys.light);
        c.hline(4, kBodyW - 5, 14, greys.base);
        c.fill(2, 24, kBodyW - 4, 5, grey4);
        c.shadeEdges(white, greys.base);
        c.outline(ink);
        a.add("car_tanker", c);
    }
    {
        Canvas c(kBodyW, 30);
        c.fill(1, 1, kBodyW - 2, 18, lime.base);
        // Three chutes with bases at 4, 42 and 80, starting right below the box and narrowing to
        // row 28.
        for (int i = 0; i < 3; ++i) c.triangle(4 + i * 38, 19, 38 + i * 38, 19, 21 + i * 38, 28, lime.base);
        for (int x = 12; x < kBodyW; x += 14) c.vline(x, 2, 17, lime.dark);
        c.shadeEdges(lime.light, lime.dark);
        c.outline(ink);
        a.add("car_hopper", c);
    }
    {
        Canvas c = flat(26);
        for (int row = 0; row < 3; ++row)
            for (int k = 0; k < (row == 2 ? 3 : 4 - row); ++k) {
                Canvas l(kBodyW, 26);
                // Each higher row rises 6 texels and loses 8 at both ends, so the pile stays
                // centred: widths 108, 92 and 76.
                int y = 26 - 10 - row * 6, x0 = 6 + row * 8 + k * 0;
                l.roundRect(x0, y, kBodyW - 12 - row * 16, 6, 2, wood.light);
                // Shaded before being copied, so the rows keep visible edges where they touch.
                l.shadeEdges(wood.hi, wood.dark);
                l.set(x0 + 1, y + 2, wood.dark);
                c.blit(l, 0, 0);
                break;
            }
        c.fill(4, 8, 2, 14, grey4);
        c.fill(kBodyW - 6, 8, 2, 14, grey4);
        c.outline(ink);
        a.add("car_logs", c);
    }
    {
        Canvas c = flat(22);
        for (int k = 0; k < 3; ++k) {
            Canvas b(kBodyW, 22);
            // The blocks end at row 16, directly on the deck, which starts at row 17.
            b.fill(10 + k * 34, 10, 30, 7, steel.light);
            b.fill(10 + k * 34, 7, 30, 3, steel.base);
            b.shadeEdges(steel.hi, steel.dark);
            c.blit(b, 0, 0);
        }
        c.outline(ink);
        a.add("car_steel", c);
    }
    {
        Canvas c(kBodyW, 34);
        c.fill(1, 3, kBodyW - 2, 30, wood.base);
        c.hline(1, kBodyW - 2, 2, grey3);
        for (int y = 6; y < 30; y += 5) c.fill(3, y, kBodyW - 6, 2, wood.dark);
        c.shadeEdges(wood.light, wood.dark);
        // A cow looking out.
        c.fill(52, 12, 12, 6, white);
        c.fill(55, 13, 3, 2, ink);
        c.fill(62, 11, 3, 4, white);
        c.outline(ink);
        a.add("car_livestock", c);
    }
    {
        // The boxcar comes back already outlined, so the emblem copied onto it gets no ring of its
        // own.
        Canvas c = boxcar(34, snow, nullptr);
        Canvas f(kBodyW, 34);
        for (int k = 0; k < 3; ++k) {
            f.line(22 - 4, 17 - 4 + k * 4 - 4, 22 + 4, 17 + 4 + k * 4 - 12, sky.dark);
        }
        // These four strokes cross at (22, 17).
        f.line(16, 17, 28, 17, sky.dark);
        f.line(22, 11, 22, 23, sky.dark);
        f.line(18, 13, 26, 21, sky.dark);
        f.line(18, 21, 26, 13, sky.dark);
        c.blit(f, 0, 0);
        a.add("car_reefer", c);
    }
    // Without a heap the load colours are not used.
    a.add("car_gondola", gondola(20, blue, rock, false));
    {
        Canvas c(kBodyW, 42);
        c.fill(1, 1, kBodyW - 2, 40, steel.base);
        for (int x = 4; x < kBodyW - 4; x += 4) c.vline(x, 3, 38, steel.light);
        c.fill(1, 20, kBodyW - 2, 2, steel.dark);
        c.shadeEdges(steel.light, steel.dark);
        for (int k = 0; k < 4; ++k) {
            const Ramp* cols[] = {&red, &blue, &gold, &green};
            c.fill(8 + k * 28, 14, 20, 5, cols[k]->base);
            // The lower deck takes the colours in reverse, so red stands above green.
            c.fill(8 + k * 28, 34, 20, 5, cols[3 - k]->base);
        }
        c.outline(ink);
        a.add("car_autorack", c);
    }
    {
        Canvas c = flat(36);
        const Ramp* cols[] = {&orange, &blue};
        for (int k = 0; k < 2; ++k) {
            Canvas b(kBodyW, 36);
            // The boxes end at columns 58 and 116. The two clear columns between them are both
            // filled by the outline.
            b.fill(3 + k * 58, 5, 56, 26, cols[k]->base);
            for (int x = 5 + k * 58; x < 58 + k * 58; x += 4) b.vline(x, 7, 28, cols[k]->dark);
            b.shadeEdges(cols[k]->light, cols[k]->dark);
            c.blit(b, 0, 0);
        }
        c.outline(ink);
        a.add("car_container", c);
    }
    a.add("car_mail", boxcar(32, navy, "MAIL"));
    a.add("car_coal", gondola(24, rust, steel, true));
    {
        Canvas c(kBodyW, 34);
        c.roundRect(1, 2, kBodyW - 2, 24, 3, gold.light);
        // The chutes start on the body's last row, so they join it without a seam.
        for (int i = 0; i < 3; ++i) c.triangle(4 + i * 38, 25, 38 + i * 38, 25, 21 + i * 38, 33, gold.base);
        for (int x = 10; x < kBodyW; x += 8) c.vline(x, 4, 24, gold.base);
        c.shadeEdges(gold.hi, gold.dark);
        font::drawText(c, 48, 12, "GRAIN", wood.dark);
        // One texel larger than the text on every side.
        c.markLettering(47, 11, font::textWidth("GRAIN") + 2, font::kBase + 2);
        c.outline(ink);
        a.add("car_grain", c);
    }
    {
        Canvas c = flat(30);
        int xs[] = {6, 34, 62, 90};
        int hs[] = {20, 14, 20, 16};
        // Subtracting the height puts every crate on the deck at row 25: one 20 high starts at row
        // 5, one 14 high at row 11.
        for (int k = 0; k < 4; ++k) drawCrate(c, xs[k], 25 - hs[k], 24, hs[k], wood);
        c.outline(ink);
        a.add("car_crate", c);
    }
}

}  // namespace art
