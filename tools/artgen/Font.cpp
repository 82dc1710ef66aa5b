#include "Font.h"

#include <cstdio>
#include <map>
#include <vector>

namespace art::font {
namespace {

// Rows top to bottom; row 5 is the baseline row below the caps ("kBase"), rows 5-6 are
// descenders. Widths come from the longest row.
struct Def {
    int code;
    std::vector<const char*> rows;
};

const std::vector<Def>& defs() {
    static const std::vector<Def> d = {
        {' ', {"..", "..", "..", "..", ".."}},
        {'!', {"#", "#", "#", ".", "#"}},
        {'"', {"#.#", "#.#"}},
        {'#', {".#.#.", "#####", ".#.#.", "#####", ".#.#."}},
        {'$', {".###", "##..", ".##.", "..##", "###."}},
        {'%', {"#..#", "..#.", ".#..", "#..#", "...."}},
        {'&', {".#..", "#.#.", ".#..", "#.##", ".##."}},
        {'\'', {"#", "#"}},
        {'(', {".#", "#.", "#.", "#.", ".#"}},
        {')', {"#.", ".#", ".#", ".#", "#."}},
        {'*', {"...", "#.#", ".#.", "#.#"}},
        {'+', {"...", ".#.", "###", ".#."}},
        {',', {"..", "..", "..", "..", ".#", "#."}},
        {'-', {"...", "...", "###"}},
        {'.', {".", ".", ".", ".", "#"}},
        {'/', {"..#", "..#", ".#.", "#..", "#.."}},
        {'0', {"###", "#.#", "#.#", "#.#", "###"}},
        {'1', {".#.", "##.", ".#.", ".#.", "###"}},
        {'2', {"###", "..#", "###", "#..", "###"}},
        {'3', {"###", "..#", ".##", "..#", "###"}},
        {'4', {"#.#", "#.#", "###", "..#", "..#"}},
        {'5', {"###", "#..", "###", "..#", "###"}},
        {'6', {"###", "#..", "###", "#.#", "###"}},
        {'7', {"###", "..#", "..#", ".#.", ".#."}},
        {'8', {"###", "#.#", "###", "#.#", "###"}},
        {'9', {"###", "#.#", "###", "..#", "###"}},
        {':', {".", "#", ".", "#", "."}},
        {';', {"..", ".#", "..", ".#", "#."}},
        {'<', {"..#", ".#.", "#..", ".#.", "..#"}},
        {'=', {"...", "###", "...", "###"}},
        {'>', {"#..", ".#.", "..#", ".#.", "#.."}},
        {'?', {"###", "..#", ".##", "...", ".#."}},
        {'@', {".##.", "#.##", "#.##", "#...", ".###"}},
        {'A', {".##.", "#..#", "####", "#..#", "#..#"}},
        {'B', {"###.", "#..#", "###.", "#..#", "###."}},
        {'C', {".###", "#...", "#...", "#...", ".###"}},
        {'D', {"###.", "#..#", "#..#", "#..#", "###."}},
        {'E', {"####", "#...", "###.", "#...", "####"}},
        {'F', {"####", "#...", "###.", "#...", "#..."}},
        {'G', {".###", "#...", "#.##", "#..#", ".###"}},
        {'H', {"#..#", "#..#", "####", "#..#", "#..#"}},
        {'I', {"###", ".#.", ".#.", ".#.", "###"}},
        {'J', {"..##", "...#", "...#", "#..#", ".##."}},
        {'K', {"#..#", "#.#.", "##..", "#.#.", "#..#"}},
        {'L', {"#...", "#...", "#...", "#...", "####"}},
        {'M', {"#...#", "##.##", "#.#.#", "#...#", "#...#"}},
        {'N', {"#..#", "##.#", "#.##", "#..#", "#..#"}},
        {'O', {".##.", "#..#", "#..#", "#..#", ".##."}},
        {'P', {"###.", "#..#", "###.", "#...", "#..."}},
        {'Q', {".##.", "#..#", "#..#", "#.#.", ".#.#"}},
        {'R', {"###.", "#..#", "###.", "#.#.", "#..#"}},
        {'S', {".###", "#...", ".##.", "...#", "###."}},
        {'T', {"###", ".#.", ".#.", ".#.", ".#."}},
        {'U', {"#..#", "#..#", "#..#", "#..#", ".##."}},
        {'V', {"#...#", "#...#", ".#.#.", ".#.#.", "..#.."}},
        {'W', {"#...#", "#...#", "#.#.#", "##.##", "#...#"}},
        {'X', {"#..#", "#..#", ".##.", "#..#", "#..#"}},
        {'Y', {"#.#", "#.#", ".#.", ".#.", ".#."}},
        {'Z', {"####", "...#", ".##.", "#...", "####"}},
        {'[', {"##", "#.", "#.", "#.", "##"}},
        {'\\', {"#..", "#..", ".#.", "..#", "..#"}},
        {']', {"##", ".#", ".#", ".#", "##"}},
        {'^', {".#.", "#.#"}},
        {'_', {"....", "....", "....", "....", "....", "####"}},
        {'`', {"#.", ".#"}},
        {'a', {"....", ".###", "#..#", "#..#", ".###"}},
        {'b', {"#...", "###.", "#..#", "#..#", "###."}},
        {'c', {"...", ".##", "#..", "#..", ".##"}},
        {'d', {"...#", ".###", "#..#", "#..#", ".###"}},
        {'e', {"....", ".##.", "####", "#...", ".###"}},
        {'f', {".##", "#..", "###", "#..", "#.."}},
        {'g', {"....", ".###", "#..#", "#..#", ".###", "...#", ".##."}},
        {'h', {"#...", "###.", "#..#", "#..#", "#..#"}},
        {'i', {"#", ".", "#", "#", "#"}},
        {'j', {".#", "..", ".#", ".#", ".#", ".#", "#."}},
        {'k', {"#..", "#.#", "##.", "#.#", "#.#"}},
        {'l', {"#.", "#.", "#.", "#.", ".#"}},
        {'m', {".....", "####.", "#.#.#", "#.#.#", "#.#.#"}},
        {'n', {"....", "###.", "#..#", "#..#", "#..#"}},
        {'o', {"....", ".##.", "#..#", "#..#", ".##."}},
        {'p', {"....", "###.", "#..#", "#..#", "###.", "#...", "#..."}},
        {'q', {"....", ".###", "#..#", "#..#", ".###", "...#", "...#"}},
        {'r', {"...", "#.#", "##.", "#..", "#.."}},
        {'s', {"....", ".###", "##..", "..##", "###."}},
        {'t', {".#.", "###", ".#.", ".#.", "..#"}},
        {'u', {"....", "#..#", "#..#", "#..#", ".###"}},
        {'v', {"...", "#.#", "#.#", "#.#", ".#."}},
        {'w', {".....", "#...#", "#.#.#", "#.#.#", ".#.#."}},
        {'x', {"....", "#..#", ".##.", ".##.", "#..#"}},
        {'y', {"....", "#..#", "#..#", "#..#", ".###", "...#", ".##."}},
        {'z', {"....", "####", "..#.", ".#..", "####"}},
        {'{', {".##", ".#.", "##.", ".#.", ".##"}},
        {'|', {"#", "#", "#", "#", "#", "#"}},
        {'}', {"##.", ".#.", ".##", ".#.", "##."}},
        {'~', {"....", ".#.#", "#.#."}},
        // Shown for any character the font lacks.
        {kFallback, {"####", "#..#", "#..#", "#..#", "####"}},
    };
    return d;
}

struct Glyph {
    int code;
    int w;
    const std::vector<const char*>* rows;
};

std::map<int, Glyph> glyphs() {
    std::map<int, Glyph> g;
    for (auto& d : defs()) {
        int w = 0;
        for (auto* r : d.rows) w = std::max<int>(w, static_cast<int>(std::string(r).size()));
        g[d.code] = {d.code, w, &d.rows};
    }
    return g;
}

// Every advance carries one extra texel because the game lowers all kerning by 1 at load.
int advanceOf(const Glyph& g) { return g.w + 2; }

void drawGlyph(Canvas& c, int x, int y, const Glyph& g, Rgba colour) {
    for (size_t j = 0; j < g.rows->size(); ++j) {
        std::string row = (*g.rows)[j];
        for (size_t i = 0; i < row.size(); ++i)
            if (row[i] == '#') c.set(x + static_cast<int>(i), y + static_cast<int>(j), colour);
    }
}

}  // namespace

Built build(const std::string& pageName) {
    auto gl = glyphs();
    // Non-breaking and narrow no-break spaces appear in culture-formatted numbers.
    const int spaces[] = {0xA0, 0x202F};
    constexpr int perRow = 16, cellW = 7, cellH = kGlyphRows + 1;
    int rows = (static_cast<int>(gl.size()) + perRow - 1) / perRow;
    Built out;
    out.page = Canvas(perRow * cellW + 1, rows * cellH + 1);
    std::string chars;
    char buf[256];
    int count = 0;
    auto emit = [&](int id, int x, int y, const Glyph& g) {
        std::snprintf(buf, sizeof buf,
                      "char id=%d x=%d y=%d width=%d height=%d xoffset=0 yoffset=0 xadvance=%d page=0 chnl=15\n", id, x,
                      y, g.w, kGlyphRows, advanceOf(g));
        chars += buf;
        ++count;
    };
    int i = 0;
    for (auto& [code, g] : gl) {
        int x = 1 + (i % perRow) * cellW, y = 1 + (i / perRow) * cellH;
        drawGlyph(out.page, x, y, g, Rgba{255, 255, 255, 255});
        emit(code, x, y, g);
        if (code == ' ')
            for (int s : spaces) emit(s, x, y, g);
        ++i;
    }
    std::string fnt;
    std::snprintf(buf, sizeof buf,
                  "info face=\"silkscreen\" size=%d bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=0 aa=1 "
                  "padding=0,0,0,0 spacing=1,1 outline=0\n",
                  kLineHeight);
    fnt += buf;
    std::snprintf(buf, sizeof buf, "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0\n", kLineHeight,
                  kBase, out.page.w(), out.page.h());
    fnt += buf;
    std::snprintf(buf, sizeof buf, "page id=0 file=\"%s\"\n", pageName.c_str());
    fnt += buf;
    std::snprintf(buf, sizeof buf, "chars count=%d\n", count);
    fnt += buf;
    fnt += chars;
    fnt += "kernings count=0\n";
    out.fnt = fnt;
    return out;
}

int drawText(Canvas& c, int x, int y, const std::string& text, Rgba colour) {
    static const auto gl = glyphs();
    int x0 = x;
    for (unsigned char ch : text) {
        auto it = gl.find(ch);
        const Glyph& g = it != gl.end() ? it->second : gl.at(kFallback);
        drawGlyph(c, x, y, g, colour);
        x += advanceOf(g) - 1;
    }
    return x - x0;
}

int textWidth(const std::string& text) {
    Canvas scratch(1, 1);
    return drawText(scratch, 0, 0, text, kClear);
}

}  // namespace art::font
