// Engines, their fuel cars, the shared chassis and the car bodies. Engines face +x (the
// front is at the right); the ground is the bottom row; bodies start 16 above the ground,
// like the cars' bodies on the chassis.
#include "Trains.h"

#include "Art.h"
#include "Draw.h"
#include "Font.h"

namespace art {
namespace {

using namespace pal;

// The builders use body for the main shell, trim for bands, plates and roofs, and accent for
// patterns. Steam engines also take it for the driving wheels. The pattern defaults to plain, so
// rows in the table may leave it out.
struct Livery {
    Ramp body, trim, accent;
    int pattern = 0;  // 0 plain, 1 stripes, 2 stars, 3 spots, 4 rainbow, 5 checks
};

// Paint a layer with the part colours and its own top-left light, then lay it on the engine.
void layer(Canvas& dst, Canvas& part, const Ramp& r) {
    // Shading changes the part itself, so each differently coloured part needs its own canvas.
    // Parts are as large as the engine's canvas and share its coordinates, hence the blit at 0, 0.
    part.shadeEdges(r.light, r.dark);
    dst.blit(part, 0, 0);
}

void wheel(Canvas& c, int cx, int cy, int r, const Ramp& rim, bool spokes) {
    // Built on an empty canvas so that the shading and the ink outline apply to this wheel alone,
    // not to the body it is laid over.
    Canvas w(c.w(), c.h());
    w.disc(cx, cy, r, rim.base);
    w.shadeEdges(rim.light, rim.dark);
    // Below radius 5 the hub left inside the rim would be too small for spokes, so the disc stays
    // plain.
    if (spokes && r >= 5) {
        w.disc(cx, cy, r - 2, grey5);
        w.line(cx - r + 2, cy, cx + r - 2, cy, rim.light);
        w.line(cx, cy - r + 2, cx, cy + r - 2, rim.light);
        w.line(cx - r / 2, cy - r / 2, cx + r / 2, cy + r / 2, rim.base);
        w.line(cx - r / 2, cy + r / 2, cx + r / 2, cy - r / 2, rim.base);
    }
    w.set(cx, cy, rim.hi);
    w.outline(ink);
    c.blit(w, 0, 0);
}

void bogie(Canvas& c, int x0, int x1, int count, int r, int ground) {
    Canvas f(c.w(), c.h());
    // The beam is painted before the wheels, so the wheels overlap its lower edge.
    f.fill(x0 - 1, ground - r - 3, x1 - x0 + 3, 3, grey4);
    c.blit(f, 0, 0);
    for (int i = 0; i < count; ++i) {
        // Spreads the wheels so that the outer ones touch x0 and x1 with their radius. For x0 10,
        // x1 46, radius 5 and three wheels the centres are 15, 28 and 41. A single wheel goes in
        // the middle, which also avoids dividing by count - 1 = 0.
        int cx = count == 1 ? (x0 + x1) / 2 : x0 + r + i * (x1 - x0 - 2 * r) / (count - 1);
        // A centre at ground - r - 1 brings the lowest texel of the wheel to row ground - 1, the
        // bottom row of the canvas.
        wheel(c, cx, ground - r - 1, r, steel, false);
    }
}

// Stripes, stars and the like over a body part, only where the part is already painted.
void decorate(Canvas& part, const Livery& l, int x0, int y0, int x1, int y1) {
    switch (l.pattern) {
        case 1:
            // Adding x and y makes the bands run diagonally, each three texels wide.
            for (int x = x0; x <= x1; ++x)
                for (int y = y0; y <= y1; ++y)
                    if (((x + y) / 3) % 2 == 0) part.paint(x, y, l.accent.light);
            break;
        case 2:
            // Each star is a bright texel with four lighter arms. As x moves by 11, x / 11 grows
            // by one each time, so the stars alternate between two rows four apart.
            for (int x = x0 + 4; x < x1 - 2; x += 11) {
                int y = y0 + 2 + (x / 11 % 2) * 4;
                part.paint(x, y, l.accent.hi);
                part.paint(x - 1, y, l.accent.light);
                part.paint(x + 1, y, l.accent.light);
                part.paint(x, y - 1, l.accent.light);
                part.paint(x, y + 1, l.accent.light);
            }
            break;
        case 3:
            for (int x = x0 + 3; x < x1 - 2; x += 9)
                for (int y = y0 + 2 + (x % 3); y < y1 - 1; y += 7) {
                    part.paint(x, y, l.accent.base);
                    part.paint(x + 1, y, l.accent.base);
                    part.paint(x, y + 1, l.accent.base);
                    part.paint(x + 1, y + 1, l.accent.dark);
                }
            break;
        case 4: {
            const Ramp* bands[] = {&red, &orange, &gold, &green, &blue, &purple};
            // Six equal bands, with the remainder left in the body colour. A diesel hood of 18
            // rows gets bands of 3 and is filled, while the 10 rows on a bullet get bands of 1 and
            // keep 4 plain. The max keeps the bands visible on very low parts.
            int h = std::max(1, (y1 - y0 + 1) / 6);
            for (int i = 0; i < 6; ++i) part.paintRect(x0, y0 + i * h, x1 - x0 + 1, h, bands[i]->light);
            break;
        }
        case 5:
            for (int x = x0; x <= x1; ++x)
                for (int y = y0; y <= y1; ++y)
                    if (((x / 3) + (y / 3)) % 2 == 0) part.paint(x, y, l.accent.light);
            break;
        default:
            break;
    }
}

// A window hole that keeps `margin` texels of body above and beside it.
void cutWindow(Canvas& c, int x0, int y0, int x1, int y1, int margin) {
    Canvas src = c;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (src.solid(x, y - margin) && src.solid(x + margin, y) && src.solid(x - margin, y))
                c.set(x, y, kClear);
}

// x is the middle of the plate and y its top row. The plate grows with the number: a text 9 wide
// gives a plate of 12 starting at x - 6. The whole plate, not only the digits, is passed to
// markLettering.
void numberPlate(Canvas& c, int x, int y, int id, const Ramp& r) {
    std::string t = std::to_string(id);
    int w = font::textWidth(t) + 3;
    c.fill(x - w / 2, y, w, 7, r.dark);
    font::drawText(c, x - w / 2 + 2, y + 1, t, gold.hi);
    c.markLettering(x - w / 2, y, w, 7);
}

// Steam engine: boiler, chimney, dome, rear cab, big drivers and a cowcatcher.
Canvas steam(int id, const Livery& l, int w, int h, EngineGeometry& g) {
    Canvas c(w, h);
    int G = h;  // ground row is h-1
    // Layers go on from back to front: frame, boiler, chimney and domes, cab, cowcatcher, wheels.
    // The cab comes after the boiler because it covers the boiler's rear end.
    Canvas frame(w, h);
    frame.fill(4, G - 19, w - 12, 3, grey4);
    frame.fill(w - 32, G - 22, 12, 8, grey3);  // cylinder
    layer(c, frame, steel);
    Canvas boiler(w, h);
    boiler.roundRect(34, G - 37, w - 50, 19, 3, l.body.base);
    boiler.fill(w - 24, G - 37, 8, 19, grey5);  // smokebox
    decorate(boiler, l, 38, G - 35, w - 26, G - 20);
    // The bands are painted after the pattern, so they stay unbroken on decorated engines.
    for (int x = 46; x < w - 26; x += 14) boiler.paintRect(x, G - 37, 2, 19, l.trim.base);  // bands
    layer(c, boiler, l.body);
    Canvas top(w, h);
    top.fill(w - 23, G - 47, 6, 10, grey5);  // chimney
    top.fill(w - 25, G - 50, 10, 3, grey5);
    top.roundRect(w - 46, G - 42, 10, 6, 2, l.trim.base);  // steam dome
    top.roundRect(60, G - 41, 8, 5, 2, l.trim.base);       // sand dome
    layer(c, top, l.trim);
    c.fill(w - 24, G - 49, 8, 1, grey4);
    Canvas cab(w, h);
    cab.fill(6, G - 46, 30, 30, l.body.base);
    cab.fill(3, G - 49, 36, 3, l.trim.base);
    decorate(cab, l, 7, G - 45, 34, G - 18);
    layer(c, cab, l.body);
    // Window hole: the driver stands behind the engine and shows through it.
    for (int y = G - 43; y < G - 33; ++y)
        for (int x = 14; x < 30; ++x) c.set(x, y, kClear);
    numberPlate(c, 21, G - 30, id, l.trim);
    // Lamp and cowcatcher.
    c.fill(w - 16, G - 40, 4, 4, gold.light);
    c.set(w - 15, G - 39, white);
    Canvas pilot(w, h);
    pilot.triangle(w - 14, G - 16, w - 14, G - 2, w - 2, G - 2, l.accent.base);
    for (int x = w - 12; x < w - 2; x += 3) pilot.line(x, G - 2, w - 14, G - 15, l.accent.dark);
    layer(c, pilot, l.accent);
    // Wheels: trailing truck, three drivers, leading truck.
    wheel(c, 16, G - 6, 5, steel, false);
    // The centres fall at 46, 63 and 80, and the rod below runs from the first to the last. Moving
    // or adding a driver means changing the rod's ends too.
    for (int i = 0; i < 3; ++i) wheel(c, 46 + i * 17, G - 9, 8, l.accent, true);
    wheel(c, w - 24, G - 6, 5, steel, false);
    c.hline(46, 80, G - 7, grey2);
    c.hline(46, 80, G - 8, grey3);
    c.outline(ink);
    // The family stays empty here and is set by drawTrains. The two 22s go with the driver's
    // window, whose middle column is (14 + 30) / 2 = 22. The last pair is the chimney's middle
    // column and its top above the ground, so it must follow any change to the chimney drawn
    // above.
    g = {id, "", w, h, 22, 22, w - 20, 50};
    return c;
}

// Streamlined steam: a shroud over the boiler with a rounded nose and speed lines.
Canvas expressSteam(int id, const Livery& l, int w, int h, EngineGeometry& g) {
    Canvas c(w, h);
    int G = h;
    // Shroud, nose and skirt share one canvas, so they are shaded as a single shell without edges
    // where they meet.
    Canvas body(w, h);
    body.roundRect(4, G - 44, w - 24, 28, 3, l.body.base);
    body.ellipse(w - 26, G - 27, 22, 13, l.body.base);
    body.fill(4, G - 19, w - 8, 5, l.body.base);  // skirt over the wheels
    decorate(body, l, 6, G - 42, w - 10, G - 16);
    // The lines sit at 32, 29 and 26 above the ground, each 8 longer than the one above it. The
    // streamlined tender repeats these heights, so the lines carry on behind the engine.
    for (int i = 0; i < 3; ++i) body.paintRect(36, G - 32 + i * 3, w - 56 + i * 8, 1, l.trim.light);
    layer(c, body, l.body);
    Canvas nose(w, h);
    nose.ellipse(w - 9, G - 25, 5, 5, l.trim.base);
    layer(c, nose, l.trim);
    c.fill(w - 20, G - 48, 8, 5, grey5);  // chimney barely out of the shroud
    for (int y = G - 41; y < G - 32; ++y)
        for (int x = 12; x < 27; ++x) c.set(x, y, kClear);
    numberPlate(c, 19, G - 29, id, l.trim);
    c.fill(w - 10, G - 28, 3, 3, gold.hi);
    for (int i = 0; i < 4; ++i) wheel(c, 30 + i * 22, G - 8, 7, l.accent, true);
    wheel(c, w - 26, G - 5, 4, steel, false);
    c.outline(ink);
    g = {id, "", w, h, 19, 20, w - 16, 48};
    return c;
}

// Hood diesel: long hood, cab near the front, short nose, two trucks.
Canvas diesel(int id, const Livery& l, int w, int h, bool heavy, EngineGeometry& g) {
    Canvas c(w, h);
    int G = h;
    int cabL = w - (heavy ? 46 : 40), cabR = w - (heavy ? 16 : 14);
    int hoodTop = G - (heavy ? 42 : 37), cabTop = G - (heavy ? 50 : 46);
    Canvas under(w, h);
    under.fill(3, G - 19, w - 6, 4, grey4);
    under.roundRect(w / 2 - 20, G - 16, 40, 7, 2, grey3);  // fuel tank
    layer(c, under, steel);
    Canvas hood(w, h);
    hood.fill(6, hoodTop, cabL - 6, G - 19 - hoodTop, l.body.base);
    hood.fill(cabR, hoodTop + 6, w - 4 - cabR, G - 19 - hoodTop - 6, l.body.base);
    decorate(hood, l, 6, hoodTop, w - 4, G - 20);
    hood.paintRect(6, G - 27, w - 10, 3, l.trim.base);                                         // livery band
    for (int x = 12; x < cabL - 6; x += 8) hood.paintRect(x, hoodTop + 3, 4, 6, l.body.dark);  // grilles
    layer(c, hood, l.body);
    Canvas cab(w, h);
    cab.fill(cabL, cabTop, cabR - cabL, G - 19 - cabTop, l.body.base);
    cab.fill(cabL - 1, cabTop - 2, cabR - cabL + 2, 2, l.trim.base);
    cab.paintRect(cabL, G - 27, cabR - cabL, 3, l.trim.base);
    layer(c, cab, l.body);
    int winTop = cabTop + 3;
    for (int y = winTop; y < winTop + 9; ++y)
        for (int x = cabL + 5; x < cabR - 4; ++x) c.set(x, y, kClear);
    c.fill(cabR - 3, winTop + 1, 2, 6, glass);  // windscreen on the nose side
    numberPlate(c, cabL + (cabR - cabL) / 2, G - 26, id, l.trim);
    // Exhaust stack on the hood and handrail.
    c.fill(24, hoodTop - 3, 6, 3, grey5);
    c.hline(6, cabL - 2, hoodTop + 11, grey2);
    c.fill(w - 6, G - 34, 3, 3, gold.hi);
    int r = 5, n = heavy ? 3 : 2;
    bogie(c, 10, heavy ? 46 : 36, n, r, G);
    bogie(c, w - (heavy ? 48 : 38), w - 12, n, r, G);
    c.outline(ink);
    int cabMid = cabL + (cabR - cabL) / 2;
    g = {id, "", w, h, cabMid, h - (winTop + 9) - 12, 27, G - hoodTop + 3};
    return c;
}

// Streamlined diesel: fluted steel body with a rounded, slanted nose.
Canvas zephyr(int id, const Livery& l, int w, int h, EngineGeometry& g) {
    Canvas c(w, h);
    int G = h;
    Canvas body(w, h);
    // The box, the rounded nose and the block below it form one silhouette before shading, so the
    // joins don't show.
    body.roundRect(4, G - 42, w - 30, 26, 2, l.body.base);
    body.ellipse(w - 30, G - 29, 26, 13, l.body.base);
    body.fill(w - 34, G - 29, 30, 13, l.body.base);
    body.fill(4, G - 19, w - 6, 3, l.body.base);
    for (int y = G - 24; y < G - 17; y += 2) body.paintRect(4, y, w - 8, 1, l.body.light);  // fluting
    body.paintRect(4, G - 31, w - 8, 4, l.trim.base);
    decorate(body, l, 4, G - 40, w - 40, G - 33);
    layer(c, body, l.body);
    // Windscreen hole high on the nose.
    cutWindow(c, w - 34, G - 40, w - 20, G - 32, 2);
    c.fill(w - 12, G - 27, 4, 3, gold.hi);
    numberPlate(c, 30, G - 39, id, l.trim);
    c.fill(60, G - 44, 10, 2, grey4);  // exhaust grille on the roof
    bogie(c, 14, 42, 2, 5, G);
    bogie(c, w - 50, w - 22, 2, 5, G);
    c.outline(ink);
    g = {id, "", w, h, w - 27, 20, 65, 44};
    return c;
}

// Electric hybrid: a low wedge with a pantograph.
Canvas hybrid(int id, const Livery& l, int w, int h, EngineGeometry& g) {
    Canvas c(w, h);
    int G = h;
    Canvas pan(w, h);
    pan.line(60, G - 35, 70, G - 44, grey3);
    pan.line(80, G - 35, 70, G - 44, grey3);
    pan.hline(62, 78, G - 45, grey3);
    pan.fill(58, G - 36, 24, 2, grey4);
    // Laid down before the body, so the roof covers the foot of the pantograph.
    c.blit(pan, 0, 0);
    Canvas body(w, h);
    body.roundRect(4, G - 35, w - 40, 20, 2, l.body.base);
    body.triangle(w - 37, G - 35, w - 37, G - 15, w - 2, G - 15, l.body.base);
    body.fill(w - 40, G - 22, 38, 7, l.body.base);
    body.paintRect(4, G - 25, w - 8, 4, l.trim.base);
    body.paintRect(4, G - 21, w - 8, 1, l.accent.light);
    decorate(body, l, 4, G - 34, w - 40, G - 27);
    for (int x = 20; x < w - 60; x += 12) body.paintRect(x, G - 33, 7, 5, l.body.dark);  // vents
    layer(c, body, l.body);
    cutWindow(c, w - 40, G - 32, w - 27, G - 25, 2);
    c.fill(w - 8, G - 19, 4, 2, gold.hi);
    numberPlate(c, 28, G - 33, id, l.trim);
    bogie(c, 14, 38, 2, 4, G);
    bogie(c, w - 56, w - 32, 2, 4, G);
    c.outline(ink);
    // This engine has no chimney or exhaust stack, and the last two values are zero.
    g = {id, "", w, h, w - 33, 13, 0, 0};
    return c;
}

// High-speed special: a bullet nose that runs over a third of the unit.
Canvas bullet(int id, const Livery& l, int w, int h, EngineGeometry& g) {
    Canvas c(w, h);
    int G = h;
    Canvas b2(w, h);
    // The roof line curves down to the nose tip over the last 70 texels.
    for (int x = 4; x < w - 2; ++x) {
        // The body is built column by column, flat at 34 above the ground until the nose begins.
        // At t 35 the roof has dropped 1225 / 290 = 4 rows, and in the last column, with t 67, it
        // has dropped 15, which leaves a tip 5 high.
        int top = G - 34;
        if (x > w - 70) {
            int t = x - (w - 70);  // 0..68
            top = G - 34 + (t * t) / 290;
        }
        int bottom = G - 14;
        if (top < bottom) b2.fill(x, top, 1, bottom - top, l.body.base);
    }
    b2.paintRect(4, G - 22, w - 8, 3, l.trim.base);
    b2.paintRect(4, G - 19, w - 8, 1, l.accent.light);
    // The pattern ends 4 texels before the curve starts, so it stays on the flat side.
    decorate(b2, l, 4, G - 33, w - 74, G - 24);
    layer(c, b2, l.body);
    cutWindow(c, w - 66, G - 32, w - 50, G - 25, 2);
    c.fill(w - 9, G - 17, 4, 2, gold.hi);
    numberPlate(c, 24, G - 32, id, l.trim);
    bogie(c, 14, 36, 2, 4, G);
    bogie(c, w - 70, w - 48, 2, 4, G);
    c.outline(ink);
    g = {id, "", w, h, w - 58, 13, 0, 0};
    return c;
}

// Fuel cars: a tender behind steam, a tank car behind diesels, a power car behind electrics.
Canvas tender(const Livery& l, int w, int h, bool streamlined) {
    Canvas c(w, h);
    int G = h;
    Canvas under(w, h);
    under.fill(2, G - 19, w - 4, 3, grey4);
    layer(c, under, steel);
    Canvas body(w, h);
    if (streamlined) {
        body.roundRect(2, G - 42, w - 4, 26, 3, l.body.base);
        body.fill(2, G - 19, w - 4, 4, l.body.base);
        for (int i = 0; i < 3; ++i) body.paintRect(2, G - 32 + i * 3, w - 4, 1, l.trim.light);
    } else {
        body.fill(3, G - 34, w - 6, 18, l.body.base);
        body.fill(2, G - 36, w - 4, 2, l.trim.base);
    }
    // The region is wider and taller than the plain tender's body, but only painted texels take
    // the pattern, so one call serves both shapes.
    decorate(body, l, 3, G - 40, w - 4, G - 18);
    layer(c, body, l.body);
    if (!streamlined) {
        Canvas coal(w, h);
        for (int x = 6; x < w - 6; x += 5) coal.disc(x, G - 37, 3, grey5);
        coal.fill(5, G - 37, w - 10, 2, grey5);
        for (int x = 6; x < w - 6; x += 7) coal.set(x, G - 39, grey3);
        // The coal is blitted directly, without edge shading, so it keeps its flat dark colour
        // against the shaded body.
        c.blit(coal, 0, 0);
    }
    bogie(c, 6, 24, 2, 4, G);
    bogie(c, w - 26, w - 8, 2, 4, G);
    c.outline(ink);
    return c;
}

Canvas tankCar(const Livery& l, int w, int h) {
    Canvas c(w, h);
    int G = h;
    Canvas under(w, h);
    under.fill(2, G - 19, w - 4, 3, grey4);
    layer(c, under, steel);
    Canvas tank(w, h);
    tank.roundRect(4, G - 34, w - 8, 16, 6, l.trim.base);
    tank.fill(w / 2 - 4, G - 37, 8, 3, l.trim.base);  // filler dome
    tank.paintRect(4, G - 28, w - 8, 2, l.body.base);
    layer(c, tank, l.trim);
    font::drawText(c, w / 2 - font::textWidth("FUEL") / 2, G - 25, "FUEL", ink);
    c.markLettering(w / 2 - font::textWidth("FUEL") / 2 - 1, G - 26, font::textWidth("FUEL") + 2,
                    font::kBase + 2);
    bogie(c, 6, 24, 2, 4, G);
    bogie(c, w - 26, w - 8, 2, 4, G);
    c.outline(ink);
    return c;
}

Canvas boxPowerCar(const Livery& l, int w, int h, int top, bool roundedTail, bool bolt) {
    Canvas c(w, h);
    int G = h;
    Canvas under(w, h);
    under.fill(2, G - 19, w - 4, 4, grey4);
    layer(c, under, steel);
    Canvas body(w, h);
    if (roundedTail) {
        // top is the roof's height above the ground, and the body ends 15 above it to leave room
        // for the wheels. The rounded end drops by t * t / 60, which is 17 rows at x 2 and nothing
        // from x 34 on. With top 34 that leaves 34 - 15 - 17 = 2 rows at the end, so top must stay
        // above 32 for every column to be filled.
        for (int x = 2; x < w - 2; ++x) {
            int t = std::max(0, 34 - x);
            body.fill(x, G - top + t * t / 60, 1, top - 15 - t * t / 60, l.body.base);
        }
    } else {
        body.roundRect(3, G - top, w - 6, top - 15, 2, l.body.base);
    }
    body.paintRect(2, G - 25, w - 4, 4, l.trim.base);
    decorate(body, l, 3, G - top + 2, w - 4, G - 27);
    for (int x = 14; x < w - 10; x += 12) body.paintRect(x, G - top + 4, 7, 4, l.body.dark);
    layer(c, body, l.body);
    if (bolt) {
        // A separate canvas lets the ink outline surround the bolt alone.
        Canvas b(w, h);
        int cx = w / 2;
        b.triangle(cx + 2, G - top + 3, cx - 3, G - 27, cx + 1, G - 27, gold.light);
        b.triangle(cx, G - 30, cx + 4, G - 30, cx - 2, G - 21, gold.light);
        b.outline(ink);
        c.blit(b, 0, 0);
    }
    bogie(c, 8, 28, 2, 4, G);
    bogie(c, w - 30, w - 10, 2, 4, G);
    c.outline(ink);
    return c;
}

// The family name picks the builder and the sizes in drawTrains, and the id becomes the number in
// the atlas name.
struct EngineSpec {
    int id;
    const char* family;
    Livery livery;
};

std::vector<EngineSpec> specs() {
    using L = Livery;
    return {
        {1, "steam", L{cherry, gold, red}},         {2, "steam", L{blue, gold, red}},
        {3, "steam", L{green, gold, red}},          {4, "steam", L{navy, orange, red}},
        {5, "express", L{teal, gold, steel}},       {6, "express", L{navy, gold, steel}},
        {7, "express", L{red, parchment, steel}},   {8, "express", L{greys, blue, steel}},
        {9, "diesel", L{orange, navy, steel}},      {10, "diesel", L{gold, green, steel}},
        {11, "diesel", L{blue, parchment, steel}},  {12, "diesel", L{green, gold, steel}},
        {13, "zephyr", L{greys, red, steel}},       {14, "zephyr", L{greys, blue, steel}},
        {15, "zephyr", L{gold, red, steel}},        {16, "zephyr", L{greys, green, steel}},
        {17, "heavy", L{red, greys, steel}},        {18, "heavy", L{navy, orange, steel}},
        {19, "heavy", L{blue, gold, steel}},        {20, "heavy", L{greys, red, steel}},
        {21, "steam", L{pink, parchment, pink, 1}},  // candy stripes
        {22, "steam", L{blue, gold, red, 5}},        // toy checks
        {23, "steam", L{orange, green, orange, 3}},  // pumpkin
        {24, "diesel", L{red, gold, gold, 2}},       // circus stars
        {25, "express", L{gold, purple, gold, 2}},   // royal
        {26, "diesel", L{greys, navy, blue, 4}},     // rainbow
        {27, "steam", L{lime, orange, green, 3}},    // dinosaur
        {28, "zephyr", L{snow, sky, sky, 1}},        // ice
        {29, "hybrid", L{greys, red, red, 2}},       // rocket
        {30, "hybrid", L{snow, blue, blue}},        {31, "hybrid", L{snow, red, red}},
        {32, "hybrid", L{greys, green, green}},     {33, "hybrid", L{snow, purple, purple}},
        {34, "bullet", L{snow, blue, sky}},         {35, "bullet", L{red, snow, gold}},
        {36, "bullet", L{gold, navy, gold, 2}},     {37, "bullet", L{navy, lime, lime, 1}},
        {38, "bullet", L{orange, snow, red}},       {39, "bullet", L{purple, pink, pink, 3}},
        {40, "bullet", L{snow, navy, blue, 4}},
    };
}

std::vector<EngineGeometry>& geometryStore() {
    // A function-local static, so the list is created on first use and lasts for the rest of the
    // program.
    static std::vector<EngineGeometry> g;
    return g;
}

}  // namespace

// Empty until drawTrains has run. The reference stays valid, but every later drawTrains call
// clears and refills the list, which invalidates references to single entries.
const std::vector<EngineGeometry>& engineGeometry() { return geometryStore(); }

void drawTrains(Art& art) {
    Atlas& a = art.game;
    auto& geo = geometryStore();
    // Without this, drawing a second time would append a second entry for each engine.
    geo.clear();
    for (auto& s : specs()) {
        std::string fam = s.family;
        EngineGeometry g;
        Canvas e, f;
        const Livery& l = s.livery;
        if (fam == "steam") {
            e = steam(s.id, l, 112, 56, g);
            f = tender(l, 64, 44, false);
        } else if (fam == "express") {
            e = expressSteam(s.id, l, 150, 52, g);
            f = tender(l, 80, 48, true);
        } else if (fam == "diesel") {
            e = diesel(s.id, l, 132, 52, false, g);
            f = tankCar(l, 72, 42);
        } else if (fam == "zephyr") {
            e = zephyr(s.id, l, 150, 50, g);
            // The roof height passed for this fuel car is that of the engine in front, 42 above
            // the ground, so the two line up when coupled. The heavy diesel's hood, the hybrid at
            // 35 and the bullet at 34 are matched in the same way.
            f = boxPowerCar(l, 84, 48, 42, false, false);
        } else if (fam == "heavy") {
            e = diesel(s.id, l, 170, 56, true, g);
            f = boxPowerCar(l, 96, 50, 42, false, false);
        } else if (fam == "hybrid") {
            e = hybrid(s.id, l, 176, 48, g);
            f = boxPowerCar(l, 90, 44, 35, false, true);
        } else {
            // Any family name not tested above ends up here, so a new family needs its own branch.
            e = bullet(s.id, l, 190, 48, g);
            f = boxPowerCar(l, 96, 44, 34, true, true);
        }
        // Set after the builder has returned, because the builders assign the whole struct and
        // would overwrite it with an empty name.
        g.family = fam;
        geo.push_back(g);
        char name[32];
        std::snprintf(name, sizeof name, "engine_%03d", s.id);
        a.add(name, std::move(e));
        // The "_f" suffix is the name under which Screen::train looks up the fuel car.
        a.add(std::string(name) + "_f", std::move(f));
    }
    drawCars(art);
}

}  // namespace art
