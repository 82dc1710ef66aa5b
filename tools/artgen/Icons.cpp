// Icons, pictures, map markers, particles, the main menu icons and the licence pictures.
#include "Art.h"
#include "Draw.h"
#include "Font.h"

namespace art {
namespace {

using namespace pal;

// The star is two overlapping triangles, one pointing up and one down, on a canvas of its own, so
// that shadeEdges and outline work on the star and leave the crate as drawCrate drew it. Its
// half-size k follows the height but is at least 2: at 20 x 18 the centre is (10, 9) and k is 3,
// at 40 x 36 k is 7.
Canvas crateIcon(int w, int h, const Ramp& r, bool star) {
    Canvas c(w, h);
    drawCrate(c, 0, 0, w, h, r);
    if (star) {
        Canvas s(w, h);
        int cx = w / 2, cy = h / 2, k = std::max(2, h / 5);
        s.triangle(cx, cy - k - 1, cx - k, cy + k - 1, cx + k, cy + k - 1, gold.light);
        s.triangle(cx - k, cy - k / 2, cx + k, cy - k / 2, cx, cy + k, gold.light);
        s.shadeEdges(gold.hi, gold.base);
        s.outline(ink);
        c.blit(s, 0, 0);
    }
    return c;
}

// A round status dot for the trains list.
Canvas statusIcon(const Ramp& r, const std::vector<std::string>& glyph) {
    // The discs go from large to small: radius 5 in ink, then radius 4 in the status colour, which
    // leaves an ink rim, then a light spot up and left of the centre. The glyph is 5 x 5 and
    // starts at (2, 2), inside the rim.
    Canvas c(12, 12);
    c.disc(5, 5, 5, ink);
    c.disc(5, 5, 4, r.base);
    c.disc(4, 4, 2, r.light);
    c.grid(2, 2, glyph, {{'#', white}});
    return c;
}

// Main menu icon: a framed tile with its picture.
Canvas menuTile(const Ramp& r) {
    // The ink shape is one texel larger on each side than the coloured one, which leaves the rim.
    // Darker strips on rows 31 to 36 and columns 27 to 30 make the tile look thick, so the flat
    // face left for a picture is about columns 1 to 26 and rows 1 to 30. That is why the pictures
    // centre near x = 14 and not 16.
    Canvas c(32, 38);
    c.roundRect(0, 0, 32, 38, 4, ink);
    c.roundRect(1, 1, 30, 36, 3, r.base);
    c.paintRect(1, 31, 30, 6, r.dark);
    c.paintRect(27, 1, 4, 36, mix(r.base, r.dark, 160));
    c.paintRect(2, 1, 26, 1, r.hi);
    c.paintRect(1, 2, 1, 28, r.light);
    return c;
}

// Outlines pic in place and then copies it to the same coordinates, so both canvases must share
// the 32 x 38 layout. Pictures that use shadeEdges call it before this, while their edges still
// have the picture's own colours and not ink.
void finishPicture(Canvas& tile, Canvas& pic) {
    pic.outline(ink);
    tile.blit(pic, 0, 0);
}

// The six regions as small blobs of land on a sea tile; locked ones are greyed with a padlock.
Canvas licence(int region, bool locked) {
    // The region must be 0 to 5, because it indexes maps and names directly; it also picks the
    // ground colour.
    Canvas c(90, 50);
    c.roundRect(0, 0, 90, 50, 3, ink);
    c.roundRect(1, 1, 88, 48, 2, sea.base);
    for (int y = 2; y < 48; y += 6)
        for (int x = 4 + (y / 6 % 2) * 3; x < 86; x += 8) c.paint(x, y, sea.light);
    Canvas land(90, 50);
    // Each region as a coarse map, one cell = 3 x 3 texels.
    static const std::vector<std::vector<std::string>> maps = {
        {"..####.....######..", ".##########.#####..", "###########.####...", ".##########.###....",
         "..#########........", "...########........", "....######.........", ".....####..........",
         "......###..........", ".......##.........."},
        {"........#.##.......", ".......######......", "..##..########.....", ".###.##########....",
         "..#..##########....", "....###########....", "...##.##.####......", "...##..#..##.#.....",
         "........#....#.....", "..................."},
        {".....##############", "...################", "..#################", "...###############.",
         "...##############..", "....#########.##...", "....##.######..##..", ".....#..###.#...#..",
         ".........#...##....", "..............##..."},
        {".....#####.........", "....########.......", "....#########......", ".....########......",
         "......######.......", "......#####........", "......####.........", "......###..........",
         ".......##..........", ".......#..........."},
        {"...#####...........", "..########.........", ".##########........", ".###########.......",
         "...#########.......", ".....######........", ".....#####.........", ".....####.......#..",
         "......###......##..", "......##..........."},
        {"..................#", ".......##........#.", ".....######.......", "....########......",
         "....#########.....", "....#########.....", ".....####.###.....", "..............#...",
         ".............##...", "..................."},
    };
    const Ramp& ground = region == 4 ? sand : region == 5 ? orange : green;
    auto& m = maps[region];
    // Cell (i, j) starts at texel (16 + 3i, 6 + 3j). With 19 columns and 10 rows the land spans x
    // 16 to 72 and y 6 to 35, which keeps it clear of the name band that starts at row 40.
    for (size_t j = 0; j < m.size(); ++j)
        for (size_t i = 0; i < m[j].size(); ++i)
            if (m[j][i] == '#')
                land.fill(16 + static_cast<int>(i) * 3, 6 + static_cast<int>(j) * 3, 3, 3, ground.base);
    land.shadeEdges(ground.light, ground.dark);
    land.outline(sea.dark);
    c.blit(land, 0, 0);
    static const char* names[] = {"N. AMERICA", "EUROPE", "ASIA", "S. AMERICA", "AFRICA", "OCEANIA"};
    Canvas band(90, 50);
    band.fill(1, 40, 88, 9, Rgba{18, 22, 44, 200});
    c.blit(band, 0, 0);
    caption(c, 45, 44, names[region], white);
    if (locked) {
        // Greying runs after the caption and before the padlock, so the name fades with the map
        // while the lock keeps its gold. The weights 3, 5 and 2 add up to 10, so v stays in 0 to
        // 255 and gv in 20 to 147; adding 8 for the blue still fits a byte. A sea.base texel (34,
        // 96, 160) gives v = 90 and gv = 65, stored as (65, 65, 73).
        for (int y = 1; y < 49; ++y)
            for (int x = 1; x < 89; ++x) {
                Rgba p = c.get(x, y);
                int v = (p.r * 3 + p.g * 5 + p.b * 2) / 10;
                uint8_t gv = static_cast<uint8_t>(v / 2 + 20);
                c.set(x, y, {gv, gv, static_cast<uint8_t>(gv + 8), 255});
            }
        Canvas lock(90, 50);
        lock.fill(38, 16, 14, 12, gold.base);
        // Two frames, the second one texel inside the first, make a shackle two texels thick.
        lock.frame(40, 8, 10, 10, grey2);
        lock.frame(41, 9, 8, 8, grey2);
        lock.fill(44, 20, 2, 4, ink);
        lock.shadeEdges(gold.hi, gold.dark);
        lock.outline(ink);
        c.blit(lock, 0, 0);
    }
    return c;
}

}  // namespace

// The blocks share no state apart from the atlas, which receives each finished canvas under its
// name, so local names such as c, t and p can repeat. The menu blocks follow one order: make the
// tile, draw the picture on a second canvas, shade it where wanted, let finishPicture outline and
// copy it, then add the tile.
void drawIcons(Art& art) {
    Atlas& g = art.game;
    {  // The HUD centres the coin 2 left of its number, so the face sits left of two clear columns.
        Canvas c(10, 8);
        drawCoin(c, 0, 0, 8);
        g.add("coin", c);
    }
    {
        Canvas b(14, 9);
        drawBux(b, 0, 0, 14, 9);
        g.add("bux", b);
        Canvas s(11, 8);
        drawBux(s, 0, 0, 11, 8);
        g.add("bux_single", s);
    }
    g.add("crate", crateIcon(11, 10, wood, false));
    g.add("crate_small", crateIcon(20, 18, wood, false));
    g.add("specialcrate_small", crateIcon(20, 18, purple, true));
    g.add("cratefly", crateIcon(28, 26, wood, false));
    g.add("jobcar_crate", crateIcon(40, 36, wood, false));
    g.add("event_crate", crateIcon(40, 36, purple, true));
    {  // Fuel can with a full gauge.
        Canvas c(32, 36);
        c.roundRect(4, 6, 24, 28, 3, red.base);
        c.fill(18, 1, 8, 6, grey3);
        c.fill(20, 2, 4, 4, grey4);
        c.fill(8, 3, 8, 4, red.dark);
        c.shadeEdges(red.light, red.dark);
        // The gauge is added after shadeEdges so that its flat colours are not given red edges.
        // The ink box is 14 x 16 and the lime level inside it 12 x 14, so the level fills the box
        // up to a one-texel border. The white drop widens from 2 to 4 to 6 and narrows to 4 at the
        // bottom.
        c.fill(9, 12, 14, 16, ink);
        c.fill(10, 13, 12, 14, lime.light);
        c.fill(10, 13, 12, 2, lime.hi);
        c.fill(15, 15, 2, 2, white);
        c.fill(14, 17, 4, 4, white);
        c.fill(13, 19, 6, 3, white);
        c.fill(14, 22, 4, 1, white);
        c.outline(ink);
        g.add("fullfuel", c);
    }
    {  // Light bulb for tips.
        Canvas c(24, 32);
        c.disc(11, 11, 9, gold.light);
        c.fill(7, 18, 9, 5, gold.light);
        c.shadeEdges(gold.hi, gold.base);
        // The screw base comes after shadeEdges, so the gold edge colours go to the glass alone.
        // In the two lines that follow, hline takes the first x, the last x and then y, unlike
        // fill, which takes a width and a height.
        c.fill(7, 23, 9, 6, grey2);
        c.hline(7, 15, 25, grey3);
        c.hline(8, 14, 29, grey4);
        c.set(8, 7, white);
        c.set(7, 8, white);
        c.set(7, 9, white);
        c.outline(ink);
        g.add("tips", c);
    }
    {
        Canvas c(30, 32);
        c.roundRect(6, 2, 18, 14, 3, gold.base);
        c.fill(7, 1, 16, 3, gold.base);
        c.ellipse(15, 10, 9, 8, gold.base);
        c.fill(13, 18, 4, 6, gold.base);
        c.fill(9, 24, 12, 3, gold.base);
        c.fill(7, 27, 16, 4, wood.base);
        c.frame(2, 4, 5, 8, gold.base);
        c.frame(23, 4, 5, 8, gold.base);
        // One shading pass covers cup, stem, foot, handles and wooden plinth together, so they get
        // gold edges as a single shape. The streak on the cup comes later and stays plain.
        c.shadeEdges(gold.hi, gold.dark);
        c.fill(11, 6, 2, 6, gold.hi);
        c.outline(ink);
        g.add("trophy", c);
    }
    {  // Stored-car marker: a little car with a clock face.
        Canvas c(14, 12);
        c.fill(1, 3, 10, 5, grey2);
        c.disc(3, 9, 1, grey4);
        c.disc(9, 9, 1, grey4);
        c.disc(10, 4, 3, white);
        c.vline(10, 2, 4, ink);
        c.hline(10, 11, 4, ink);
        c.outline(ink);
        g.add("layover", c);
    }
    g.add("list_broken", statusIcon(red, {"#...#", ".#.#.", "..#..", ".#.#.", "#...#"}));
    g.add("list_fueling", statusIcon(orange, {"..#..", ".###.", ".###.", "#####", ".###."}));
    g.add("list_fueled", statusIcon(green, {"....#", "...#.", "#.#..", ".#...", "....."}));
    g.add("list_enroute", statusIcon(blue, {"..#..", "...#.", "#####", "...#.", "..#.."}));
    {  // Tutorial pointer: points to +x, the tip at the right end.
        Canvas c(24, 15);
        // Shaft rows 5 to 9 and the tip at row 7 share one centre line, which is also the middle
        // of the 15-row canvas.
        c.fill(1, 5, 13, 5, gold.light);
        c.triangle(13, 1, 13, 13, 23, 7, gold.light);
        c.shadeEdges(gold.hi, orange.base);
        c.outline(ink);
        g.add("arrow", c);
    }

    // Main menu icons.
    {
        Canvas t = menuTile(greys);
        Canvas p(32, 38);
        p.disc(14, 15, 8, grey1);
        // Eight small discs make the teeth, at distance 10 on the axes and (7, 7), about 9.9, on
        // the diagonals, so integer tables give an even ring without trigonometry.
        for (int a = 0; a < 8; ++a) {
            static const int dx[] = {0, 7, 10, 7, 0, -7, -10, -7}, dy[] = {-10, -7, 0, 7, 10, 7, 0, -7};
            p.disc(14 + dx[a], 15 + dy[a], 2, grey1);
        }
        // The hub is cleared before shadeEdges and outline run, so they see the gear with its hole
        // already cut.
        p.disc(14, 15, 3, kClear);
        p.shadeEdges(white, grey3);
        finishPicture(t, p);
        g.add("menu_options", t);
    }
    {
        Canvas t = menuTile(green);
        Canvas p(32, 38);
        // A station sign with a plus: found a new railroad.
        p.fill(5, 9, 18, 12, parchment.base);
        p.vline(13, 21, 28, wood.base);
        p.vline(14, 21, 28, wood.base);
        p.fill(12, 11, 4, 8, green.dark);
        p.fill(10, 13, 8, 4, green.dark);
        p.shadeEdges(parchment.hi, parchment.dark);
        finishPicture(t, p);
        g.add("menu_newrr", t);
    }
    {
        Canvas t = menuTile(teal);
        Canvas p(32, 38);
        p.fill(4, 7, 20, 16, parchment.hi);
        p.hline(7, 20, 11, parchment.dark);
        p.hline(7, 16, 14, parchment.dark);
        p.disc(18, 19, 3, red.base);
        p.fill(16, 22, 2, 5, red.dark);
        p.fill(19, 22, 2, 5, red.dark);
        p.shadeEdges(white, parchment.dark);
        finishPicture(t, p);
        g.add("menu_licenses", t);
    }
    {
        Canvas t = menuTile(blue);
        Canvas p(32, 38);
        // The bars share a foot: 18 + 8, 12 + 14 and 7 + 19 all make 26, so row 25 is the last one
        // in each.
        p.fill(5, 18, 4, 8, lime.light);
        p.fill(11, 12, 4, 14, gold.light);
        p.fill(17, 7, 4, 19, red.light);
        p.shadeEdges(white, grey3);
        finishPicture(t, p);
        g.add("menu_stats", t);
    }
    {
        Canvas t = menuTile(red);
        Canvas p(32, 38);
        p.fill(4, 8, 20, 18, white);
        p.fill(4, 8, 20, 5, red.light);
        p.vline(8, 6, 9, grey4);
        p.vline(19, 6, 9, grey4);
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 4; ++i) p.fill(6 + i * 5, 15 + j * 4, 3, 2, grey2);
        // Repaints one day of the grid: (16, 19) is the cell with i = 2 and j = 1, so this line
        // has to follow if the spacing in the loop changes.
        p.fill(16, 19, 3, 2, red.base);
        finishPicture(t, p);
        g.add("menu_events", t);
    }
    {
        Canvas t = menuTile(wood);
        Canvas p(32, 38);
        // A suitcase.
        p.fill(4, 11, 20, 14, orange.base);
        p.frame(10, 7, 8, 5, ink);
        p.vline(9, 11, 24, orange.dark);
        p.vline(18, 11, 24, orange.dark);
        p.shadeEdges(orange.light, orange.dark);
        finishPicture(t, p);
        g.add("menu_lost", t);
    }
    {
        Canvas t = menuTile(orange);
        Canvas p(32, 38);
        p.line(6, 25, 16, 13, grey1);
        p.line(7, 25, 17, 13, grey1);
        p.line(6, 24, 16, 12, grey1);
        p.fill(13, 6, 11, 6, grey2);
        p.fill(18, 12, 3, 2, wood.base);
        p.shadeEdges(white, grey3);
        finishPicture(t, p);
        g.add("menu_craft", t);
    }
    {
        Canvas t = menuTile(gold);
        Canvas p(32, 38);
        p.triangle(14, 4, 3, 12, 25, 12, parchment.hi);
        p.fill(5, 13, 18, 2, parchment.hi);
        for (int i = 0; i < 4; ++i) p.fill(6 + i * 5, 15, 2, 8, parchment.hi);
        p.fill(3, 23, 22, 3, parchment.hi);
        p.shadeEdges(white, parchment.dark);
        finishPicture(t, p);
        // The coin goes straight on the tile after finishPicture, so it lies over the finished
        // building, and the picture's shading and outline do not touch it.
        drawCoin(t, 10, 6, 7);
        g.add("menu_bank", t);
    }
    {
        Canvas t = menuTile(purple);
        Canvas p(32, 38);
        p.disc(14, 13, 7, gold.base);
        p.disc(14, 13, 4, gold.light);
        p.triangle(8, 19, 12, 19, 7, 28, red.base);
        p.triangle(16, 19, 20, 19, 21, 28, red.base);
        p.shadeEdges(gold.hi, gold.dark);
        finishPicture(t, p);
        g.add("menu_awards", t);
    }
    {
        Canvas t = menuTile(pink);
        Canvas p(32, 38);
        // Two friends side by side.
        p.disc(9, 10, 3, Rgba{239, 178, 150, 255});
        p.fill(5, 15, 9, 10, blue.light);
        p.disc(19, 11, 3, Rgba{239, 178, 150, 255});
        p.fill(15, 16, 9, 9, green.light);
        p.shadeEdges(white, grey3);
        finishPicture(t, p);
        g.add("menu_guide", t);
    }
    {
        Canvas t = menuTile(navy);
        Canvas p(32, 38);
        p.roundRect(3, 10, 22, 12, 4, grey1);
        p.fill(6, 14, 6, 2, grey4);
        p.fill(8, 12, 2, 6, grey4);
        p.disc(18, 14, 1, red.base);
        p.disc(21, 17, 1, blue.base);
        p.shadeEdges(white, grey3);
        finishPicture(t, p);
        g.add("menu_moregames2", t);
    }

    // The order must match maps and names in licence, since r selects from all three. A region
    // yields two elements, for example license_Europe and license_Europe_locked, so the loop adds
    // twelve.
    static const char* regions[] = {"NorthAmerica", "Europe", "Asia", "SouthAmerica", "Africa", "Oceania"};
    for (int r = 0; r < 6; ++r) {
        g.add(std::string("license_") + regions[r], licence(r, false));
        g.add(std::string("license_") + regions[r] + "_locked", licence(r, true));
    }

    // Map markers.
    {
        Canvas c(8, 8);
        c.disc(3, 3, 3, ink);
        c.disc(3, 3, 2, white);
        c.set(2, 2, white);
        c.fill(3, 3, 2, 2, grey2);
        c.set(2, 5, grey2);
        c.set(5, 2, grey2);
        g.add("citydot", c);
        Canvas m(8, 8);
        m.disc(3, 3, 3, ink);
        m.disc(3, 3, 2, gold.light);
        // The stem on rows 1 to 3 and the dot on row 5 make an exclamation mark.
        m.vline(3, 1, 3, ink);
        m.set(3, 5, ink);
        g.add("missiondot", m);
    }
    {  // Train marker, white so it takes the train colour, pointing to +x.
        Canvas c(12, 8);
        c.fill(1, 2, 7, 4, white);
        c.triangle(7, 1, 7, 6, 10, 3, white);
        c.fill(2, 1, 2, 1, white);
        c.fill(1, 6, 2, 1, grey2);
        c.fill(5, 6, 2, 1, grey2);
        c.outline(ink);
        g.add("map_train", c);
    }

    // Particles.
    {
        Canvas c(8, 8);
        c.fill(0, 0, 8, 8, white);
        g.add("confetti", c);
        Canvas s(8, 4);
        s.fill(0, 1, 8, 2, wood.light);
        s.fill(1, 0, 5, 1, wood.hi);
        s.fill(2, 3, 5, 1, wood.base);
        g.add("splinter", s);
        Canvas p(8, 8);
        p.disc(3, 3, 3, grey1);
        p.disc(3, 3, 2, white);
        g.add("smoke_particle", p);
        // Engine smoke starts at 0.15 scale and grows to 1.5, so the puffs are drawn large and soft.
        Canvas st(32, 32);
        // The first three discs shrink, get lighter and move up and left, which gives the puff a
        // lit side without shadeEdges; the fourth adds a bulge on the right. No outline is drawn,
        // so there is no ink rim.
        st.disc(15, 17, 13, grey1);
        st.disc(13, 14, 11, smokeWhite);
        st.disc(11, 12, 7, white);
        st.disc(21, 12, 6, smokeWhite);
        g.add("smoke_steam", st);
        Canvas d(24, 24);
        d.disc(11, 12, 10, grey3);
        d.disc(10, 10, 8, grey2);
        d.disc(8, 8, 4, grey1);
        g.add("smoke_diesel", d);
    }
}

}  // namespace art
