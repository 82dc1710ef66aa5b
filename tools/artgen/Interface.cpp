// Frames, bars and buttons of the interface kit and the HUD.
#include "Art.h"
#include "Draw.h"
#include "Font.h"

namespace art {
namespace {

using namespace pal;

// A light bar that takes the brown HUD text: parchment with a wooden rim at the top.
Canvas lightBar(int w, int h, int cap, bool rimTop) {
    Canvas c(w, h);
    c.fill(0, 0, w, h, parchment.base);
    // rimTop mirrors the four edge rows. With h = 14 the ink, wood and highlight rows are 0, 1 and
    // 2 with the dark row at 13; otherwise they are 13, 12 and 11 with the dark row at 0.
    c.fill(0, rimTop ? 0 : h - 1, w, 1, ink);
    c.fill(0, rimTop ? 1 : h - 2, w, 1, wood.light);
    c.fill(0, rimTop ? 2 : h - 3, w, 1, parchment.hi);
    c.fill(0, rimTop ? h - 1 : 0, w, 1, parchment.dark);
    // The caps go over the edge rows, so they run the full height; only the outermost column on
    // each side is ink.
    for (int x = 0; x < cap; ++x) c.vline(x, 0, h - 1, x == 0 ? ink : parchment.dark);
    for (int x = w - cap; x < w; ++x) c.vline(x, 0, h - 1, x == w - 1 ? ink : parchment.dark);
    return c;
}

// A dark wooden panel for the bottom bars of the station and train screens.
Canvas darkBar(int w, int h, int cap) {
    Canvas c(w, h);
    c.fill(0, 0, w, h, wood.dark);
    c.fill(0, 0, w, 1, ink);
    c.fill(0, 1, w, 1, wood.light);
    c.fill(0, 2, w, 1, wood.base);
    // Seams between the planks, one every 6 rows from row 7: 7, 13, 19 and 25 for h = 28. They
    // come before the last ink row and the caps, which paint over them.
    for (int y = 7; y < h; y += 6) c.fill(0, y, w, 1, mix(wood.dark, ink, 110));
    c.fill(0, h - 1, w, 1, ink);
    for (int x = 0; x < cap; ++x) c.vline(x, 0, h - 1, x == 0 ? ink : wood.base);
    for (int x = w - cap; x < w; ++x) c.vline(x, 0, h - 1, x == w - 1 ? ink : mix(wood.dark, ink, 100));
    return c;
}

// Row backgrounds: dark plates with a light edge so white text and icons read on them.
Canvas row(int w, int h, const Ramp& r) {
    Canvas c(w, h);
    c.fill(0, 0, w, h, r.base);
    c.fill(0, 0, w, 1, r.light);
    c.fill(0, h - 2, w, 1, r.dark);
    c.fill(0, h - 1, w, 1, ink);
    return c;
}

// The arrow is built on a canvas of the button's size, so shadeEdges and outline act on the arrow
// alone and the blit at (0, 0) keeps the button's coordinates; many buttons in drawInterface are
// made this way. The two triangles mirror each other about column 11: 8 and 14, 15 and 7.
Canvas arrowButton(bool right) {
    Canvas c = button(24, 22, blue);
    Canvas a(24, 22);
    // A chunky triangle pointing the way, gold with its own outline.
    if (right)
        a.triangle(8, 5, 8, 15, 15, 10, gold.base);
    else
        a.triangle(14, 5, 14, 15, 7, 10, gold.base);
    a.shadeEdges(gold.hi, gold.dark);
    a.outline(ink);
    c.blit(a, 0, 0);
    return c;
}

}  // namespace

// Adds the frames, bars and buttons to the game atlas under fixed names, block by block; g refers
// to art.game, so nothing is returned. The order inside a block matters, since later calls paint
// over earlier ones.
void drawInterface(Art& art) {
    Atlas& g = art.game;

    Canvas wp(4, 4);
    wp.fill(0, 0, 4, 4, white);
    g.add("white_pixel", wp);

    // Dialog box: 5 texel left cap, 6 texel right cap with its shade, drawn at the height used.
    {
        Canvas c(24, 117);
        // Later fills overwrite parts of earlier ones: row 1 of the two parchment rows becomes the
        // highlight and row 115 of the three wood rows the shade. Rows 4 to 112 are left for the
        // body.
        c.fill(0, 0, 24, 117, navy.base);
        c.fill(0, 0, 24, 1, ink);
        c.fill(0, 116, 24, 1, ink);
        c.fill(0, 1, 24, 2, parchment.base);
        c.fill(0, 1, 24, 1, parchment.hi);
        c.fill(0, 113, 24, 3, wood.base);
        c.fill(0, 115, 24, 1, wood.dark);
        c.fill(0, 3, 24, 1, navy.dark);
        // The side columns skip the frame rows at the top and bottom. Columns 0 to 4 make the left
        // cap and 18 to 23 the right one, which leaves 5 to 17 as the plain middle.
        for (int y = 4; y < 113; ++y) {
            c.set(0, y, ink);
            c.set(1, y, parchment.hi);
            c.set(2, y, parchment.base);
            c.set(3, y, parchment.dark);
            c.set(4, y, navy.dark);
            c.set(23, y, ink);
            c.set(22, y, wood.dark);
            c.set(21, y, wood.base);
            c.set(20, y, parchment.dark);
            c.set(19, y, navy.dark);
            c.set(18, y, navy.dark);
        }
        // Rounded corners.
        for (auto [x, y] : {std::pair{0, 0}, {23, 0}, {0, 116}, {23, 116}}) c.set(x, y, kClear);
        // With the corner texels cleared, the border would have a gap there; ink on the texel
        // diagonally inside each corner closes it.
        c.set(1, 1, ink);
        c.set(22, 1, ink);
        c.set(1, 115, ink);
        c.set(22, 115, ink);
        g.add("KW_dialog_sliced", c);
    }

    g.add("menu_bar", lightBar(16, 14, 2, true));
    g.add("title_bar", lightBar(16, 14, 1, false));
    g.add("station_focus_bottom_bg", darkBar(16, 28, 3));

    {  // City name plate with rounded ends on 12 texel caps.
        Canvas c(32, 13);
        c.roundRect(0, 0, 32, 13, 4, ink);
        c.roundRect(1, 1, 30, 11, 3, parchment.base);
        c.paintRect(1, 1, 30, 2, parchment.hi);
        c.paintRect(1, 10, 30, 2, parchment.dark);
        c.disc(5, 6, 1, wood.base);
        c.disc(26, 6, 1, wood.base);
        c.set(4, 5, wood.light);
        c.set(25, 5, wood.light);
        g.add("station_focus_cityname_bg", c);
    }
    {  // The switcher bar hangs from the top edge; the arrows sit on the 35 texel caps.
        Canvas c(80, 24);
        c.fill(0, 0, 80, 24, navy.base);
        // Both shapes start at row -4, so four of the six rows of the top corners' curve fall off
        // the canvas and the bar seems to come from above the edge. 28 - 4 = 24 puts the lower
        // edge on the last row, 23. This needs the canvas to clip negative rows.
        c.roundRect(0, -4, 80, 28, 6, ink);
        c.roundRect(1, -4, 78, 27, 5, navy.base);
        c.paintRect(1, 0, 78, 2, navy.light);
        c.paintRect(1, 20, 78, 3, navy.dark);
        // Fuel bar groove.
        c.paintRect(3, 15, 74, 6, navy.dark);
        c.paintRect(3, 15, 74, 1, ink);
        g.add("train_focus_top_bg", c);
    }
    {
        Canvas c(8, 4);
        c.fill(0, 0, 8, 4, ink);
        c.fill(1, 1, 6, 1, orange.hi);
        c.fill(1, 2, 6, 1, orange.base);
        g.add("fuelbar", c);
    }
    {
        Canvas c(4, 3);
        c.fill(0, 0, 4, 1, lime.hi);
        c.fill(0, 1, 4, 2, lime.light);
        g.add("level_slice", c);
    }
    {
        Canvas c(6, 6);
        c.fill(0, 0, 6, 6, ink);
        c.fill(1, 1, 4, 1, green.hi);
        c.fill(1, 2, 4, 2, green.light);
        c.fill(1, 4, 4, 1, green.base);
        g.add("progbar_slice", c);
        Canvas b(8, 8);
        b.roundRect(0, 0, 8, 8, 1, ink);
        b.fill(1, 1, 6, 6, navy.dark);
        b.fill(2, 6, 4, 1, navy.light);
        // The side fills cover two columns each, so the open channel is columns 2 to 5; they have
        // to follow the navy fill, which reaches from 1 to 6.
        b.fill(0, 1, 2, 6, ink);
        b.fill(6, 1, 2, 6, ink);
        b.set(1, 6, navy.light);
        g.add("progbar_bg", b);
    }
    {
        Canvas c(16, 35);
        c.roundRect(0, 0, 16, 35, 2, ink);
        c.roundRect(1, 1, 14, 33, 1, Rgba{32, 40, 72, 230});
        c.paintRect(1, 1, 14, 1, navy.light);
        // Light on the left and dark on the right make the plate look raised.
        for (int y = 2; y < 34; ++y) {
            c.paint(1, y, navy.light);
            c.paint(14, y, navy.dark);
        }
        g.add("car_focus_stats_bg", c);
    }
    {  // A pill wide enough to hold its own 10 texel caps.
        Canvas c(20, 10);
        c.roundRect(0, 0, 20, 10, 3, ink);
        c.roundRect(1, 1, 18, 8, 2, red.base);
        c.paintRect(2, 1, 15, 1, red.hi);
        c.paintRect(1, 7, 18, 1, red.dark);
        g.add("badge", c);
    }
    {
        Canvas c = row(120, 28, navy);
        c.fill(0, 0, 2, 28, ink);
        g.add("job_list_item", c);
        Canvas l = row(120, 28, green);
        l.fill(0, 0, 2, 28, ink);
        // Loaded rows carry a check mark at the left.
        Canvas m(120, 28);
        // The check mark is one pair of strokes, (6, 14) to (8, 16) to (12, 11), drawn twice: the
        // gold.base copy lies one row lower, which makes the mark two texels thick with a second
        // tone underneath.
        m.line(6, 14, 8, 16, gold.hi);
        m.line(8, 16, 12, 11, gold.hi);
        m.line(6, 15, 8, 17, gold.base);
        m.line(8, 17, 12, 12, gold.base);
        l.blit(m, 0, 0);
        g.add("job_list_item2", l);
        Canvas e = row(120, 28, red);
        e.fill(0, 0, 2, 28, ink);
        g.add("job_list_item3", e);
    }
    {
        Canvas c = row(320, 26, navy);
        // Row 24 is the dark line that row puts at h - 2; every fourth texel goes back to the base
        // colour, which breaks the line up.
        for (int x = 0; x < 320; x += 4) c.set(x, 24, navy.base);
        g.add("passenger_list_item", c);
    }
    {
        Canvas c(4, 32);
        c.fill(0, 0, 4, 32, wood.base);
        c.vline(0, 0, 31, ink);
        c.vline(1, 0, 31, wood.light);
        c.vline(3, 0, 31, ink);
        g.add("mapbar", c);
    }
    {  // Info bubble above a car, with a tail pointing down at it.
        Canvas c(96, 40);
        c.roundRect(0, 0, 96, 35, 3, ink);
        c.roundRect(1, 1, 94, 33, 2, Rgba{32, 40, 72, 235});
        c.paintRect(2, 1, 92, 1, navy.hi);
        c.triangle(42, 34, 54, 34, 48, 39, ink);
        // The inner tail starts on row 34, the bubble's bottom ink row, so it opens that row
        // between the bubble and the tail. It must be drawn after the ink triangle, which remains
        // as a rim around it.
        c.triangle(44, 34, 52, 34, 48, 37, Rgba{32, 40, 72, 235});
        g.add("jobinfo", c);
    }
    {  // Chart frame: the plot sits 10 above the bottom, 0..200 by 0..50.
        Canvas c(210, 64);
        c.roundRect(0, 0, 210, 64, 2, ink);
        c.roundRect(1, 1, 208, 62, 1, parchment.hi);
        // Grid lines for 0 to 50 in steps of 10: y = 4 gives row 53, 10 above the last row 63, and
        // y = 54 gives row 3. The step of 2 in x makes them dotted.
        for (int y = 4; y <= 54; y += 10)
            for (int x = 4; x < 206; x += 2) c.set(x, 63 - 10 - (y - 4), parchment.dark);
        // The axes come after the grid and cover its dots on row 53 and column 4, where the plot
        // has its origin.
        c.hline(4, 205, 53, wood.base);
        c.vline(4, 3, 53, wood.base);
        g.add("chart", c);
    }

    // Buttons.
    g.add("KW_dialog_button", button(92, 16, green));
    {
        Canvas c = button(32, 18, red);
        Canvas x(32, 18);
        // Three copies of each diagonal, shifted by -1, 0 and 1, make strokes three texels wide
        // that cross at (14, 8).
        for (int d = -1; d <= 1; ++d) {
            x.line(10 + d, 4, 18 + d, 12, white);
            x.line(18 + d, 4, 10 + d, 12, white);
        }
        x.outline(red.dark);
        c.blit(x, 0, 0);
        g.add("menu_close", c);
    }
    {
        Canvas c = button(36, 18, blue);
        for (int i = 0; i < 3; ++i) {
            c.fill(7, 4 + i * 3, 3, 2, white);
            c.fill(11, 4 + i * 3, 11, 2, white);
        }
        g.add("menu_button", c);
    }
    {
        Canvas c = button(48, 18, teal);
        // A folded map.
        Canvas m(48, 18);
        m.fill(5, 4, 12, 9, parchment.base);
        // The folds at columns 9 and 13 cut the sheet's columns 5 to 16 into three panels of 4.
        m.vline(9, 4, 12, parchment.dark);
        m.vline(13, 4, 12, parchment.light);
        m.line(6, 10, 12, 6, red.base);
        m.set(12, 6, red.light);
        m.outline(ink);
        c.blit(m, 0, 0);
        caption(c, 30, 8, "MAP", white);
        g.add("map_button", c);
    }
    {
        Canvas c(24, 24);
        c.disc(11, 11, 10, ink);
        c.disc(11, 11, 9, gold.base);
        c.disc(10, 10, 7, gold.light);
        Canvas k(24, 24);
        drawBux(k, 5, 7, 13, 9);
        c.blit(k, 0, 0);
        c.set(7, 4, gold.hi);
        c.set(8, 3, gold.hi);
        c.set(6, 5, gold.hi);
        g.add("freebux", c);
        Canvas b(8, 8);
        b.disc(3, 3, 3, ink);
        b.disc(3, 3, 2, red.base);
        b.vline(3, 1, 3, white);
        b.set(3, 5, white);
        g.add("note_ad_badge", b);
    }
    g.add("station_focus_jobs_button", button(48, 16, green));
    g.add("station_focus_station_button", button(48, 16, blue));
    g.add("station_focus_traininfo_button", button(48, 16, orange));
    g.add("train_focus_top_button_left", arrowButton(false));
    g.add("train_focus_top_button_right", arrowButton(true));
    // Draws the two states of one button: lit = 0 is blue and goes in as trainlist_button, lit = 1
    // is gold, gets the count plate and goes in as trainlist_button2.
    for (int lit = 0; lit < 2; ++lit) {
        Canvas c = button(28, 24, lit ? gold : blue);
        Canvas t(28, 24);
        // Three list lines with a little engine on the first.
        for (int i = 0; i < 3; ++i) t.fill(11, 9 + i * 4, 11, 2, white);
        t.fill(4, 8, 5, 4, white);
        t.fill(5, 6, 2, 2, white);
        t.fill(4, 12, 2, 1, white);
        t.fill(7, 12, 2, 1, white);
        // Starts at 1 because the engine above takes the place of the first row's bullet.
        for (int i = 1; i < 3; ++i) t.fill(5, 9 + i * 4, 3, 2, white);
        t.outline(lit ? gold.dark : blue.dark);
        c.blit(t, 0, 0);
        if (lit) {  // Room for the arrivals count at the top.
            Canvas b(28, 24);
            // The plate ends on row 6 and the first list line starts on row 9, so the count and
            // the list do not touch.
            b.roundRect(10, 0, 14, 7, 2, ink);
            b.roundRect(11, 1, 12, 5, 1, red.base);
            b.hline(12, 21, 1, red.light);
            c.blit(b, 0, 0);
        }
        g.add(lit ? "trainlist_button2" : "trainlist_button", c);
    }
    {  // Level emblem: the number at the top left, the xp bar slot across the middle.
        Canvas c = button(30, 24, purple);
        c.fill(2, 10, 20, 5, ink);
        c.fill(3, 11, 18, 3, purple.dark);
        Canvas s(30, 24);
        s.triangle(25, 1, 21, 9, 29, 9, gold.base);
        s.triangle(21, 5, 29, 5, 25, 12, gold.base);
        s.shadeEdges(gold.hi, gold.dark);
        s.outline(ink);
        // The star is drawn at columns 21 to 29 and rows 1 to 12, and the blit moves it one left
        // and four down, to 20 to 28 and 5 to 16. There it covers the right end of the xp slot, so
        // it must come after it.
        c.blit(s, -1, 4);
        g.add("level_button", c);
    }
    {
        Canvas c = button(52, 32, green, 3);
        caption(c, 23, 10, "DEPART", white);
        Canvas a(52, 32);
        a.fill(12, 18, 18, 4, white);
        a.triangle(30, 14, 30, 25, 36, 19, white);
        a.outline(green.dark);
        c.blit(a, 0, 0);
        g.add("depart_button", c);
    }
    {
        Canvas c = button(20, 16, orange);
        Canvas a(20, 16);
        // A curled arrow back to the left.
        a.hline(7, 12, 4, white);
        a.hline(7, 13, 5, white);
        a.vline(13, 5, 10, white);
        a.vline(14, 5, 10, white);
        a.hline(8, 14, 10, white);
        a.triangle(3, 4, 7, 1, 7, 8, white);
        a.outline(orange.dark);
        c.blit(a, 0, 0);
        g.add("undo_button", c);
    }
    {
        Canvas c = button(20, 16, teal);
        Canvas m(20, 16);
        m.disc(7, 6, 4, white);
        m.disc(7, 6, 2, sky.base);
        m.set(6, 5, white);
        m.line(10, 9, 13, 12, white);
        m.line(11, 9, 14, 12, white);
        m.fill(6, 6, 3, 1, teal.dark);
        m.fill(7, 5, 1, 3, teal.dark);
        m.outline(teal.dark);
        c.blit(m, 0, 0);
        g.add("map_zoomin", c);
    }
    {
        Canvas c = button(36, 20, gold);
        Canvas b(36, 20);
        // Lightning bolt and speed lines.
        b.triangle(18, 2, 12, 11, 17, 11, white);
        b.triangle(17, 8, 22, 8, 15, 17, white);
        // The speed lines sit on rows 6, 9 and 12 and start at column 5; each ends one column
        // earlier than the one above, at 9, 8 and 7.
        for (int i = 0; i < 3; ++i) b.hline(5, 9 - i, 6 + i * 3, white);
        b.outline(orange.dark);
        c.blit(b, 0, 0);
        g.add("train_boost", c);
    }
    {
        Canvas s = button(24, 16, gold);
        Canvas k(24, 16);
        drawCoin(k, 6, 2, 10);
        s.blit(k, 0, 0);
        g.add("sell_button", s);
        Canvas i = button(24, 16, blue);
        Canvas m(24, 16);
        m.fill(9, 3, 3, 2, white);
        m.fill(9, 6, 3, 6, white);
        m.fill(8, 6, 1, 1, white);
        m.fill(8, 11, 5, 1, white);
        m.outline(blue.dark);
        i.blit(m, 0, 0);
        g.add("info_button", i);
        Canvas x = button(24, 16, red);
        Canvas w(24, 16);
        // A wrench for scrapping.
        w.line(6, 11, 13, 4, white);
        w.line(7, 11, 14, 4, white);
        w.disc(14, 4, 2, white);
        // Two texels in the button's red cut the open jaw into the wrench's head.
        w.set(15, 3, red.base);
        w.set(14, 2, red.base);
        w.outline(red.dark);
        x.blit(w, 0, 0);
        g.add("scrap_button", x);
    }
    {
        Canvas c = button(32, 16, orange);
        Canvas h(32, 16);
        // Hammer.
        h.line(9, 12, 15, 6, white);
        h.line(10, 12, 16, 6, white);
        h.fill(13, 2, 7, 4, white);
        h.outline(orange.dark);
        c.blit(h, 0, 0);
        g.add("craft_button", c);
        Canvas gi = button(32, 16, pink);
        Canvas b(32, 16);
        b.fill(9, 6, 12, 7, white);
        // The lid sticks out one column on each side of the box, 8 to 21 over 9 to 20. Ribbon and
        // bow are set around column 15.
        b.fill(8, 4, 14, 3, white);
        b.vline(15, 4, 12, red.base);
        b.hline(9, 20, 9, red.base);
        b.set(13, 3, white);
        b.set(17, 3, white);
        b.set(12, 2, white);
        b.set(18, 2, white);
        b.outline(pink.dark);
        gi.blit(b, 0, 0);
        g.add("gift_button", gi);
    }
    // Both states have the same size, so swapping them changes only the colour.
    g.add("craft_button_on", button(60, 18, gold));
    {
        Canvas off = button(60, 18, greys);
        g.add("craft_button_off", off);
    }
    {
        Canvas c = button(40, 20, gold);
        caption(c, 18, 9, "OPEN", white);
        g.add("crate_button", c);
        g.add("crate_count", plate(48, 20, navy, 2));
    }
    {  // Game-services controller, drawn at one screen pixel per texel.
        Canvas c(64, 64);
        c.roundRect(0, 0, 64, 64, 8, ink);
        c.roundRect(1, 1, 62, 62, 7, green.base);
        c.paintRect(1, 1, 62, 3, green.light);
        c.paintRect(1, 58, 62, 4, green.dark);
        Canvas p(64, 64);
        // The body's columns 8 to 55 and the grips at 16 and 47 are mirrored about the middle of
        // the 64 wide canvas.
        p.roundRect(8, 20, 48, 24, 8, grey1);
        p.ellipse(16, 40, 8, 8, grey1);
        p.ellipse(47, 40, 8, 8, grey1);
        p.fill(14, 26, 4, 12, grey4);
        p.fill(10, 30, 12, 4, grey4);
        p.disc(44, 28, 2, red.base);
        p.disc(50, 33, 2, blue.base);
        p.disc(38, 33, 2, gold.base);
        p.disc(44, 38, 2, green.light);
        p.shadeEdges(white, grey2);
        p.outline(ink);
        c.blit(p, 0, 0);
        g.add("controller", c);
    }
}

}  // namespace art
