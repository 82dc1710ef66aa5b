#include <algorithm>

#include "Art.h"
#include "Font.h"
#include "Palette.h"

namespace art {
namespace {

void checker(Canvas& c, int x, int y, int w, int h) {
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            bool dark = ((i / 4) + (j / 4)) % 2;
            c.set(x + i, y + j, dark ? Rgba{92, 96, 110, 255} : Rgba{120, 124, 138, 255});
        }
}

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
    const Canvas *shoes = part("dotling-shoes0"), *pants = part("dotling-pants"), *shirt = part("dotling-shirt"),
                 *head = part("dotling-head"), *eyes = part("dotling-eyes");
    double sy = shoes->h() / 2.0;
    double py = sy + shoes->h() / 2.0 + pants->h() / 2.0 - 0.25;
    double shy = py + pants->h() / 2.0 + shirt->h() / 2.0 - 0.25;
    double hy = shy + shirt->h() + shirt->h() / 10.0;
    double ey = hy + 1.5 * eyes->h();
    put(shoes, 0, sy, hair[(look + 3) % 4]);
    put(pants, 0, py, cloth[(look + 1) % 4]);
    put(shirt, 0, shy, cloth[look % 4]);
    put(head, 0, hy, skin[look % 4]);
    put(eyes, 0, ey, pal::white);
    const Canvas* hairP = part(male ? "dotling-hair0" : "dotling-hair1");
    put(hairP, 0, hy + head->h() / 2.0 - hairP->h() / 2.0, hair[look % 4]);
    if (look % 2) put(part("dotling-glasses" + std::to_string(look % 3)), 0, ey, pal::white);
    if (male && look % 2 == 0) {
        const Canvas* tie = part("dotling-tie");
        put(tie, 0, shy + shirt->h() / 2.0 - tie->h() / 2.0, cloth[(look + 2) % 4]);
        const Canvas* h = part("dotling-hacc" + std::to_string(look % 3));
        put(h, -eyes->w() / 10.0, ey - eyes->h() / 2.0 - h->h() / 2.0, hair[look % 4]);
    }
    if (!costume.empty()) {
        put(part("costumes/" + costume), 0, 0, pal::white, true);
    } else {
        std::string hat = male ? (look % 2 ? "dotling-bhat" + std::to_string(look * 5 % 17) : "dotling-mhat0")
                               : "dotling-fhat" + std::to_string(look % 2);
        if (look != 2) put(part(hat), -0.5, -0.5, cloth[(look + 3) % 4], true);
    }
    return c;
}

}  // namespace

Canvas contactSheet(const Art& art, int zoom, const std::string& filter) {
    struct Item {
        std::string name;
        const Canvas* image;
    };
    std::vector<Item> items;
    auto take = [&](const std::string& prefix, const std::map<std::string, Canvas>& m) {
        for (auto& [n, c] : m)
            if (filter.empty() || n.find(filter) != std::string::npos) items.push_back({prefix + n, &c});
    };
    take("", art.game.elements());
    take("", art.backgrounds.elements());
    take("", art.images);
    std::map<std::string, Canvas> previews;
    const char* costumes[] = {"", "", "", "", "santa", "robot", "bear", "knight"};
    for (int k = 0; k < 8; ++k)
        if (art.game.find("dotling-head") && art.game.find("costumes/bear"))
            previews["preview/dotling" + std::to_string(k)] = dotlingPreview(art.game, k % 2 == 0, k % 4, costumes[k]);
    take("", previews);

    const int sheetW = 1800;
    const int gap = 6, labelH = 9;
    // Shelf layout in list order so related names stay together.
    const char* samples[] = {"THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG 0123456789",
                             "the quick brown fox jumps over the lazy dog. Lost & Found: < 1m, 99+ (video) \"ok\"?",
                             "!#$%&'()*+,-./:;<=>?@[\\]^_`{|}~  Congratulations! You've reached level 5!"};
    int x = gap, y = gap + 3 * font::kLineHeight * zoom + gap, shelf = 0;
    std::vector<std::pair<int, int>> pos;
    for (auto& it : items) {
        int w = std::max(it.image->w() * zoom, font::textWidth(it.name)), h = it.image->h() * zoom + labelH;
        if (x + w + gap > sheetW && x > gap) {
            x = gap;
            y += shelf + gap;
            shelf = 0;
        }
        pos.emplace_back(x, y);
        x += w + gap;
        shelf = std::max(shelf, h);
    }
    Canvas sheet(sheetW, y + shelf + gap);
    sheet.fill(0, 0, sheet.w(), sheet.h(), {40, 40, 48, 255});
    for (int l = 0; l < 3; ++l) {
        Canvas line(font::textWidth(samples[l]) + 1, font::kLineHeight);
        font::drawText(line, 0, 0, samples[l], pal::white);
        for (int j = 0; j < line.h() * zoom; ++j)
            for (int i = 0; i < line.w() * zoom; ++i)
                if (line.solid(i / zoom, j / zoom)) sheet.set(gap + i, gap + l * font::kLineHeight * zoom + j, pal::white);
    }
    for (size_t k = 0; k < items.size(); ++k) {
        auto& img = *items[k].image;
        auto [px, py] = pos[k];
        checker(sheet, px, py, img.w() * zoom, img.h() * zoom);
        for (int j = 0; j < img.h() * zoom; ++j)
            for (int i = 0; i < img.w() * zoom; ++i) {
                Rgba s = img.get(i / zoom, j / zoom);
                if (s.a) sheet.set(px + i, py + j, mix(sheet.get(px + i, py + j), Rgba{s.r, s.g, s.b, 255}, s.a));
            }
        font::drawText(sheet, px, py + img.h() * zoom + 1, items[k].name, pal::grey1);
    }
    return sheet;
}

}  // namespace art
