// Dotling parts. Tinted parts are white with light grey shade and dark outlines; the game
// multiplies in the colour. The figure faces left. Widths are even so parts centred on a
// whole x keep whole-texel edges. Hats and costumes are drawn on a full-figure canvas whose
// bottom edge is the ground.
#include "Art.h"
#include "Draw.h"

namespace art {
namespace {

using namespace pal;

// These greys act as multipliers on the tint. A tint channel of 250 comes out as about 196 under
// 200/255, and as about 157 under the darker 160/255. Blue is slightly higher than red and green
// in both, so tinted shadows lean a little cool.
const Rgba kShade{200, 200, 208, 255};
const Rgba kShadeDark{160, 160, 172, 255};

// Heights above the ground (from the layering rules: shoes 3, pants 4, shirt 6, head 8).
constexpr int kHeadBottom = 12, kHeadTop = 20;

// The size is passed apart from the rows, so the two have to be kept in step by hand: a part with
// nine strings needs a height of 9, and the longest string should match the width. Dots have no
// key and stand for the texels left transparent.
Canvas tinted(int w, int h, const std::vector<std::string>& rows) {
    Canvas c(w, h);
    c.grid(0, 0, rows, {{'#', ink}, {'w', white}, {'s', kShade}, {'d', kShadeDark}});
    return c;
}

// Full-figure canvas for hats and costumes: 16 wide, 32 tall, ground at the bottom.
constexpr int kFigW = 16, kFigH = 32;
// Converts a height to a canvas row, counting the bottom row as height 1. Height 1 is row 31 and
// height 20 is row 12, while 0 gives 32, one past the canvas. Rectangles grow downwards from the
// returned row, so a fill at row(13) that is 7 tall covers rows 19 to 25.
int row(int fromGround) { return kFigH - fromGround; }

// The art is anchored by its last string, so a taller hat grows upwards and its brim stays put.
// With brimFromGround 20, five strings start at row 12 - 5 + 1 = 8 and the last lands on row 12.
Canvas hatCanvas(const std::vector<std::string>& rows, int brimFromGround) {
    Canvas c(kFigW, kFigH);
    int top = row(brimFromGround) - static_cast<int>(rows.size()) + 1;
    c.grid(0, top, rows, {{'#', ink}, {'w', white}, {'s', kShade}, {'d', kShadeDark}});
    return c;
}

struct CostumeLook {
    Ramp top, bottom;
};

// The costume body: a coat over shirt and trousers. Head and shoes stay the Dotling's own.
Canvas costumeBody(const Ramp& top, const Ramp& bottom, bool longCoat = false) {
    // The order matters: trousers cover rows 25 to 29 and the coat rows 19 to 25, so the coat has
    // to come second to own the shared row 25 and form the hem. The arms at x 3 and 12 touch the
    // coat's sides, which span x 4 to 11.
    Canvas c(kFigW, kFigH);
    Canvas b(kFigW, kFigH);
    b.fill(5, row(7), 6, 5, bottom.base);  // trousers
    b.fill(4, row(13), 8, 7, top.base);    // coat
    // Ten rows instead of seven take the hem down to row 28, which leaves just row 29 of the
    // trousers in view.
    if (longCoat) b.fill(4, row(13), 8, 10, top.base);
    b.fill(3, row(12), 1, 5, top.base);  // arm at the front
    b.fill(12, row(12), 1, 5, top.base);
    // A single shading pass runs over the joined body, so the trousers are shaded with the coat's
    // light and dark colours too. Details added by costume() come later and are not touched by it.
    b.shadeEdges(top.light, top.dark);
    c.blit(b, 0, 0);
    return c;
}

// Places rows by their last string as hatCanvas() does, but draws onto an existing figure with its
// own colour keys and left edge. That makes it usable for beards and collars as well as hats:
// three strings at height 14 fill rows 16 to 18, the lower part of the face.
void headgear(Canvas& c, const std::vector<std::string>& rows, int brimFromGround,
              const std::vector<std::pair<char, Rgba>>& keys, int x = 0) {
    int top = row(brimFromGround) - static_cast<int>(rows.size()) + 1;
    c.grid(x, top, rows, keys);
}

// Each branch starts from a costumeBody(), then paints details over it, with later calls covering
// earlier ones. The branches leave the outline to the single call at the end. The head fills rows
// 12 to 19, so headgear at kHeadTop + 1 ends on row 11, just above it, while masks and helmets end
// at row 18 or 19.
Canvas costume(const std::string& name) {
    auto K = [](std::initializer_list<std::pair<char, Rgba>> k) {
        return std::vector<std::pair<char, Rgba>>(k);
    };
    Canvas c;
    if (name == "santa") {
        c = costumeBody(red, red);
        c.fill(4, row(13), 8, 1, white);
        c.fill(4, row(8) - 1, 8, 1, ink);
        c.fill(7, row(8) - 1, 2, 1, gold.light);
        headgear(c, {"......ww", "....rrrw", "...rrrr.", "..wwwwww.."}, kHeadTop + 1,
                 K({{'r', red.base}, {'w', white}}), 3);
        headgear(c, {"wwwwww", ".wwww.", "..ww.."}, kHeadBottom + 2, K({{'w', white}}), 4);
    } else if (name == "pirate") {
        c = costumeBody(red, navy);
        // Stripes land on rows 19, 21 and 23, every other row of the coat above its hem. The arms
        // at x 3 and 12 lie outside the painted span and stay plain.
        for (int y = row(13); y < row(7); y += 2) c.paintRect(4, y, 8, 1, white);
        headgear(c, {"..kkkkkk..", ".kkkwkkkk.", "kkkkkkkkkk"}, kHeadTop + 1, K({{'k', ink}, {'w', white}}),
                 3);
        c.set(5, row(kHeadTop - 3), ink);  // eye patch
        c.set(6, row(kHeadTop - 3), ink);
    } else if (name == "cowboy") {
        c = costumeBody(wood, blue);
        c.fill(4, row(13), 3, 7, sand.base);
        headgear(c, {"...bbbb...", "...bbbb...", "bbbbbbbbbb"}, kHeadTop, K({{'b', wood.base}}), 3);
        c.fill(6, row(12), 4, 1, red.base);
    } else if (name == "chef") {
        c = costumeBody(snow, greys);
        for (int y = row(12); y < row(7); y += 2) c.set(6, y, ink);
        headgear(c, {".wwwwww.", "wwwwwwww", "wwwwwwww", ".wwwwww.", ".ssssss."}, kHeadTop + 1,
                 K({{'w', white}, {'s', grey2}}), 4);
    } else if (name == "astronaut") {
        c = costumeBody(snow, snow);
        c.fill(4, row(12), 3, 3, blue.base);
        c.fill(11, row(12), 3, 6, grey2);  // pack
        // Helmet: a glass bubble around the head.
        Canvas h(kFigW, kFigH);
        // The low alpha lets whatever is drawn beneath show through the glass, and the two
        // stronger texels are glints on its upper left.
        h.ellipse(8, row(16), 6, 5, Rgba{190, 230, 255, 90});
        h.set(5, row(19), Rgba{255, 255, 255, 200});
        h.set(6, row(20), Rgba{255, 255, 255, 200});
        // The rim is found with a copy: it is flattened to one grey first, so that after
        // outlining, ink marks the rim and nothing else. The loop below carries just those texels
        // over to the figure, in grey1 instead of ink, and the glass itself goes on last.
        Canvas ring = h;
        ring.recolour(grey2);
        ring.outline(ink);
        for (int y = 0; y < kFigH; ++y)
            for (int x = 0; x < kFigW; ++x)
                if (ring.get(x, y) == ink) c.set(x, y, grey1);
        c.blit(h, 0, 0);
    } else if (name == "knight") {
        c = costumeBody(steel, steel);
        c.fill(4, row(13), 8, 2, steel.light);
        // Seven strings ending at height 14 cover rows 12 to 18. The dots inside the fourth string
        // are the eye openings, on row 15.
        headgear(c, {"..ssss..", ".ssssss.", "ssssssss", "ss.s.sss", "ssssssss", "ssssssss", ".ssssss."},
                 kHeadBottom + 2, K({{'s', steel.light}}), 4);
        // The blade and grip are one strip over rows 18 to 25. The guard crosses it at row 23 and
        // reaches x 3, where it overlaps the front arm, so the sword looks held.
        c.fill(1, row(14), 2, 8, grey1);  // sword
        c.fill(0, row(9), 4, 1, gold.base);
    } else if (name == "wizard") {
        c = costumeBody(purple, purple, true);
        // The three marks step diagonally through (5, 21), (7, 23) and (9, 25). All of them fall
        // on the coat.
        for (int k = 0; k < 3; ++k) c.set(5 + k * 2, row(11) + k * 2, gold.hi);
        headgear(c, {"....p...", "...pp...", "...ppp..", "..ppyp..", "..pppp..", ".pppppp.", "pppppppppp"},
                 kHeadTop + 1, K({{'p', purple.base}, {'y', gold.hi}}), 3);
        headgear(c, {"wwwwww", ".wwww.", "..ww.."}, kHeadBottom + 2, K({{'w', grey1}}), 4);
    } else if (name == "diver") {
        c = costumeBody(navy, navy);
        c.fill(4, row(10), 8, 1, gold.base);
        headgear(c, {"..gggg..", ".gggggg.", "gggbbggg", "ggbbbbgg", "gggbbggg", ".gggggg.", "..gggg.."},
                 kHeadBottom + 2, K({{'g', gold.base}, {'b', glass}}), 4);
    } else if (name == "firefighter") {
        c = costumeBody(gold, gold);
        c.fill(4, row(10), 8, 1, snow.light);
        c.fill(4, row(8), 8, 1, snow.light);
        headgear(c, {"..rrrr..", ".rryyrr.", "rrrrrrrrrr"}, kHeadTop + 1,
                 K({{'r', red.base}, {'y', gold.hi}}), 3);
    } else if (name == "doctor") {
        c = costumeBody(snow, blue, true);
        c.fill(7, row(13), 2, 8, sky.light);
        c.set(5, row(11), red.base);
        c.set(4, row(11) + 1, grey4);
        headgear(c, {".gggg.", "gg..gg"}, kHeadTop - 1, K({{'g', grey2}}), 5);
    } else if (name == "clown") {
        c = costumeBody(green, purple);
        // The loop runs for rows 19 and 22. The odd row starts at x 5 and the even one at x 4,
        // which staggers the spots.
        for (int y = row(13); y < row(7); y += 3) c.paintRect(4 + (y % 2), y, 2, 2, gold.hi);
        headgear(c, {".o..oo..o.", "oooooooooo", "oooo..oooo"}, kHeadTop + 2, K({{'o', orange.base}}), 3);
        // The second texel sits at x 3, one column in front of the coat's edge at x 4, so the nose
        // sticks out on the side the figure faces.
        c.set(4, row(16), red.base);  // nose
        c.set(3, row(16), red.base);
        headgear(c, {"rrrrrr"}, kHeadBottom, K({{'r', red.light}}), 5);
    } else if (name == "viking") {
        c = costumeBody(wood, rust);
        c.fill(4, row(8), 8, 1, gold.base);
        headgear(c, {"w........w", "ww......ww", ".wwssssww.", "..ssssss..", ".ssssssss."}, kHeadTop + 1,
                 K({{'w', parchment.hi}, {'s', steel.light}}), 3);
        headgear(c, {"oooooo", "oooooo", ".oooo.", "..oo.."}, kHeadBottom + 3, K({{'o', orange.base}}), 4);
    } else if (name == "ninja") {
        c = costumeBody(navy, navy);
        c.fill(4, row(10), 8, 1, red.base);
        // Eight strings ending at height 13 cover the full head, rows 12 to 19. The five dots in
        // the fourth string leave the eye slit open on row 15, towards the left because the figure
        // faces that way.
        headgear(
            c,
            {".kkkkkk.", "kkkkkkkk", "kkkkkkkk", ".....kkk", "kkkkkkkk", "kkkkkkkk", "kkkkkkkk", ".kkkkkk."},
            kHeadBottom + 1, K({{'k', navy.light}}), 4);
        c.fill(12, row(18), 2, 1, red.base);
    } else if (name == "robot") {
        c = costumeBody(steel, steel);
        c.fill(6, row(12), 4, 3, grey5);
        c.set(7, row(11), lime.hi);
        c.set(8, row(11), red.light);
        // The first two strings are the antenna, which takes up head rows 12 and 13, so the box of
        // the head is only six rows tall, 14 to 19.
        headgear(
            c,
            {"...y....", "...s....", "ssssssss", "sbbsbbss", "ssssssss", "sddddsss", "ssssssss", "ssssssss"},
            kHeadBottom + 1, K({{'s', steel.light}, {'b', lime.hi}, {'d', grey4}, {'y', red.light}}), 4);
    } else if (name == "bear") {
        c = costumeBody(wood, wood);
        c.fill(6, row(12), 4, 4, sand.light);
        headgear(
            c,
            {"bb....bb", "bbbbbbbb", "bbbbbbbb", "bkbbkbbb", "bbssssbb", "bsskssbb", "bbssssbb", ".bbbbbb."},
            kHeadBottom + 1, K({{'b', wood.base}, {'k', ink}, {'s', sand.light}}), 4);
    } else {  // farmer
        // This is also the fallback: a name that matches no branch above is drawn as a farmer
        // without any error.
        c = costumeBody(red, blue);
        // The bib drawn next covers x 5 to 10 from row 20 down, so the stripes at x 6, 8 and 10
        // survive only on row 19 and the one at x 4 keeps its full length.
        for (int x = 4; x < 12; x += 2) c.paintRect(x, row(13), 1, 6, red.dark);
        c.fill(5, row(12), 6, 5, blue.base);  // overalls bib
        c.set(5, row(12), gold.hi);
        c.set(10, row(12), gold.hi);
        headgear(c, {"...ssss...", "...ssss...", "ssssssssss"}, kHeadTop + 1, K({{'s', sand.light}}), 3);
    }
    // Outlining comes last so that body, headgear and props are ringed as one silhouette. Done
    // earlier, it would leave anything added afterwards without an edge.
    c.outline(ink);
    return c;
}

}  // namespace

void drawDotlings(Art& art) {
    Atlas& a = art.game;
    a.add("dotling-head", tinted(8, 8,
                                 {".######.", "#wwwwww#", "#wwwwww#", "#wwwwwws", "#wwwwwws", "#wwwwwws",
                                  "#swwwwss", ".######."}));
    a.add("dotling-hair0", tinted(8, 4, {".######.", "#wwwwww#", "#s..www#", "....ss##"}));
    a.add("dotling-hair1", tinted(8, 9,
                                  {".######.", "#wwwwww#", "#ww..ww#", "#s...ww#", "....www#", "....www#",
                                   "....www#", "....sww#", "....####"}));
    a.add("dotling-shoes0", tinted(8, 3, {".##..##.", "#ww##ww#", "########"}));
    a.add("dotling-shoes1", tinted(8, 3, {"##....##", "ww#..#ww", "###..###"}));
    a.add("dotling-pants", tinted(6, 4, {"######", "#wwww#", "#ws#w#", "#ws#w#"}));
    a.add("dotling-shirt",
          tinted(8, 6, {".######.", "#wwwwww#", "#wwwwww#", "#wwwwws#", "#wsssss#", "########"}));
    {
        // Both eyes lie in the left half of the eight-texel strip, at x 1 and 3, to suit a head
        // that faces left.
        Canvas e(8, 1);
        e.set(1, 0, ink);
        e.set(3, 0, ink);
        a.add("dotling-eyes", e);
        Canvas m(2, 1);
        m.fill(0, 0, 2, 1, Rgba{120, 30, 40, 255});
        a.add("dotling-mouth", m);
    }
    a.add("dotling-glasses0", tinted(8, 3, {"#####...", "#.#.####", "#####..."}));
    {
        // These glasses use palette colours directly rather than the white and grey of the tinted
        // parts. The line from x 5 to 7 is the arm running back across the head.
        Canvas g(8, 2);
        g.fill(0, 0, 5, 2, grey5);
        g.set(1, 0, grey3);
        g.hline(5, 7, 0, ink);
        a.add("dotling-glasses1", g);
        Canvas m(8, 3);
        m.frame(2, 0, 3, 3, gold.base);
        m.set(4, 2, gold.base);
        m.set(5, 2, gold.dark);
        a.add("dotling-glasses2", m);
    }
    a.add("dotling-tie", tinted(2, 5, {"ww", "ws", "ws", "ws", "ss"}));
    a.add("dotling-hacc0", tinted(8, 2, {"#wwww#..", ".####..."}));              // moustache
    a.add("dotling-hacc1", tinted(8, 3, {"ww..wwww", "wwwwwwss", ".wwwws.."}));  // beard
    a.add("dotling-hacc2", tinted(8, 3, {"..ww....", "..ws....", "...s...."}));  // goatee
    a.add("dotling-earrings", tinted(8, 2, {"......w.", "......s."}));

    // Hats: the brim sits on the top of the head.
    const int brim = kHeadTop - 1;
    // Passing brim + 1 gives height 20, so the last string covers row 12, the top row of the head
    // itself, and the hat overlaps the head instead of resting above it.
    a.add("dotling-fhat0",
          hatCanvas({"....####....", "...#wwww#...", "..#wwwwww#..", ".#ssssssss#.", "############"},
                    brim + 1));
    a.add("dotling-fhat1",
          hatCanvas({"......##....", ".....#ww#...", "..####ww#...", ".#wwwwwwww#.", "..########.."},
                    brim + 1));
    a.add("dotling-mhat0",
          hatCanvas({"...######...", "..#wwwwww#..", "..#wwwwww#..", "#########..."}, brim + 1));
    // The position in this list becomes the number in the sprite name, from 0 for the top hat to
    // 16 for the bunny ears. Append new hats at the end, since inserting or reordering would give
    // existing names a different picture.
    const std::vector<std::vector<std::string>> big = {
        {"...######...", "...#wwww#...", "...#wwww#...", "...#wwww#...", "...#ssss#...",
         ".##########."},                                                                  // top hat
        {"....####....", "...#wwww#...", "#.#wwwwww#.#", "#wwwwwwwwww#", ".##########."},  // cowboy
        {".....##.....", "....#ww#....", "...#wwww#...", "#ssssssssss#", "############"},  // sombrero
        {".....##.....", "....####....", "...#wwww#...", "..#wwwwww#..", "..#ssssss#.."},  // bobble beanie
        {"...#####....", "..#wwwww#...", "..#wwwwwws##", "..#########."},  // cap, peak forward
        {"..#.#..#.#..", "..#w#ww#w#..", "..#wwwwww#..", "..#ssssss#.."},  // crown
        {"..########..", ".#wwwwwwww#.", ".#wwwwwwww#.", "..#wwwwww#..", "..#ssssss#.."},  // chef toque
        {"..##.##.##..", "....#ww#....", "...#wwww#...", "..#wwwwww#.."},                  // propeller
        {"#..........#", "#w.######.w#", ".#w#wwww#w#.", "..#wwwwww#.."},                  // horns
        {"....####....", "...#wwww#...", "..#wwwwww#..", ".##########."},                  // bowler
        {".......#....", "....####....", "....#ww#....", "....#ww#....", "...#ssss#..."},  // fez
        {"...######...", "..#wwwwww#..", ".#wwwwwwws#.", "..#######..."},                  // beret
        {".....#......", ".....#w#....", "....#ww#....", "....#www#...", "...#wwsw#...",
         "...#wwww#..."},  // party cone
        {".........##.", "......###w#.", ".....#wwww#.", "....#wwww#..", "...#wwww#...",
         "############"},                                                                  // witch
        {"....####....", "..##wwww##..", ".#wwwwwwww#.", "############"},                  // hard hat
        {"..########..", ".#wwwwwwww#.", "#wwwwwwwwww#", "#wwwwwwwwww#", "#ww......ww#"},  // big curls
        {"...#....#...", "..#w#..#w#..", "..#w#..#w#..", "..#w#..#w#..", "...########."},  // bunny ears
    };
    for (size_t i = 0; i < big.size(); ++i)
        a.add("dotling-bhat" + std::to_string(i), hatCanvas(big[i], brim + 1));

    // These names have to match the strings tested in costume(). A name listed here without a
    // branch there would be stored under its own key but show the farmer.
    for (const char* name : {"santa", "pirate", "cowboy", "chef", "astronaut", "knight", "wizard", "diver",
                             "firefighter", "doctor", "clown", "viking", "ninja", "robot", "bear", "farmer"})
        a.add(std::string("costumes/") + name, costume(name));
}

}  // namespace art
