// Station buildings (320 x 150, transparent sky, a platform along the bottom whose walking
// line is 9 above the bottom edge) and the station rail strip.
#include "Art.h"
#include "Draw.h"
#include "Font.h"

namespace art {
namespace {

using namespace pal;

constexpr int W = 320, H = 150, kPlatform = 14;

struct Style {
    int id;
    Ramp wall, roof, trim;
    int width, height;  // main hall
    int roofKind;       // 0 gable, 1 flat, 2 dome, 3 steep, 4 thatch, 5 sawtooth
    bool clock, tower, canopy, arches;
};

std::vector<Style> styles() {
    return {
        {1, wood, red, parchment, 150, 40, 0, false, false, true, false},   // country depot
        {2, rust, greys, parchment, 190, 56, 0, true, false, true, true},   // brick station
        {3, parchment, wood, wood, 150, 44, 3, false, false, true, false},  // alpine chalet
        {4, sand, sand, rust, 170, 44, 1, false, true, false, true},        // adobe
        {5, sand, gold, wood, 140, 34, 4, false, false, false, false},      // thatched halt
        {6, wood, green, lime, 150, 40, 4, false, false, true, false},      // jungle stilts
        {7, snow, teal, gold, 180, 46, 1, true, true, true, false},         // steppe hall
        {8, wood, snow, snow, 150, 40, 3, false, false, true, false},       // log cabin
        {9, snow, blue, sky, 170, 44, 0, false, true, true, false},         // seaside
        {10, greys, navy, sky, 220, 70, 1, true, false, true, false},       // city glass
        {11, snow, sea, red, 200, 50, 5, false, true, true, false},         // ferry terminal
        {12, parchment, teal, gold, 230, 66, 2, true, true, true, true},    // grand terminus
    };
}

// Fills the rectangle with 10 x 12 panes on a 16 x 18 grid and drops those that would not fit
// whole. The hall of station 1 gives x from 95 to 225 and y from 104 to 120, which makes one row
// of eight. Station 10 is taller and gets two rows.
void windows(Canvas& c, int x0, int x1, int y0, int y1, bool arches, const Ramp& trim) {
    for (int x = x0; x + 10 <= x1; x += 16)
        for (int y = y0; y + 12 <= y1; y += 18) {
            c.fill(x, y, 10, 12, glass);
            if (arches) c.ellipse(x + 4, y, 4, 3, glass);
            c.fill(x, y, 10, 1, sky.hi);
            c.vline(x + 5, y, y + 11, trim.base);
            c.hline(x, x + 9, y + 6, trim.base);
            c.frame(x - 1, y - 1, 12, 14, trim.dark);
        }
}

Canvas station(const Style& s) {
    Canvas c(W, H);
    int ground = H - kPlatform;  // the building stands on the back of the platform
    int x0 = (W - s.width) / 2, x1 = x0 + s.width;
    int top = ground - s.height;
    Canvas b(W, H);
    // Side wings and the tower first so the hall overlaps them.
    if (s.tower) {
        int tx = x1 - 30, th = s.height + 40;
        b.fill(tx, ground - th, 22, th, s.wall.base);
        b.triangle(tx - 3, ground - th, tx + 24, ground - th, tx + 11, ground - th - 16, s.roof.base);
    }
    b.fill(x0 - 40, ground - s.height * 2 / 3, 44, s.height * 2 / 3, s.wall.base);
    b.fill(x1 - 4, ground - s.height * 2 / 3, 44, s.height * 2 / 3, s.wall.base);
    b.fill(x0 - 44, ground - s.height * 2 / 3 - 4, 52, 4, s.roof.base);
    b.fill(x1 - 8, ground - s.height * 2 / 3 - 4, 52, 4, s.roof.base);
    b.fill(x0, top, s.width, s.height, s.wall.base);
    switch (s.roofKind) {
        case 0:
            b.triangle(x0 - 8, top, x1 + 7, top, (x0 + x1) / 2, top - s.width / 5, s.roof.base);
            break;
        case 1:
            b.fill(x0 - 4, top - 6, s.width + 8, 6, s.roof.base);
            break;
        case 2:
            b.fill(x0 - 4, top - 6, s.width + 8, 6, s.roof.base);
            b.ellipse((x0 + x1) / 2, top - 6, s.width / 5, s.width / 6, s.roof.base);
            b.fill((x0 + x1) / 2 - 2, top - 6 - s.width / 6 - 8, 4, 8, s.trim.base);
            break;
        case 3:
            b.triangle(x0 - 10, top + 4, x1 + 9, top + 4, (x0 + x1) / 2, top - s.width / 3, s.roof.base);
            break;
        case 4:
            b.triangle(x0 - 14, top + 6, x1 + 13, top + 6, (x0 + x1) / 2, top - s.width / 4, s.roof.base);
            break;
        default:
            for (int x = x0; x < x1; x += 25) b.triangle(x, top, x + 25, top, x + 25, top - 14, s.roof.base);
            break;
    }
    b.shadeEdges(s.wall.light, s.wall.dark);
    // Roof shading in its own ramp.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (b.get(x, y) == s.roof.base && (!b.solid(x - 1, y) || !b.solid(x, y - 1)))
                b.set(x, y, s.roof.light);
    if (s.roofKind == 4)
        for (int y = 0; y < H; y += 3)
            for (int x = 0; x < W; ++x)
                if (b.get(x, y) == s.roof.base && (x + y) % 5 == 0) b.set(x, y, s.roof.dark);
    c.blit(b, 0, 0);
    windows(c, x0 + 10, x1 - 10, top + 8, ground - 16, s.arches, s.trim);
    windows(c, x0 - 34, x0 - 2, ground - s.height * 2 / 3 + 6, ground - 6, false, s.trim);
    windows(c, x1 + 4, x1 + 36, ground - s.height * 2 / 3 + 6, ground - 6, false, s.trim);
    // Doors.
    int dx = (W - 30) / 2;
    c.fill(dx, ground - 22, 30, 22, s.trim.dark);
    c.fill(dx + 2, ground - 20, 12, 20, wood.base);
    c.fill(dx + 16, ground - 20, 12, 20, wood.base);
    c.set(dx + 12, ground - 10, gold.hi);
    c.set(dx + 17, ground - 10, gold.hi);
    if (s.clock) {
        int cx = W / 2, cy = top + 2 - (s.roofKind == 0 ? 10 : 0);
        c.disc(cx, cy, 7, ink);
        c.disc(cx, cy, 6, white);
        c.vline(cx, cy - 4, cy, ink);
        c.hline(cx, cx + 3, cy, ink);
    }
    // Name board above the doors.
    c.fill(W / 2 - 28, ground - 32, 56, 8, s.trim.base);
    c.fill(W / 2 - 27, ground - 31, 54, 6, s.trim.light);
    // Platform canopy on posts.
    if (s.canopy) {
        Canvas k(W, H);
        k.fill(6, ground - 30, W - 12, 4, s.roof.base);
        k.fill(6, ground - 26, W - 12, 1, s.roof.dark);
        for (int x = 20; x < W - 12; x += 48) k.fill(x, ground - 26, 3, 26, grey4);
        k.shadeEdges(s.roof.light, s.roof.dark);
        c.blit(k, 0, 0);
    }
    // Lamps.
    for (int x = 40; x < W; x += 120) {
        c.fill(x, ground - 18, 2, 18, grey5);
        c.fill(x - 2, ground - 21, 6, 4, gold.hi);
    }
    // Platform: paving, a yellow safety line and the edge.
    for (int y = ground; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            Rgba col = (x / 16 + (y - ground) / 5) % 2 ? grey2 : grey1;
            if ((x % 16) == 0 || (y - ground) % 5 == 0) col = grey3;
            c.set(x, y, col);
        }
    c.hline(0, W - 1, H - 4, gold.light);
    c.hline(0, W - 1, H - 2, grey4);
    c.hline(0, W - 1, H - 1, ink);
    c.outline(ink);
    return c;
}

}  // namespace

void drawStations(Art& art) {
    for (auto& s : styles()) {
        char name[16];
        std::snprintf(name, sizeof name, "station_%03d", s.id);
        art.backgrounds.add(name, station(s));
    }
    {  // Station rails: the train stands 23 above the bottom edge; sleepers show, it never scrolls.
        Canvas c(320, 32);
        int rail = 32 - 23;
        c.fill(0, 0, 320, 32, rock.base);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 320; ++x)
                if (hash3(x, y, 5) % 7 == 0) c.set(x, y, (hash3(x, y, 9) & 1) ? rock.light : rock.dark);
        for (int x = 2; x < 320; x += 10)
            c.fill(x, rail + 1, 6, 6, wood.base), c.hline(x, x + 5, rail + 1, wood.light);
        c.fill(0, rail - 2, 320, 3, grey2);
        c.hline(0, 319, rail - 2, grey1);
        c.hline(0, 319, rail, grey4);
        c.hline(0, 319, rail - 3, ink);
        c.fill(0, 0, 320, 2, grey3);  // the platform's face
        c.hline(0, 319, 2, ink);
        art.backgrounds.add("station_tracks", c);
    }
}

}  // namespace art
