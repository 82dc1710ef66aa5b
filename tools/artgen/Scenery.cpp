// Scenery sets: far backgrounds (256 x 256) and midground strips (1024 x 128) that tile
// sideways, the train-view rails, and the foreground flybys. Everything periodic is built
// from integer waves so the tiles meet without a seam and the output never depends on
// floating-point libraries.
#include "Art.h"
#include "Draw.h"

namespace art {
namespace {

using namespace pal;

// A smooth integer wave: period p, value -1024..1024.
int wave(int x, int p, int phase) {
    // One period spans 4096 steps, so x = p lands where x = 0 did. In C++ % keeps the sign, so the
    // added 4096 and the second % bring negative values back into range. With p = 256 and phase 0,
    // x = 64 gives t = 1024 and the peak 1024, and x = 192 gives t = 3072 and -1024.
    int t = ((x * 4096 / p + phase) % 4096 + 4096) % 4096;  // 0..4095
    int q = t % 2048;
    int v = q * (2048 - q) / 1024;  // parabola 0..1024
    return t < 2048 ? v : -v;
}

// 4x4 ordered dither threshold 0..15.
int bayer(int x, int y) {
    // The table holds 0 to 15 once each, so the test bayer(x, y) < f picks f of 16 texels: none at
    // 0, half at 8. The pattern repeats every 4 texels, which divides 256, so it does not break at
    // the edge of a background.
    static const int m[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return m[y & 3][x & 3];
}

// The settings for one scenery. The id names the output, shifts the phase of the waves and selects
// special cases in the functions below, so renumbering changes the picture as well as its name.
// Heights are in texels: farHeight is the far range's middle height above the horizon and farRough
// the swing around it. The flags default to false so that rows of the table may leave them out.
struct Scenery {
    int id;
    Rgba skyTop, skyMid, skyLow;
    Ramp far, nearHill, ground;
    int farHeight, farRough, nearHeight;
    bool snowCaps = false, sea = false, mesas = false, skyline = false, terraces = false;
};

// Values are matched to fields by position, so a new field in the middle of the struct would shift
// the rest. The flags come last, in the order snowCaps, sea, mesas, skyline, terraces: row 13 has
// to spell out four false values to reach terraces. Most far ramps mix their base with a sky
// colour, which makes the range look hazy; in the sea rows, 9 and 11, the same ramp colours the
// water.
std::vector<Scenery> sceneries() {
    // clang-format off
    return {
        {1, sky.base, sky.light, sky.hi, {green.dark, mix(green.base, sky.base, 100), green.base, green.light}, green, lime, 60, 12, 38},
        {2, sky.base, sky.light, sky.hi, {teal.dark, mix(green.dark, sky.base, 90), green.dark, green.base}, green, green, 80, 20, 46},
        {3, sky.dark, sky.base, sky.hi, {rock.dark, mix(rock.base, sky.base, 90), rock.light, snow.light}, green, green, 140, 60, 40, true},
        {4, sky.light, sand.hi, sand.hi, {rust.dark, mix(rust.base, sand.hi, 90), rust.light, sand.light}, sand, sand, 70, 8, 24, false, false, true},
        {5, sky.base, gold.hi, orange.hi, {rust.dark, mix(orange.base, gold.hi, 120), orange.light, gold.light}, sand, gold, 30, 6, 18},
        {6, sky.base, sky.light, green.hi, {teal.dark, mix(teal.base, sky.light, 80), green.base, green.light}, green, lime, 100, 40, 60},
        {7, sky.base, sky.light, sky.hi, {sand.dark, mix(sand.base, sky.light, 110), sand.light, sand.hi}, lime, sand, 36, 6, 20},
        {8, snow.base, snow.light, snow.hi, {snow.dark, mix(snow.base, snow.light, 80), snow.light, white}, snow, snow, 70, 20, 36, true},
        {9, sky.base, sky.light, sky.hi, {sea.dark, sea.base, sea.light, sea.hi}, sand, sand, 0, 0, 20, false, true},
        {10, sky.base, sky.light, parchment.hi, {navy.light, mix(navy.light, sky.light, 120), grey3, grey2}, greys, green, 60, 0, 30, false, false, false, true},
        {11, sky.base, sky.light, sky.hi, {sea.dark, sea.base, sea.light, sea.hi}, sea, sea, 0, 0, 0, false, true},
        {12, orange.base, orange.light, gold.hi, {rust.dark, mix(rust.base, orange.light, 60), rust.light, orange.hi}, rust, rust, 120, 10, 70, false, false, true},
        {13, sky.light, sky.hi, snow.hi, {teal.dark, mix(green.base, sky.hi, 120), green.light, lime.hi}, lime, lime, 110, 30, 60, false, false, false, false, true},
        {14, sky.base, sky.light, orange.hi, {rust.dark, mix(rust.base, sky.light, 60), rust.light, orange.light}, rust, orange, 40, 4, 16},
    };
    // clang-format on
}

// Adds three waves with weights 1, 1/2 and 1/4, so the smooth height stays within 1.75 x farRough
// of farHeight: scenery 1, with 60 and 12, ranges from 39 to 81. The periods divide the picture
// width, so column 256 would equal column 0.
int farHeight(const Scenery& s, int x) {
    int h = s.farHeight + (wave(x, 256, s.id * 300) * s.farRough + wave(x, 128, s.id * 700) * s.farRough / 2 +
                           wave(x, 64, s.id * 1100) * s.farRough / 4) /
                              1024;
    if (s.mesas) {  // flat-topped steps
        // Mesas replace the smooth height by four fixed levels, chosen by the combined wave m.
        // Scenery 4, with 70 and 8, gets 102, 86, 70 or 62, and the jumps between them become
        // cliffs.
        int m = wave(x, 128, s.id * 500) + wave(x, 64, s.id * 900) / 3 + wave(x, 32, s.id * 77) / 8;
        h = s.farHeight + (m > 600 ? s.farRough * 4 : m > 150 ? s.farRough * 2 : m > -300 ? 0 : -s.farRough);
    }
    return std::max(0, h);
}

// Paints from back to front, later layers covering earlier ones: sky, clouds, then the far range
// with an optional skyline, the nearer hills and their tree crowns. The sea branch returns early,
// so for sceneries 9 and 11 the water takes the place of everything after the clouds.
Canvas background(const Scenery& s) {
    Canvas c(256, 256);
    // Sky: three colours dithered into each other from the top to the horizon.
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            // The value t takes 32 steps down to the horizon at row 200: 0 to 15 blend skyTop into
            // skyMid, 16 to 31 blend skyMid into skyLow. At y = 50, t is 8 and half of the texels
            // are skyMid. From t = 32 on both colours are set to skyLow, because f starts again at
            // 0 and would bring skyMid back.
            int t = y * 32 / 200;  // 0..32 over the upper part
            Rgba a = t < 16 ? s.skyTop : s.skyMid, b = t < 16 ? s.skyMid : s.skyLow;
            int f = t % 16;
            if (t >= 32) {
                a = b = s.skyLow;
            }
            c.set(x, y, bayer(x, y) < f ? b : a);
        }
    // A few soft clouds, periodic in x.
    for (int k = 0; k < 5; ++k) {
        int cx = (s.id * 37 + k * 53) % 256, cy = 30 + (k * 29 + s.id * 11) % 70;
        // A cloud that crosses an edge must come in again at the other, so it is drawn three
        // times, 256 apart. In scenery 4 the cloud with k = 2 has its centre at x = 254 and a
        // half-width of 22; the copy at x = -2 supplies the part that continues on the left.
        for (int dx = -256; dx <= 256; dx += 256) {
            c.ellipse(cx + dx, cy, 14 + k % 3 * 4, 4, mix(white, s.skyMid, 60));
            c.ellipse(cx + dx + 6, cy - 3, 8, 4, white);
        }
    }
    int horizon = 200;
    if (s.sea) {
        for (int y = horizon; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                // Water darkens towards the bottom in bands of 6 rows: light for rows 200 to 211,
                // base for 212 to 229, dark below.
                int band = (y - horizon) / 6;
                Rgba base = band < 2 ? s.far.light : band < 5 ? s.far.base : s.far.dark;
                if (((x + y * 7 + (y - horizon) * 3) % 23) == 0) base = s.far.hi;
                c.set(x, y, base);
            }
        if (s.id == 9) {  // a lighthouse on a far point
            c.ellipse(200, horizon + 2, 30, 5, sand.base);
            c.fill(196, horizon - 26, 7, 26, white);
            c.fill(196, horizon - 20, 7, 4, red.base);
            c.fill(196, horizon - 10, 7, 4, red.base);
            c.fill(195, horizon - 30, 9, 4, grey4);
            c.set(199, horizon - 29, gold.hi);
        }
        return c;
    }
    // Far range. Faces turned to the top left catch the light, faces turned right fall in shade.
    auto topAt = [&](int x) { return horizon - farHeight(s, ((x % 256) + 256) % 256); };
    // A smaller y is higher up. topAt wraps its column, so the slope tests at one edge of the
    // picture look at the opposite edge and the shading meets there.
    for (int x = 0; x < 256; ++x) {
        int h = farHeight(s, x), top = topAt(x);
        for (int y = top; y < 256; ++y) {
            // Lit ridge line, then haze thickening into the shade further down.
            Rgba col = y == top                                    ? s.far.hi
                       : bayer(x, y) < std::min(15, (y - top) / 4) ? s.far.base
                                                                   : s.far.light;
            // A texel is on a right-hand face if the range's top lies below y in one of the next
            // three columns, and on a left-hand face if that holds for one of the two columns
            // before it. Where both are true, as on a narrow peak, the right face wins and the
            // texel is shaded.
            bool rightFace = topAt(x + 1) > y || topAt(x + 2) > y || topAt(x + 3) > y;
            bool leftFace = topAt(x - 1) > y || topAt(x - 2) > y;
            if (rightFace)
                col = s.far.base;
            else if (leftFace && y > top)
                col = s.far.hi;
            // Rock layers are counted from the horizon and not from the ridge, so they run level
            // across steps of different height. Above row 136 the sum is negative, but a remainder
            // of 0 still marks multiples of 7.
            if (s.mesas && y > top && (y - horizon + 64) % 7 == 0 && !leftFace)
                col = rightFace ? s.far.dark : s.far.base;
            // Snow covers the top 8 rows in columns higher than farHeight, so low saddles stay
            // bare.
            if (s.snowCaps && y < top + 8 && h > s.farHeight)
                col = y == top ? white : rightFace ? snow.base : snow.light;
            c.set(x, y, col);
        }
    }
    if (s.skyline) {
        // Modular formulas on k vary the position, width and height of the towers. The extra 56 in
        // the height takes them from the horizon at row 200 to the bottom row.
        for (int k = 0; k < 14; ++k) {
            int bx = k * 19 + (k * 7) % 9, bw = 10 + (k * 5) % 9, bh = 30 + (k * 37) % 60;
            c.fill(bx, horizon - bh, bw, bh + 56, s.far.base);
            for (int wy = horizon - bh + 4; wy < horizon - 2; wy += 5)
                for (int wx = bx + 2; wx < bx + bw - 2; wx += 3)
                    if (hash3(wx, wy, s.id) % 3 == 0) c.set(wx, wy, gold.hi);
        }
    }
    // Nearer hills.
    for (int x = 0; x < 256; ++x) {
        // The height swings around half of nearHeight and is held to at least 2, so the hill top
        // is at row 234 or higher up. The crown loop further down repeats this formula; change
        // both together or the trees leave the hill line.
        int h = s.nearHeight / 2 + (wave(x, 256, s.id * 900 + 1000) * s.nearHeight / 2 +
                                    wave(x, 85 + 0, 0) * 0 + wave(x, 128, s.id * 333) * s.nearHeight / 6) /
                                       1024;
        int top = 236 - std::max(2, h);
        for (int y = top; y < 256; ++y) {
            Rgba col = y == top ? s.nearHill.light : s.nearHill.base;
            if (s.id == 1 && y > top) {  // fields in strips of crops
                static const Rgba crops[] = {green.base, lime.light, gold.light, green.light};
                // The field changes every 37 texels across and every 9 rows down. The wave bends
                // the borders by at most 16 texels; at x = 0 the smallest sum is -16, and -16 / 37
                // truncates to 0, so the index cannot become negative.
                int field = ((x + wave(y, 256, 0) / 64) / 37 + (y - top) / 9) % 4;
                col = crops[field];
                if ((x + (y - top) * 2) % 37 == 0) col = green.dark;  // hedges
            }
            // Rows 6, 12, 18 and so on below the hill top are light terrace edges, and the row
            // under each is sky-coloured, like standing water.
            if (s.terraces && (y - top) % 6 == 0 && y > top) col = s.nearHill.light;
            if (s.terraces && (y - top) % 6 == 1 && y > top + 1) col = sky.hi;
            c.set(x, y, col);
        }
    }
    // Tree crowns along the hill tops of the wooded sceneries.
    if (s.id == 2 || s.id == 6 || s.id == 1 || s.id == 13) {
        // Crowns are drawn 8 texels to the right on a canvas 16 wider, so those near an edge stay
        // whole while shadeEdges works on them. The copy takes off the 8 and wraps: a crown at x =
        // 255 sits at 263 here, and its texel at 266 lands in column 2.
        Canvas crowns(256 + 16, 256);
        for (int x = 0; x < 256; x += 3) {
            int h = s.nearHeight / 2 + (wave(x, 256, s.id * 900 + 1000) * s.nearHeight / 2 +
                                        wave(x, 128, s.id * 333) * s.nearHeight / 6) /
                                           1024;
            int top = 236 - std::max(2, h);
            if (s.id == 1 && hash3(x, 1, 1) % 4) continue;
            int r = 2 + hash3(x, s.id, 3) % 2;
            crowns.disc(x + 8, top + 1, r, s.nearHill.base);
        }
        crowns.shadeEdges(s.nearHill.light, s.nearHill.dark);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256 + 16; ++x)
                if (crowns.solid(x, y)) c.set((x - 8 + 256) % 256, y, crowns.get(x, y));
    }
    for (int y = 248; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            c.set(x, y, bayer(x, y) < (y - 248) * 2 ? s.nearHill.dark : s.nearHill.base);
    // x = 256 wraps to 0: the waves above all have periods that divide 256.
    return c;
}

// ---- Midground objects ----

void tree(Canvas& c, int x, int base, int h, const Ramp& leaf, int kind) {
    // Here x is the middle of the foot, base the row it stands on and h the height; for the bush h
    // is also the half-width. The tree is built on an empty canvas as large as c, so shading and
    // outline follow its own silhouette and ignore what c already holds.
    Canvas t(c.w(), c.h());
    switch (kind) {
        case 0:  // round leafy tree
            t.fill(x - 2, base - h / 2, 4, h / 2, wood.base);
            t.disc(x, base - h * 2 / 3, h / 3, leaf.base);
            t.disc(x - h / 6, base - h * 3 / 4, h / 5, leaf.light);
            break;
        case 1:  // pine
            t.fill(x - 1, base - 6, 3, 6, wood.base);
            // Three overlapping triangles. For h = 120 they span 120 to 44, 90 to 24 and 60 to 4
            // rows above the base, with half-widths 40, 37 and 34. The lowest ends 4 rows up while
            // the trunk is 6 high, so the two join and a stub shows below.
            for (int k = 0; k < 3; ++k) {
                int top = base - h + k * h / 4, bot = base - 4 - (2 - k) * h / 6;
                int w = (bot - top) / 2 + 2 + k * 2;
                t.triangle(x, top, x - w, bot, x + w, bot, leaf.base);
            }
            break;
        case 2: {  // palm: fronds and trunk grow with the tree
            // The minimums keep small palms readable: at h = 40 the fronds reach 10 texels and the
            // trunk is 2 wide, at h = 110 it is 22 and 3.
            int f = std::max(10, h / 5), tw = std::max(2, h / 30);
            for (int k = 0; k < tw; ++k)
                t.line(x + k, base, x + 3 + k, base - h, k == 0 ? wood.light : wood.base);
            for (int d = -1; d <= 1; d += 2)
                for (int k = 0; k < 2 + h / 40; ++k) {
                    t.line(x + 3, base - h + k, x + 3 + d * f, base - h + f / 2 + k, leaf.base);
                    t.line(x + 3, base - h - k, x + 3 + d * f * 2 / 3, base - h - f / 3 - k, leaf.light);
                }
            break;
        }
        case 3: {  // cactus
            int tw = std::max(5, h / 9), aw = std::max(3, tw * 2 / 3);
            t.roundRect(x - tw / 2, base - h, tw, h, 2, leaf.base);
            t.roundRect(x - tw / 2 - aw - 2, base - h * 2 / 3, aw, h / 3, 1, leaf.base);
            // The bar is aw + 3 long: the arm's width, the gap of 2 and one texel of the trunk, so
            // arm and trunk join into one shape.
            t.fill(x - tw / 2 - aw - 2, base - h / 3 - aw, aw + 3, aw, leaf.base);
            t.roundRect(x + tw / 2 + 2, base - h * 3 / 4, aw, h / 3, 1, leaf.base);
            t.fill(x + tw / 2 - 1, base - h / 2 - aw, aw + 3, aw, leaf.base);
            break;
        }
        case 4:  // acacia: thin trunk, flat crown
            t.line(x, base, x - 2, base - h + 6, wood.dark);
            t.line(x, base - h / 2, x + 6, base - h + 6, wood.dark);
            t.ellipse(x + 1, base - h + 4, h / 2 + 4, 3, leaf.base);
            t.ellipse(x - 1, base - h + 2, h / 3, 2, leaf.light);
            break;
        case 5:  // bamboo cluster
            for (int k = -2; k <= 2; ++k) {
                t.fill(x + k * 3, base - h + std::abs(k) * 6, 2, h - std::abs(k) * 6, leaf.light);
                for (int y = base - h + std::abs(k) * 6 + 5; y < base; y += 7) t.set(x + k * 3, y, leaf.dark);
                t.line(x + k * 3, base - h + std::abs(k) * 6, x + k * 3 + 4, base - h + std::abs(k) * 6 + 3,
                       leaf.base);
            }
            break;
        default:  // scrub bush
            t.ellipse(x, base - h / 2, h, h / 2, leaf.base);
            t.ellipse(x - 2, base - h / 2 - 1, h / 2, h / 4, leaf.light);
            break;
    }
    t.shadeEdges(leaf.light, leaf.dark);
    t.outline(ink);
    c.blit(t, 0, 0);
}

void house(Canvas& c, int x, int base, int w, int h, const Ramp& wall, const Ramp& roof, int kind) {
    // Here x is the left wall, not the centre as in tree. Shading comes before windows and door so
    // that their flat colours stay. Windows repeat 7 across and 8 down; a 34 x 22 wall gets two
    // rows of four. The door is drawn last, over whatever window it meets.
    Canvas t(c.w(), c.h());
    t.fill(x, base - h, w, h, wall.base);
    if (kind == 0) {  // gable roof
        t.triangle(x - 3, base - h, x + w + 2, base - h, x + w / 2, base - h - w / 2, roof.base);
    } else if (kind == 1) {  // flat roof with a parapet
        t.fill(x - 1, base - h - 2, w + 2, 2, roof.base);
    } else if (kind == 2) {  // round yurt
        t.ellipse(x + w / 2, base - h, w / 2, h / 2, roof.base);
    } else {  // thatched cone
        t.triangle(x - 4, base - h, x + w + 3, base - h, x + w / 2, base - h - w * 2 / 3, gold.base);
    }
    t.shadeEdges(wall.light, wall.dark);
    for (int wy = base - h + 3; wy < base - 5; wy += 8)
        for (int wx = x + 3; wx < x + w - 4; wx += 7) {
            t.fill(wx, wy, 3, 4, glass);
            t.set(wx, wy, sky.hi);
        }
    t.fill(x + w / 2 - 2, base - 7, 4, 7, wood.dark);
    t.outline(ink);
    c.blit(t, 0, 0);
}

// Layers go on from back to front. The first switch draws on c, and the ground band is copied over
// it afterwards, which hides the feet of those objects; the second switch draws in front of the
// band. Scenery 11 returns from the first switch with its bridge railing and takes neither band
// nor front objects.
Canvas strip(const Scenery& s) {
    const int W = 1024, H = 128, ground = H - 6;
    Canvas c(W, H);
    // Each object is drawn on a small canvas around its spot and copied in with wrap-around.
    constexpr int kPart = 160;
    auto wrapDraw = [&](int at, auto fn) {
        // Gives fn an empty canvas with the anchor at column 80, then maps column x to at + x - 80
        // modulo 1024. With at = 1020, column 90 lands in column 6, so an object that crosses the
        // right edge goes on at the left. What fn draws must fit within 80 texels of the anchor,
        // because the part ends there.
        Canvas part(kPart, H);
        fn(part, kPart / 2);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < kPart; ++x)
                if (part.solid(x, y)) c.set(((at + x - kPart / 2) % W + W) % W, y, part.get(x, y));
    };
    int n = 0;
    auto place = [&](int count, auto draw) {
        for (int k = 0; k < count; ++k) {
            // The same hash gives the jitter and is passed on to draw, where many objects take
            // their size from it. Jitter is at most half of the spacing: 7 houses are 146 apart
            // and shift by 0 to 73. n enters the hash and goes up after each call, so adding a
            // call in the middle also moves the objects of later calls.
            uint32_t h = hash3(s.id, k, 77 + n);
            int x = k * W / count + static_cast<int>(h % (W / count / 2 + 1));
            wrapDraw(x, [&](Canvas& p, int local) { draw(p, local, h); });
        }
        ++n;
    };
    // Ground band along the rails.
    Canvas g(W, H);
    for (int x = 0; x < W; ++x) {
        // The wave adds 0 to 3 rows, so the band starts between rows 116 and 119, above the ground
        // row 122 on which the objects stand. Its period of 256 divides 1024, which keeps the two
        // ends level.
        int top = ground - 3 - (wave(x, 256, s.id * 111) + 1024) * 3 / 2048;
        for (int y = top; y < H; ++y) g.set(x, y, y == top ? s.ground.light : s.ground.base);
    }
    g.shadeEdges(s.ground.hi, s.ground.dark);
    auto leafy = [&](const Ramp& r) { return r; };
    switch (s.id) {
        case 1:
            place(7, [&](Canvas& p, int x, uint32_t h) {
                house(p, x, ground, 34, 22, red, wood, 0);
                (void)h;
            });
            place(18,
                  [&](Canvas& p, int x, uint32_t h) { tree(p, x, ground, 30 + h % 16, leafy(green), 0); });
            place(24, [&](Canvas& p, int x, uint32_t) {
                p.ellipse(x, ground - 4, 5, 4, gold.light);
                p.shadeEdges(gold.hi, gold.dark);
                p.outline(ink);
            });
            break;
        case 2:
            place(60, [&](Canvas& p, int x, uint32_t h) { tree(p, x, ground, 44 + h % 40, green, 1); });
            break;
        case 3:
            place(6, [&](Canvas& p, int x, uint32_t) { house(p, x, ground, 30, 18, wood, red, 0); });
            place(30, [&](Canvas& p, int x, uint32_t h) { tree(p, x, ground, 40 + h % 30, green, 1); });
            break;
        case 4:
            place(14, [&](Canvas& p, int x, uint32_t h) { tree(p, x, ground, 22 + h % 18, green, 3); });
            place(12, [&](Canvas& p, int x, uint32_t h) {
                p.ellipse(x, ground - 4, 8 + h % 6, 5, rust.light);
                p.shadeEdges(rust.hi, rust.dark);
                p.outline(ink);
            });
            break;
        case 5:
            place(12, [&](Canvas& p, int x, uint32_t h) { tree(p, x, ground, 34 + h % 14, lime, 4); });
            place(40, [&](Canvas& p, int x, uint32_t h) { tree(p, x, ground, 4 + h % 4, gold, 6); });
            break;
        case 6:
            place(30, [&](Canvas& p, int x, uint32_t h) { tree(p, x, ground, 40 + h % 40, green, 2); });
            place(40, [&](Canvas& p, int x, uint32_t h) { tree(p, x, ground, 10 + h % 8, lime, 6); });
            break;
        case 7:
            place(5, [&](Canvas& p, int x, uint32_t) { house(p, x, ground, 22, 10, snow, parchment, 2); });
            place(50, [&](Canvas& p, int x, uint32_t h) { tree(p, x, ground, 3 + h % 3, lime, 6); });
            break;
        case 8:
            place(36, [&](Canvas& p, int x, uint32_t h) { tree(p, x, ground, 36 + h % 30, snow, 1); });
            place(20, [&](Canvas& p, int x, uint32_t h) { tree(p, x, ground, 5 + h % 4, snow, 6); });
            break;
        case 9:
            place(6, [&](Canvas& p, int x, uint32_t h) {
                house(p, x, ground, 20, 14, snow, h % 2 ? blue : red, 0);
            });
            place(12, [&](Canvas& p, int x, uint32_t h) { tree(p, x, ground, 40 + h % 20, green, 2); });
            place(20, [&](Canvas& p, int x, uint32_t h) { tree(p, x, ground, 5 + h % 3, sand, 6); });
            break;
        case 10:
            place(14, [&](Canvas& p, int x, uint32_t h) {
                static const Ramp* walls[] = {&parchment, &rust, &greys, &sand};
                house(p, x, ground, 26 + h % 20, 20 + h % 40, *walls[h % 4], greys, h % 3 == 0 ? 1 : 0);
            });
            place(5, [&](Canvas& p, int x, uint32_t) {
                p.fill(x, ground - 40, 50, 40, grey3);
                p.fill(x + 38, ground - 70, 7, 30, rust.base);
                // A saw-tooth roof: four triangles, 12 wide with the upright side on the right,
                // cover 48 of the 50 texels.
                for (int k = 0; k < 4; ++k)
                    p.triangle(x + k * 12, ground - 40, x + k * 12 + 12, ground - 40, x + k * 12 + 12,
                               ground - 50, grey2);
                p.shadeEdges(grey1, grey4);
                p.outline(ink);
            });
            break;
        case 11: {
            // A bridge deck railing over open water: the train rides on the bridge.
            Canvas w(W, H);
            for (int x = 0; x < W; ++x)
                for (int y = ground - 2; y < H; ++y) w.set(x, y, (x + y * 3) % 17 == 0 ? sea.hi : sea.light);
            // A bay is 32 wide, which divides 1024, so the last diagonals end where the first post
            // of the next repeat stands.
            for (int x = 0; x < W; x += 32) {
                w.fill(x, ground - 20, 3, 20, grey3);
                w.line(x, ground - 20, x + 32, ground - 4, grey3);
                w.line(x + 32, ground - 20, x, ground - 4, grey3);
            }
            w.fill(0, ground - 21, W, 2, grey2);
            w.outline(ink);
            c.blit(w, 0, 0);
            return c;
        }
        case 12:
            place(10, [&](Canvas& p, int x, uint32_t h) {
                int hh = 40 + h % 50, ww = 20 + h % 20;
                p.fill(x - ww / 2, ground - hh, ww, hh, rust.base);
                p.fill(x - ww / 2 - 3, ground - hh, ww + 6, 4, rust.light);
                for (int y = ground - hh + 8; y < ground; y += 9)
                    p.hline(x - ww / 2, x + ww / 2 - 1, y, rust.dark);
                p.shadeEdges(rust.light, rust.dark);
                p.outline(ink);
            });
            place(16, [&](Canvas& p, int x, uint32_t h) { tree(p, x, ground, 16 + h % 10, green, 3); });
            break;
        case 13:
            place(6, [&](Canvas& p, int x, uint32_t) { house(p, x, ground, 24, 14, wood, gold, 3); });
            place(20, [&](Canvas& p, int x, uint32_t h) { tree(p, x, ground, 40 + h % 30, lime, 5); });
            break;
        default:
            place(12, [&](Canvas& p, int x, uint32_t h) { tree(p, x, ground, 30 + h % 20, green, 0); });
            place(30, [&](Canvas& p, int x, uint32_t h) { tree(p, x, ground, 4 + h % 4, lime, 6); });
            break;
    }
    c.blit(g, 0, 0);
    // Things standing in front of the ground band.
    auto fence = [&](const Ramp& r, int height) {
        Canvas f(W, H);
        // Posts stand 8 apart, which divides 1024, and the rails run the full width, so the fence
        // tiles. With height 9 the posts cover rows 113 to 123 and the rails lie on rows 115 and
        // 119.
        for (int x = 0; x < W; x += 8) f.fill(x, ground - height, 2, height + 2, r.base);
        f.fill(0, ground - height + 2, W, 1, r.light);
        f.fill(0, ground - 3, W, 1, r.light);
        f.shadeEdges(r.light, r.dark);
        Canvas o = f;
        f.outline(ink);
        c.blit(f, 0, 0);
    };
    switch (s.id) {
        case 1:
            fence(wood, 9);
            break;
        case 9:
            fence(snow, 7);
            break;
        case 3:
        case 4:
        case 14:
            place(s.id == 3 ? 10 : 18, [&](Canvas& p, int x, uint32_t h) {
                const Ramp& r = s.id == 3 ? rock : s.id == 4 ? sand : rust;
                p.ellipse(x, ground, 5 + h % 7, 3 + h % 3, r.base);
                p.shadeEdges(r.hi, r.dark);
                p.outline(ink);
            });
            if (s.id == 14)
                place(3, [&](Canvas& p, int x, uint32_t) {  // a windmill water pump
                    p.line(x - 6, ground, x, ground - 40, grey4);
                    p.line(x + 6, ground, x, ground - 40, grey4);
                    p.hline(x - 4, x + 4, ground - 14, grey4);
                    for (int k = 0; k < 8; ++k) {
                        static const int dx[] = {0, 6, 9, 6, 0, -6, -9, -6},
                                         dy[] = {-9, -6, 0, 6, 9, 6, 0, -6};
                        p.line(x, ground - 42, x + dx[k], ground - 42 + dy[k], grey2);
                    }
                    p.fill(x + 1, ground - 43, 10, 3, red.base);
                    p.outline(ink);
                });
            break;
        case 7:
            place(14, [&](Canvas& p, int x, uint32_t h) {  // stone cairns and grass tufts
                if (h % 3 == 0) {
                    for (int k = 0; k < 3; ++k) p.ellipse(x, ground - 2 - k * 3, 4 - k, 2, rock.base);
                    p.shadeEdges(rock.light, rock.dark);
                } else {
                    // Seven blades fan out from one root; those with odd k are two rows taller, 7
                    // against 5.
                    for (int k = -3; k <= 3; ++k)
                        p.line(x, ground, x + k, ground - 5 - std::abs(k) % 2 * 2, lime.base);
                }
                p.outline(ink);
            });
            break;
        case 8:
            place(12, [&](Canvas& p, int x, uint32_t h) {
                p.ellipse(x, ground, 10 + h % 10, 4, snow.light);
                p.shadeEdges(white, snow.base);
                p.outline(snow.dark);
            });
            break;
        case 13: {
            // Flooded paddies along the line with the sky in them.
            Canvas w(W, H);
            // Wet and dry stretches of 40 columns alternate. The strip ends with a dry one,
            // columns 1000 to 1023, and starts with a wet one, so no wet stretch is cut at the
            // seam.
            for (int x = 0; x < W; ++x)
                for (int y = ground - 1; y < ground + 2; ++y)
                    if ((x / 40) % 2 == 0) w.set(x, y, (x + y) % 9 == 0 ? white : sky.light);
            c.blit(w, 0, 0);
            break;
        }
        default:
            break;
    }
    return c;
}

// Rails for the train view: uniform columns (it never scrolls), shown at half height.
Canvas rails(const Scenery& s) {
    Canvas c(16, 24);
    bool water = s.id == 11;
    for (int x = 0; x < 16; ++x) {
        c.set(x, 0, ink);
        c.set(x, 1, grey1);
        c.set(x, 2, grey2);
        c.set(x, 3, grey3);
        c.set(x, 4, ink);
        for (int y = 5; y < 24; ++y) {
            Rgba col = water ? (y < 12 ? grey4 : grey5)
                             : (y < 10   ? wood.dark
                                : y < 16 ? rock.base
                                         : rock.dark);
            c.set(x, y, col);
        }
        // The loop has just painted row 10 in the bed colour, so this lighter line has to come
        // after it.
        c.set(x, 10, water ? grey3 : rock.light);
    }
    return c;
}

// With i = 0 the result is a pole or pylon, with 1 the tall piece chosen by id, and other values
// fall through to the sign or buoy. Poles, posts and plants reach the last row of their canvas,
// for example 4 + 136 = 140, so the element's bottom edge is their ground line.
Canvas flyby(const Scenery& s, int i) {
    if (i == 0) {  // telegraph pole, everywhere but at sea
        Canvas c(24, 140);
        if (s.id == 11) {
            // A bridge pylon rising from the water behind the deck.
            c.fill(6, 10, 12, 130, grey3);
            c.fill(2, 10, 20, 6, grey2);
            for (int y = 24; y < 140; y += 20) c.hline(6, 17, y, grey4);
            c.shadeEdges(grey1, grey4);
            c.outline(ink);
            return c;
        }
        c.fill(10, 4, 4, 136, wood.base);
        c.fill(2, 12, 20, 3, wood.base);
        c.fill(4, 22, 16, 3, wood.base);
        c.shadeEdges(wood.light, wood.dark);
        for (int x : {3, 8, 15, 20}) c.fill(x, 10, 2, 2, glass);
        c.outline(ink);
        return c;
    }
    if (i == 1) {  // the scenery's own large plant
        Canvas c(80, 130);
        int base = 130;
        switch (s.id) {
            case 2:
            case 3:
                tree(c, 40, base, 120, green, 1);
                break;
            case 4:
            case 12:
                tree(c, 40, base, 90, green, 3);
                break;
            case 5:
                tree(c, 36, base, 70, lime, 4);
                break;
            case 6:
            case 9:
                tree(c, 34, base, 110, green, 2);
                break;
            case 8:
                tree(c, 40, base, 110, snow, 1);
                break;
            case 11: {
                // A sailing boat on the water.
                Canvas b(80, 130);
                b.triangle(40, 60, 40, 110, 70, 110, white);
                b.triangle(38, 70, 38, 110, 16, 110, grey1);
                b.fill(39, 58, 2, 56, wood.dark);
                b.fill(14, 112, 56, 8, red.base);
                b.triangle(70, 112, 70, 120, 76, 112, red.base);
                b.shadeEdges(white, grey3);
                b.outline(ink);
                return b;
            }
            case 13:
                tree(c, 40, base, 110, lime, 5);
                break;
            case 10: {
                Canvas l(80, 130);  // street lamp
                l.fill(38, 20, 4, 110, grey4);
                l.fill(38, 20, 20, 3, grey4);
                l.fill(52, 23, 10, 4, grey3);
                l.fill(54, 27, 6, 2, gold.hi);
                l.shadeEdges(grey3, grey5);
                l.outline(ink);
                return l;
            }
            default:
                tree(c, 40, base, 100, green, 0);
                break;
        }
        return c;
    }
    // A sign or marker.
    Canvas c(40, 70);
    static const Ramp* faces[] = {&gold, &green, &blue, &red};
    // The remainder spreads four colours over the sceneries: 4, 8 and 12 get gold, 1 green. For 11
    // it is 3, red, which the buoy relies on, since the shading at the end uses face in both
    // branches.
    const Ramp& face = *faces[s.id % 4];
    if (s.id == 11) {  // a buoy
        c.fill(14, 30, 12, 34, red.base);
        c.fill(14, 42, 12, 6, white);
        c.fill(18, 20, 4, 10, grey4);
        c.disc(20, 18, 3, gold.hi);
        c.fill(8, 62, 24, 8, sea.light);
    } else {
        c.fill(18, 30, 4, 40, grey3);
        c.roundRect(4, 6, 32, 24, 3, face.base);
        c.frame(6, 8, 28, 20, face.light);
        c.fill(10, 14, 20, 3, white);
        c.fill(10, 20, 14, 3, white);
    }
    c.shadeEdges(face.hi, face.dark);
    c.outline(ink);
    return c;
}

}  // namespace

void drawSceneries(Art& art) {
    // Ids are written with two digits, so scenery 1 gives Images/01_background, Images/01_strip,
    // 01_tracks and 01_flyby_0 to 01_flyby_2. Backgrounds and strips are stored as images of their
    // own, rails and flybys as elements of the backgrounds atlas.
    for (auto& s : sceneries()) {
        char id[8];
        std::snprintf(id, sizeof id, "%02d", s.id);
        art.images[std::string("Images/") + id + "_background"] = background(s);
        art.images[std::string("Images/") + id + "_strip"] = strip(s);
        art.backgrounds.add(std::string(id) + "_tracks", rails(s));
        for (int i = 0; i < 3; ++i)
            art.backgrounds.add(std::string(id) + "_flyby_" + std::to_string(i), flyby(s, i));
    }
    // Track lines on the map: a white texture the game tints and stretches.
    Canvas l1(8, 8);
    l1.fill(0, 0, 8, 8, white);
    art.images["Images/line1"] = l1;
    Canvas l2(8, 8);
    l2.fill(0, 1, 8, 6, white);
    // Half-transparent first and last rows give this line softer long edges than line1, which is
    // solid to the edge.
    l2.fill(0, 0, 8, 1, Rgba{255, 255, 255, 128});
    l2.fill(0, 7, 8, 1, Rgba{255, 255, 255, 128});
    art.images["Images/line2"] = l2;
}

}  // namespace art
