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
