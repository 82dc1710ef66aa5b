/*
 * Gathers named canvases, arranges them on one page and describes where each landed. The
 * placements filled by packing are passed on to the JSON step together with the page size. They
 * point at canvases owned by the atlas, so the atlas has to outlive them. Bad elements throw,
 * while the two file writers report failure by returning false.
 */
#include "Atlas.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "platform/Image.h"

namespace art {

void Atlas::add(const std::string& name, Canvas image) {
    if (image.w() <= 0 || image.h() <= 0) throw std::runtime_error("empty element " + name);
    // emplace leaves an existing entry alone, so a repeated name throws and the first picture
    // stays.
    if (!_elements.emplace(name, std::move(image)).second)
        throw std::runtime_error("duplicate element " + name);
}

const Canvas* Atlas::find(const std::string& name) const {
    auto it = _elements.find(name);
    // The pointer stays valid through later adds, because a map does not move its entries.
    return it == _elements.end() ? nullptr : &it->second;
}

Canvas Atlas::pack(int pageWidth, std::vector<Placed>& placed) const {
    std::vector<std::pair<std::string, const Canvas*>> order;
    for (auto& [n, c] : _elements) order.emplace_back(n, &c);
    // Equal heights fall back to the name, so the same elements give the same page on every run.
    std::stable_sort(order.begin(), order.end(), [](auto& a, auto& b) {
        if (a.second->h() != b.second->h()) return a.second->h() > b.second->h();
        return a.first < b.first;
    });
    placed.clear();
    int x = kPadding, y = kPadding, shelf = 0;
    for (auto& [n, c] : order) {
        // Padding is needed on both sides: a 128 wide page takes elements up to 124.
        if (c->w() + 2 * kPadding > pageWidth) throw std::runtime_error("element wider than the page: " + n);
        // On a 128 wide page, two elements 60 wide go at x 2 and 64; the next x is 126, so a third
        // opens a new shelf.
        if (x + c->w() + kPadding > pageWidth) {
            x = kPadding;
            y += shelf + kPadding;
            shelf = 0;
        }
        placed.push_back({n, x, y, c});
        x += c->w() + kPadding;
        shelf = std::max(shelf, c->h());
    }
    // An empty atlas uses 4 rows and still gets a page 64 high; 70 used rows give 128.
    int used = y + shelf + kPadding;
    int pageH = 64;
    while (pageH < used) pageH *= 2;
    Canvas page(pageWidth, pageH);
    // Only pixels are copied; lettering boxes stay with the source canvas, where json reads them.
    for (auto& p : placed) page.blit(*p.image, p.x, p.y);
    // Placement order was by height; the description is listed by name.
    std::sort(placed.begin(), placed.end(), [](auto& a, auto& b) { return a.name < b.name; });
    return page;
}

// Names are written unescaped, so they must not contain quotes or backslashes.
std::string Atlas::json(const std::vector<Placed>& placed, int pageW, int pageH) const {
    std::string s = "{\"frames\": {\n";
    char buf[512];
    for (size_t i = 0; i < placed.size(); ++i) {
        auto& p = placed[i];
        int w = p.image->w(), h = p.image->h();
        std::snprintf(buf, sizeof buf,
                      "\t\"%s\": {\"frame\": {\"x\":%d,\"y\":%d,\"w\":%d,\"h\":%d}, \"rotated\": false, "
                      "\"trimmed\": false, \"spriteSourceSize\": {\"x\":0,\"y\":0,\"w\":%d,\"h\":%d}, "
                      "\"sourceSize\": {\"w\":%d,\"h\":%d}",
                      p.name.c_str(), p.x, p.y, w, h, w, h, w, h);
        s += buf;
        // The element's object is still open here, so the optional key can follow; the brace comes
        // below.
        if (!p.image->lettering().empty()) {
            s += ", \"lettering\": [";
            for (size_t k = 0; k < p.image->lettering().size(); ++k) {
                const auto& b = p.image->lettering()[k];
                std::snprintf(buf, sizeof buf, "%s{\"x\":%d,\"y\":%d,\"w\":%d,\"h\":%d}", k ? "," : "", b.x,
                              b.y, b.w, b.h);
                s += buf;
            }
            s += "]";
        }
        // JSON allows no comma after the last entry.
        s += i + 1 < placed.size() ? "},\n" : "}\n";
    }
    std::snprintf(buf, sizeof buf,
                  "},\n\"meta\": {\"app\": \"artgen\", \"image\": \"%s.png\", \"format\": \"RGBA8888\", "
                  "\"size\": {\"w\":%d,\"h\":%d}, \"scale\": \"1\"}\n}\n",
                  _name.c_str(), pageW, pageH);
    s += buf;
    return s;
}

bool writePng(const std::string& path, const Canvas& image) {
    platform::Image img;
    img.width = image.w();
    img.height = image.h();
    img.rgba.reserve(image.pixels().size() * 4);
    for (const Rgba& p : image.pixels()) img.rgba.insert(img.rgba.end(), {p.r, p.g, p.b, p.a});
    const std::vector<uint8_t> bytes = platform::encodePng(img, false, 9);
    if (bytes.empty()) return false;
    return writeText(path, std::string(bytes.begin(), bytes.end()));
}

// Binary mode keeps line ends and PNG bytes unchanged; zero bytes survive because the length comes
// from the string.
bool writeText(const std::string& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    f.write(text.data(), static_cast<std::streamsize>(text.size()));
    return static_cast<bool>(f);
}

}  // namespace art
