/*
 * Builds one large review image in memory by copying pixels between canvases, without the scene
 * graph. contactSheet collects pointers to atlas elements, loose images and composed previews,
 * assigns each a place on a shelf, then paints them with their names. The previews come from
 * dotlingPreview, which stacks figure parts, and from stationScene and trainScene, which draw on a
 * Screen. Placement is worked out with y up and turned into canvas rows, which count downwards, at
 * the moment of drawing. Collected pointers refer to canvases owned elsewhere, so those maps must
 * stay alive and unchanged until the sheet is painted.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Art.h"
#include "Font.h"
#include "Palette.h"

namespace art {
namespace {

// Squares of 4 pixels counted from the item's own corner, so the pattern starts alike under each
// image. Pixel (5, 2) gives 1 + 0, which is odd and therefore dark.
void checker(Canvas& c, int x, int y, int w, int h) {
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            bool dark = ((i / 4) + (j / 4)) % 2;
            c.set(x + i, y + j, dark ? Rgba{92, 96, 110, 255} : Rgba{120, 124, 138, 255});
        }
}

// Multiplies channel by channel, so white leaves a pixel as it is and 200 tinted by 60 becomes 47.
// Alpha comes from p; that of t is ignored.
Rgba tint(Rgba p, Rgba t) {
    return {static_cast<uint8_t>(p.r * t.r / 255), static_cast<uint8_t>(p.g * t.g / 255),
            static_cast<uint8_t>(p.b * t.b / 255), p.a};
}

// Lays parts out the way the game stacks a Dotling (centred parts, heights from the parts
// themselves), so a review sees whole figures, not only loose pieces.
Canvas dotlingPreview(const Atlas& a, bool male, int look, const std::string& costume) {
    constexpr int W = 24, H = 36;
    Canvas c(W, H);
    auto part = [&](const std::string& n) { return a.find(n); };
    // cx is measured from the middle of the canvas and cy up from its bottom edge. cy is the
    // part's centre, or its lower edge with bottomAnchor. Solid pixels replace what is there, so
    // the order of the calls decides what lies in front. A null part is skipped.
    auto put = [&](const Canvas* s, double cx, double cy, Rgba t, bool bottomAnchor = false) {
        if (!s) return;
        double left = W / 2.0 + cx - s->w() / 2.0;
        double top = bottomAnchor ? H - cy - s->h() : H - cy - s->h() / 2.0;
        int x0 = static_cast<int>(left + 0.5), y0 = static_cast<int>(top + 0.5);
        for (int j = 0; j < s->h(); ++j)
            for (int i = 0; i < s->w(); ++i)
                if (s->solid(i, j)) c.set(x0 + i, y0 + j, tint(s->get(i, j), t));
    };
    Rgba skin[] = {{227, 159, 148, 255}, {182, 110, 86, 255}, {246, 209, 175, 255}, {126, 84, 64, 255}};
    Rgba hair[] = {{66, 48, 43, 255}, {255, 191, 9, 255}, {168, 72, 48, 255}, {31, 37, 50, 255}};
    Rgba cloth[] = {{60, 120, 200, 255}, {200, 60, 60, 255}, {80, 170, 90, 255}, {230, 180, 40, 255}};
    const Canvas *shoes = part("dotling-shoes0"), *pants = part("dotling-pants"),
                 *shirt = part("dotling-shirt"), *head = part("dotling-head"), *eyes = part("dotling-eyes");
    // Centres are stacked from the ground up: half of the part below plus half of this one, less
    // 0.25 so neighbours overlap slightly. With shoes, pants and shirt 4, 6 and 8 high, the
    // centres are 2, 6.75 and 13.5, and the head's is 22.3. The sizes are read here, so these
    // parts must be in the atlas.
    double sy = shoes->h() / 2.0;
    double py = sy + shoes->h() / 2.0 + pants->h() / 2.0 - 0.25;
    double shy = py + pants->h() / 2.0 + shirt->h() / 2.0 - 0.25;
    double hy = shy + shirt->h() + shirt->h() / 10.0;
    double ey = hy + 1.5 * eyes->h();
    // Shirt, pants, tie and hat take cloth colours at look + 0, 1, 2 and 3 modulo 4, so no two of
    // them share a colour on one figure.
    put(shoes, 0, sy, hair[(look + 3) % 4]);
    put(pants, 0, py, cloth[(look + 1) % 4]);
    put(shirt, 0, shy, cloth[look % 4]);
    put(head, 0, hy, skin[look % 4]);
    put(eyes, 0, ey, pal::white);
    const Canvas* hairP = part(male ? "dotling-hair0" : "dotling-hair1");
    // Lines up the top of the hair with the top of the head, whatever their heights.
    put(hairP, 0, hy + head->h() / 2.0 - hairP->h() / 2.0, hair[look % 4]);
    // Odd looks wear glasses: look 1 takes number 1 and look 3 takes number 0.
    if (look % 2) put(part("dotling-glasses" + std::to_string(look % 3)), 0, ey, pal::white);
    // Even male looks get a tie, its top level with the top of the shirt, and a piece in the hair
    // colour hung directly below the eyes and slightly left.
    if (male && look % 2 == 0) {
        const Canvas* tie = part("dotling-tie");
        put(tie, 0, shy + shirt->h() / 2.0 - tie->h() / 2.0, cloth[(look + 2) % 4]);
        const Canvas* h = part("dotling-hacc" + std::to_string(look % 3));
        put(h, -eyes->w() / 10.0, ey - eyes->h() / 2.0 - h->h() / 2.0, hair[look % 4]);
    }
    // A costume takes the place of the hat and is drawn last, over the dressed figure, standing on
    // the bottom edge.
    if (!costume.empty()) {
        put(part("costumes/" + costume), 0, 0, pal::white, true);
    } else {
        // For example, look 3 gives a male 15 * 1 % 17, so dotling-bhat15, and a female
        // dotling-fhat1.
        std::string hat = male ? (look % 2 ? "dotling-bhat" + std::to_string(look * 5 % 17) : "dotling-mhat0")
                               : "dotling-fhat" + std::to_string(look % 2);
        // Look 2 stays bareheaded. The half-pixel offsets act through rounding: a 24 by 36 hat
        // starts at column 0 but row 1, one pixel lower than with offsets of 0.
        if (look != 2) put(part(hat), -0.5, -0.5, cloth[(look + 3) % 4], true);
    }
    return c;
}

// A mock screen of 320 x 180 laid out with the game's own placement rules (origin at the
// centre, y up), to judge whether the pieces hold together as one picture.
class Screen {
public:
    static constexpr int W = 320, H = 180;
    Canvas c{W, H};
    // Held by reference, so the Art must outlive the Screen.
    const Art& art;
    explicit Screen(const Art& a) : art(a) { c.fill(0, 0, W, H, pal::ink); }

    // The first match wins, in the order game atlas, backgrounds, loose images; null when none has
    // the name.
    const Canvas* find(const std::string& n) const {
        if (auto* e = art.game.find(n)) return e;
        if (auto* e = art.backgrounds.find(n)) return e;
        auto it = art.images.find(n);
        return it == art.images.end() ? nullptr : &it->second;
    }
    // Draws an element with its anchor at (x, y), scaled and optionally stretched to w x h.
    void put(const std::string& n, double x, double y, double ax, double ay, double sx = 1, double sy = 1,
             double w = 0, double h = 0, Rgba tintColour = pal::white, bool tile = false) {
        const Canvas* e = find(n);
        if (!e) return;
        // w and h are sizes before scaling, and 0 means the image's own size. A background 455.1
        // wide at scale 0.703 covers 320 pixels. A negative sx mirrors the image without changing
        // its size.
        double dw = (w ? w : e->w()) * std::abs(sx), dh = (h ? h : e->h()) * sy;
        // Turns the anchor into a top-left corner and flips y. An image 20 high with ay = 0 at y =
        // -60 gets top = 90 + 60 - 20 = 130, so it ends 30 pixels above the bottom.
        double left = W / 2.0 + x - ax * dw, top = H / 2.0 - y - (1 - ay) * dh;
        for (int j = 0; j < static_cast<int>(dh + 0.5); ++j)
            for (int i = 0; i < static_cast<int>(dw + 0.5); ++i) {
                // Works backwards from each target pixel to its source pixel, so enlarging leaves
                // no holes: at scale 0.5, target column 10 reads source column 20.
                int u = static_cast<int>(i / std::abs(sx)), v = static_cast<int>(j / sy);
                // Tiling wraps columns at the image's own width; otherwise the column is stretched
                // in proportion to w.
                if (tile)
                    u %= e->w();
                else
                    u = static_cast<int>(static_cast<long>(u) * e->w() / (w ? w : e->w()));
                // Rows do not wrap when tiling, so tiled calls leave h at 0, which keeps v inside
                // the image.
                if (!tile) v = static_cast<int>(static_cast<long>(v) * e->h() / (h ? h : e->h()));
                if (sx < 0) u = e->w() - 1 - u;
                Rgba p = e->get(u, v);
                if (!p.a) continue;
                int px = static_cast<int>(left + 0.5) + i, py = static_cast<int>(top + 0.5) + j;
                p = tint(p, tintColour);
                // The pixel's alpha is passed as the blend weight, and the colour itself goes in
                // as opaque.
                c.set(px, py, mix(c.get(px, py), Rgba{p.r, p.g, p.b, 255}, p.a));
            }
    }
    // Three-slice stretch with left/right caps, as the bars use.
    void slice(const std::string& n, double x, double y, double ax, double ay, int w, int capL, int capR) {
        const Canvas* e = find(n);
        if (!e) return;
        Canvas s(w, e->h());
        for (int j = 0; j < e->h(); ++j)
            for (int i = 0; i < w; ++i) {
                // Caps are copied one to one from each end and the middle repeats. With a source
                // 10 wide, caps of 2 and w = 20, column 1 reads 1, column 18 reads 8 and column 10
                // reads 2 + 8 % 6 = 4. The max keeps the divisor above zero when the caps use up
                // the whole source.
                int u = i < capL        ? i
                        : i >= w - capR ? e->w() - (w - i)
                                        : capL + (i - capL) % std::max(1, e->w() - capL - capR);
                s.set(i, j, e->get(u, j));
            }
        Art tmp;
        tmp.images["tmp"] = s;
        Screen* self = this;
        const Art& keep = self->art;
        (void)keep;
        double left = W / 2.0 + x - ax * w, top = H / 2.0 - y - (1 - ay) * e->h();
        for (int j = 0; j < s.h(); ++j)
            for (int i = 0; i < s.w(); ++i) {
                Rgba p = s.get(i, j);
                if (p.a) c.set(static_cast<int>(left + 0.5) + i, static_cast<int>(top + 0.5) + j, p);
            }
    }
    // x is moved left by ax of the measured width, so 0 aligns left and 0.5 centres. The text
    // starts 3 pixels above y.
    void text(const std::string& t, double x, double y, Rgba colour, double ax = 0.5) {
        int w = font::textWidth(t);
        font::drawText(c, static_cast<int>(W / 2.0 + x - ax * w + 0.5),
                       static_cast<int>(H / 2.0 - y - 3 + 0.5), t, colour);
    }
    void hud() {
        slice("menu_bar", 0, 7 - H / 2.0, 0.5, 0.5, W, 2, 2);
        double by = 7 - H / 2.0;
        put("menu_button", W / 2.0 - 18 - 4, by + 19, 0.5, 0.5);
        put("map_button", W / 2.0 - 36 - 48 / 1.8 - 4, by + 19, 0.5, 0.5);
        text("3", 20 - W / 2.0, by, pal::hudText, 0);
        put("crate", 13 - W / 2.0, by, 0.5, 0.5);
        // The sums spell out the positions that hud in Screens.cpp gives as plain numbers: 20 + 8
        // + 24 is its 52, and the next label comes to 84.
        text("120", 20 - W / 2.0 + 8 + 24, by, pal::hudText, 0);
        put("bux", 20 - W / 2.0 + 8 + 24 - 7, by, 0.5, 0.5);
        text("12,500", 20 - W / 2.0 + 8 + 24 + 16 + 16, by, pal::hudText, 0);
        put("coin", 20 - W / 2.0 + 8 + 24 + 16 + 14, by - 1, 0.5, 0.5);
    }
    void train(const std::string& engine, std::vector<std::string> cars, double x, double y, double scale) {
        put(engine, x, y, 1, 0, scale, scale);
        // off is already in screen pixels, since there is no scaled parent here. The engine and
        // its _f piece must exist because their widths are read.
        double off = find(engine)->w() * scale;
        put(engine + "_f", x - off, y, 1, 0, scale, scale);
        off += find(engine + "_f")->w() * scale;
        for (auto& car : cars) {
            put("car_wheels", x - off, y, 1, 0, scale, scale);
            put(car, x - off - 64 * scale, y + 16 * scale, 0.5, 0, scale, scale);
            // Cars advance by a fixed 128 units, and the body is centred at half of that. At scale
            // 0.5 each car starts 64 pixels left of the one before.
            off += 128 * scale;
        }
    }
};

Canvas stationScene(const Art& art, int scenery, int stationId, int engine) {
    Screen s(art);
    const double hw = Screen::W / 2.0, hh = Screen::H / 2.0;
    char id[8];
    // Zero-padded to match the asset names: scenery 1 becomes Images/01_background, and station 1
    // becomes station_001.
    std::snprintf(id, sizeof id, "%02d", scenery);
    double bs = Screen::H / 256.0;
    s.put(std::string("Images/") + id + "_background", -hw, 52 - hh, 0, 0, bs, bs, Screen::W / bs, 0,
          pal::white, true);
    s.put("station_tracks", 0, 30 - hh, 0.5, 0);
    char st[16];
    std::snprintf(st, sizeof st, "station_%03d", stationId);
    s.put(st, 0, 30 - hh + 32, 0.5, 0);
    // The figures stand 9 units above the foot of the station, at y = -19, while the train is at
    // -37.
    double ground = 30 - hh + 32 + 9, trackY = 30 - hh + 23;
    const Canvas* head = art.game.find("dotling-head");
    // Figures are drawn only when the atlas has their parts. They are copied straight onto the
    // canvas because put finds images by name and these have none.
    if (head)
        for (int k = 0; k < 5; ++k) {
            Canvas d = dotlingPreview(art.game, k % 2 == 0, k % 4, k == 3 ? "chef" : "");
            Art one;
            one.images["d"] = d;
            Screen tmp(one);
            (void)tmp;
            // Five figures 60 pixels apart, from -130 to 110. The fourth wears the costume, and
            // the fifth reuses look 0.
            double dx = -130 + k * 60;
            for (int j = 0; j < d.h(); ++j)
                for (int i = 0; i < d.w(); ++i)
                    if (d.solid(i, j))
                        s.c.set(static_cast<int>(hw + dx) - d.w() / 2 + i,
                                static_cast<int>(hh - ground) - d.h() + j, d.get(i, j));
        }
    char en[16];
    std::snprintf(en, sizeof en, "engine_%03d", engine);
    // Drawn after the figures so that the train passes in front of them; the panels then cover the
    // lower edge of the scene.
    s.train(en, {"car_coach", "car_boxcar"}, hw - 32, trackY, 1);
    s.slice("station_focus_bottom_bg", 0, 13 - hh, 0.5, 0, Screen::W, 3, 3);
    s.slice("station_focus_cityname_bg", 0, 41 - hh, 0.5, 0, 96, 12, 12);
    s.text("PARIS", -2, 41 - hh + 6.5 - 1, pal::hudText);
    double by = 13 - hh + 14 - 1;
    s.put("station_focus_jobs_button", 24 - hw + 4, by, 0.5, 0.5);
    s.text("Jobs (4)", 24 - hw + 4 - 2, by, pal::white);
    s.put("station_focus_station_button", 24 - hw + 4 + 50, by, 0.5, 0.5);
    s.text("Station", 24 - hw + 4 + 48, by, pal::white);
    s.put("station_focus_traininfo_button", 24 - hw + 4 + 100, by, 0.5, 0.5);
    s.text("Train", 24 - hw + 4 + 98, by, pal::white);
    s.hud();
    return s.c;
}

Canvas trainScene(const Art& art, int scenery, int engine) {
    Screen s(art);
    const double hw = Screen::W / 2.0, hh = Screen::H / 2.0;
    char id[8];
    std::snprintf(id, sizeof id, "%02d", scenery);
    double bs = Screen::H / 160.0;
    s.put(std::string("Images/") + id + "_background", -hw, -hh, 0, 0, bs, bs, Screen::W / bs, 0, pal::white,
          true);
    double railsY = 14 + 28 - hh - 2;
    // The tracks are looked up first because their height sets both the strip and the train, and
    // their width the stretch to the full screen. This scenery's tracks must therefore exist.
    const Canvas* rails = s.find(std::string(id) + "_tracks");
    double railsH = rails->h() * 0.5;
    // The strip begins 2 pixels below the top of the tracks, which are drawn next and cover the
    // seam.
    s.put(std::string("Images/") + id + "_strip", -hw, railsY + railsH - 2, 0, 0, 1, 1, Screen::W, 0,
          pal::white, true);
    s.put(std::string(id) + "_tracks", 0, railsY, 0.5, 0, Screen::W / double(rails->w()), 0.5);
    char en[16];
    std::snprintf(en, sizeof en, "engine_%03d", engine);
    s.train(en, {"car_coach", "car_tanker", "car_logs", "car_container"}, hw - 32, railsY + railsH, 0.5);
    // Placed before the panel, which reaches up to 41 - hh and so covers the lowest part of both
    // pieces.
    s.put(std::string(id) + "_flyby_1", -60, 14 - hh, 0.5, 0);
    s.put(std::string(id) + "_flyby_0", 40, 14 - hh, 0.5, 0);
    s.slice("station_focus_bottom_bg", 0, 13 - hh, 0.5, 0, Screen::W, 3, 3);
    double barY = 13 - hh;
    s.put("citydot", 8 - hw + 1, barY + 28 - 10.5, 0.5, 0.5);
    s.text("MUNICH", 8 - hw + 1 + 3, barY + 28 - 10.5, pal::white, 0);
    s.text("2m 10s", 3 - hw, barY + 7, Rgba{0, 255, 0, 255}, 0);
    s.put("train_boost", 31 - hw / 4, barY + 28 - 13, 0.5, 0.5);
    s.slice("progbar_bg", -hw / 4 - 1, barY, 0, 0.5, 62, 2, 2);
    s.slice("train_focus_top_bg", 0, hh, 0.5, 1, 170, 35, 35);
    s.put("train_focus_top_button_right", 85 - 12 + 6, hh - 1, 0.5, 1);
    s.put("train_focus_top_button_left", -(85 - 12 + 6), hh - 1, 0.5, 1);
    s.text("CHERRY LINE", 0, hh - 7, pal::white);
    s.put("level_button", 15 - hw, hh - 12, 0.5, 0.5);
    s.put("trainlist_button", hw - 14, hh - 12, 0.5, 0.5);
    s.hud();
    return s.c;
}

}  // namespace

Canvas contactSheet(const Art& art, int zoom, const std::string& filter) {
    // image is borrowed, never owned, and stays valid only while the map it came from does.
    struct Item {
        std::string name;
        const Canvas* image;
    };
    std::vector<Item> items;
    auto take = [&](const std::string& prefix, const std::map<std::string, Canvas>& m) {
        // The filter is a plain, case-sensitive substring test on the map's own name, and an empty
        // one keeps everything.
        for (auto& [n, c] : m)
            if (filter.empty() || n.find(filter) != std::string::npos) items.push_back({prefix + n, &c});
    };
    take("", art.game.elements());
    take("", art.backgrounds.elements());
    take("", art.images);
    // Declared at function level because items will point into it. It is filled completely before
    // take reads it.
    std::map<std::string, Canvas> previews;
    // The first four figures wear ordinary clothes; the next four repeat those looks under a
    // costume.
    const char* costumes[] = {"", "", "", "", "santa", "robot", "bear", "knight"};
    for (int k = 0; k < 8; ++k)
        if (art.game.find("dotling-head") && art.game.find("costumes/bear"))
            previews["preview/dotling" + std::to_string(k)] =
                dotlingPreview(art.game, k % 2 == 0, k % 4, costumes[k]);
    // Without these three the scenes are left out and the rest of the sheet is still made.
    if (art.game.find("engine_001") && art.backgrounds.find("station_001") &&
        art.images.count("Images/01_strip")) {
        previews["preview/station_farmland"] = stationScene(art, 1, 1, 1);
        previews["preview/station_city"] = stationScene(art, 10, 10, 13);
        previews["preview/train_alpine"] = trainScene(art, 3, 2);
        previews["preview/train_sea"] = trainScene(art, 11, 31);
        previews["preview/train_desert"] = trainScene(art, 4, 17);
    }
    take("", previews);

    const int sheetW = 1800;
    const int gap = 6, labelH = 9;
    // Shelf layout in list order so related names stay together.
    const char* samples[] = {
        "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG 0123456789",
        "the quick brown fox jumps over the lazy dog. Lost & Found: < 1m, 99+ (video) \"ok\"?",
        "!#$%&'()*+,-./:;<=>?@[\\]^_`{|}~  Congratulations! You've reached level 5!"};
    // The first shelf starts below the three font sample lines, whose height grows with the zoom.
    int x = gap, y = gap + 3 * font::kLineHeight * zoom + gap, shelf = 0;
    std::vector<std::pair<int, int>> pos;
    for (auto& it : items) {
        // Names are drawn unzoomed, so a long one can be wider than its small image and then sets
        // the width of the slot.
        int w = std::max(it.image->w() * zoom, font::textWidth(it.name)), h = it.image->h() * zoom + labelH;
        // The test on x lets an item wider than the sheet stay on an empty shelf instead of
        // leaving that shelf blank.
        if (x + w + gap > sheetW && x > gap) {
            x = gap;
            y += shelf + gap;
            shelf = 0;
        }
        pos.emplace_back(x, y);
        x += w + gap;
        shelf = std::max(shelf, h);
    }
    // The height is known only after all items are placed, which is why layout and painting are
    // separate passes. pos[k] belongs to items[k].
    Canvas sheet(sheetW, y + shelf + gap);
    sheet.fill(0, 0, sheet.w(), sheet.h(), {40, 40, 48, 255});
    for (int l = 0; l < 3; ++l) {
        // Each sample is drawn at its natural size on a canvas of its own, then enlarged below
        // into blocks of zoom by zoom pixels.
        Canvas line(font::textWidth(samples[l]) + 1, font::kLineHeight);
        font::drawText(line, 0, 0, samples[l], pal::white);
        for (int j = 0; j < line.h() * zoom; ++j)
            for (int i = 0; i < line.w() * zoom; ++i)
                if (line.solid(i / zoom, j / zoom))
                    sheet.set(gap + i, gap + l * font::kLineHeight * zoom + j, pal::white);
    }
    for (size_t k = 0; k < items.size(); ++k) {
        auto& img = *items[k].image;
        auto [px, py] = pos[k];
        checker(sheet, px, py, img.w() * zoom, img.h() * zoom);
        for (int j = 0; j < img.h() * zoom; ++j)
            for (int i = 0; i < img.w() * zoom; ++i) {
                Rgba s = img.get(i / zoom, j / zoom);
                // Blending over the checkerboard lets partly transparent pixels show as such.
                if (s.a)
                    sheet.set(px + i, py + j, mix(sheet.get(px + i, py + j), Rgba{s.r, s.g, s.b, 255}, s.a));
            }
        // The name goes one pixel under the image, in the strip that labelH reserved.
        font::drawText(sheet, px, py + img.h() * zoom + 1, items[k].name, pal::grey1);
    }
    return sheet;
}

}  // namespace art
