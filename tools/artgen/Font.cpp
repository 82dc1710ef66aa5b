/*
 * Holds a pixel font as rows of text and turns it into glyphs, adding accented capitals by joining
 * a base letter with a mark. The same glyph set feeds two outputs: build() lays it out on a page
 * with a matching BMFont text description, and drawText() stamps it straight onto a canvas, so
 * captions look like the game's own text. Both take their spacing from advanceOf(), which is one
 * texel larger than the spacing seen on screen. A change to a glyph or to the spacing therefore
 * reaches both.
 */
#include "Font.h"

#include <cstdio>
#include <map>
#include <vector>

namespace art::font {
namespace {

// Rows top to bottom; row 5 is the baseline row below the caps ("kBase"), rows 5-6 are
// descenders. Widths come from the longest row.
struct Def {
    // Keys are Unicode code points, apart from kFallback, which marks the replacement box.
    int code;
    // The first string sits on the cap line, so lower-case letters without an ascender begin with
    // a row of dots to push them down. Strings missing at the bottom simply draw nothing.
    std::vector<const char*> rows;
};

// The table is built on the first call and shared afterwards. Dots count towards width, which is
// how the blank space gets its 2 texels and why a trailing dot column, as in 'l', adds room on the
// right.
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

// A glyph ready to draw, with its measured width. Strings may differ in length, because the
// missing right-hand part is treated as empty.
struct Glyph {
    int code = 0;
    int w = 0;
    int top = 0;  // rows above the cap line (accents), as a negative offset
    std::vector<std::string> rows;
};

Glyph fromRows(int code, const std::vector<std::string>& rows, int top = 0) {
    Glyph g{code, 0, top, rows};
    for (auto& r : rows) g.w = std::max<int>(g.w, static_cast<int>(r.size()));
    return g;
}

enum Mark {
    Grave,
    Acute,
    Circumflex,
    Tilde,
    Diaeresis,
    Ring,
    Caron,
    Breve,
    Macron,
    Dot,
    DoubleAcute,
    Cedilla,
    Ogonek
};

// Marks over a capital take the two rows above the cap line; marks under it take the two
// descender rows. Patterns are centred over the letter.
Glyph marked(int code, const Glyph& base, Mark m) {
    // Every pattern has exactly two strings, even when the mark needs one. The empty first string
    // in Diaeresis, Macron and Dot keeps the mark on the row next to the letter and keeps the
    // fixed offset of -2 correct.
    static const std::map<Mark, std::vector<std::string>> marks = {
        {Grave, {"#.", ".#"}},     {Acute, {".#", "#."}},           {Circumflex, {".#.", "#.#"}},
        {Tilde, {".#.#", "#.#."}}, {Diaeresis, {"", "#.#"}},        {Ring, {".#.", "#.#"}},
        {Caron, {"#.#", ".#."}},   {Breve, {"#..#", ".##."}},       {Macron, {"", "###"}},
        {Dot, {"", "#"}},          {DoubleAcute, {".#.#", "#.#."}}, {Cedilla, {".#", "#."}},
        {Ogonek, {"#.", ".#"}},
    };
    auto& mk = marks.at(m);
    int mw = 0;
    for (auto& r : mk) mw = std::max<int>(mw, static_cast<int>(r.size()));
    if (m == Diaeresis && base.w >= 4) mw = 4;
    auto centred = [&](std::string r) {
        if (m == Diaeresis && base.w >= 4 && r == "#.#") r = "#..#";
        // The + 1 rounds an uneven remainder to the right. A three-texel mark on a four-texel
        // letter gets (4 - 3 + 1) / 2 = 1 dot of padding, and on a five-texel letter also 1, which
        // is exact there. The clamp below covers marks too wide for the letter.
        int pad = (base.w - static_cast<int>(r.size()) + 1) / 2;
        return std::string(std::max(0, pad), '.') + r;
    };
    std::vector<std::string> rows(base.rows);
    while (rows.size() < 5) rows.push_back("");
    if (m == Ring) rows.front() = std::string(base.rows.front());
    if (m == Cedilla || m == Ogonek) {
        // The letter has to be exactly five rows tall here, so that the mark lands on rows 5 and
        // 6, the descender rows.
        rows.resize(5);
        for (auto& r : mk) {
            // An ogonek hangs from the right edge and a cedilla from the middle. Under a
            // four-texel letter the ogonek rows become "..#." and "...#", the cedilla rows "..#"
            // and ".#.".
            std::string line = m == Ogonek ? std::string(std::max(0, base.w - 2), '.') + r : centred(r);
            rows.push_back(line);
        }
        return fromRows(code, rows);
    }
    std::vector<std::string> out;
    for (auto& r : mk) out.push_back(r.empty() ? "" : centred(r));
    out.insert(out.end(), rows.begin(), rows.end());
    // Two rows were put in front, so the offset of -2 brings the letter's own first row back to
    // the cap line. Without it accented capitals would sit two texels lower than plain ones.
    return fromRows(code, out, -2);
}

// Plain glyphs go in first because composed ones look up their base letter in the same map, and
// at() throws if that letter is absent. The map is ordered by code, which also fixes the order of
// cells on the page.
std::map<int, Glyph> glyphs() {
    std::map<int, Glyph> g;
    for (auto& d : defs()) {
        std::vector<std::string> rows(d.rows.begin(), d.rows.end());
        g[d.code] = fromRows(d.code, rows);
    }
    // Capitals of Latin-1 and Latin Extended-A: typed train and friend names are upper-cased.
    struct Composed {
        int code;
        char base;
        Mark mark;
    };
    static const Composed composed[] = {
        {0xC0, 'A', Grave},       {0xC1, 'A', Acute},        {0xC2, 'A', Circumflex},
        {0xC3, 'A', Tilde},       {0xC4, 'A', Diaeresis},    {0xC5, 'A', Ring},
        {0xC7, 'C', Cedilla},     {0xC8, 'E', Grave},        {0xC9, 'E', Acute},
        {0xCA, 'E', Circumflex},  {0xCB, 'E', Diaeresis},    {0xCC, 'I', Grave},
        {0xCD, 'I', Acute},       {0xCE, 'I', Circumflex},   {0xCF, 'I', Diaeresis},
        {0xD1, 'N', Tilde},       {0xD2, 'O', Grave},        {0xD3, 'O', Acute},
        {0xD4, 'O', Circumflex},  {0xD5, 'O', Tilde},        {0xD6, 'O', Diaeresis},
        {0xD9, 'U', Grave},       {0xDA, 'U', Acute},        {0xDB, 'U', Circumflex},
        {0xDC, 'U', Diaeresis},   {0xDD, 'Y', Acute},        {0x100, 'A', Macron},
        {0x102, 'A', Breve},      {0x104, 'A', Ogonek},      {0x106, 'C', Acute},
        {0x108, 'C', Circumflex}, {0x10A, 'C', Dot},         {0x10C, 'C', Caron},
        {0x10E, 'D', Caron},      {0x112, 'E', Macron},      {0x114, 'E', Breve},
        {0x116, 'E', Dot},        {0x118, 'E', Ogonek},      {0x11A, 'E', Caron},
        {0x11C, 'G', Circumflex}, {0x11E, 'G', Breve},       {0x120, 'G', Dot},
        {0x122, 'G', Cedilla},    {0x124, 'H', Circumflex},  {0x128, 'I', Tilde},
        {0x12A, 'I', Macron},     {0x12C, 'I', Breve},       {0x12E, 'I', Ogonek},
        {0x130, 'I', Dot},        {0x134, 'J', Circumflex},  {0x136, 'K', Cedilla},
        {0x139, 'L', Acute},      {0x13B, 'L', Cedilla},     {0x13D, 'L', Caron},
        {0x143, 'N', Acute},      {0x145, 'N', Cedilla},     {0x147, 'N', Caron},
        {0x14C, 'O', Macron},     {0x14E, 'O', Breve},       {0x150, 'O', DoubleAcute},
        {0x154, 'R', Acute},      {0x156, 'R', Cedilla},     {0x158, 'R', Caron},
        {0x15A, 'S', Acute},      {0x15C, 'S', Circumflex},  {0x15E, 'S', Cedilla},
        {0x160, 'S', Caron},      {0x162, 'T', Cedilla},     {0x164, 'T', Caron},
        {0x168, 'U', Tilde},      {0x16A, 'U', Macron},      {0x16C, 'U', Breve},
        {0x16E, 'U', Ring},       {0x170, 'U', DoubleAcute}, {0x172, 'U', Ogonek},
        {0x174, 'W', Circumflex}, {0x176, 'Y', Circumflex},  {0x178, 'Y', Diaeresis},
        {0x179, 'Z', Acute},      {0x17B, 'Z', Dot},         {0x17D, 'Z', Caron},
    };
    // Reads the base from the map being filled, so a change to a plain capital carries over to its
    // accented forms.
    for (auto& c : composed) g[c.code] = marked(c.code, g.at(c.base), c.mark);
    // Letters of their own.
    g[0xC6] = fromRows(0xC6, {".####", "#.#..", "#####", "#.#..", "#.###"});               // AE
    g[0xD0] = fromRows(0xD0, {".###.", ".#..#", "###.#", ".#..#", ".###."});               // ETH
    // Shares the rows of 0xD0, so that entry has to be stored before this line runs.
    g[0x110] = fromRows(0x110, g.at(0xD0).rows);                                           // D with stroke
    g[0xD8] = fromRows(0xD8, {".###", "#.##", "#.##", "##.#", "###."});                    // O with stroke
    g[0xDE] = fromRows(0xDE, {"#...", "###.", "#..#", "###.", "#..."});                    // THORN
    g[0x126] = fromRows(0x126, {"#..#", "####", "#..#", "####", "#..#"});                  // H with stroke
    g[0x141] = fromRows(0x141, {".#..", ".#..", ".##.", "##..", ".###"});                  // L with stroke
    g[0x14A] = fromRows(0x14A, {"#..#", "##.#", "#.##", "#..#", "#..#", "...#", "..#."});  // ENG
    g[0x152] = fromRows(0x152, {".####", "#.#..", "#.###", "#.#..", ".####"});             // OE
    g[0x166] = fromRows(0x166, {"###", ".#.", "###", ".#.", ".#."});                       // T with stroke
    return g;
}

// Every advance carries one extra texel because the game lowers all kerning by 1 at load.
int advanceOf(const Glyph& g) { return g.w + 2; }

// The y given is the cap line, and top shifts accented glyphs up from there. Only '#' writes a
// texel, so whatever lies behind the letter stays in place.
void drawGlyph(Canvas& c, int x, int y, const Glyph& g, Rgba colour) {
    for (size_t j = 0; j < g.rows.size(); ++j) {
        const std::string& row = g.rows[j];
        for (size_t i = 0; i < row.size(); ++i)
            if (row[i] == '#') c.set(x + static_cast<int>(i), y + g.top + static_cast<int>(j), colour);
    }
}

}  // namespace

// Page and description come from one pass over the glyphs, so each rectangle in the text matches
// where its glyph was drawn. The char lines are gathered in their own string because the header
// lines, including their count, must come before them.
Built build(const std::string& pageName) {
    auto gl = glyphs();
    // Non-breaking and narrow no-break spaces appear in culture-formatted numbers.
    const int spaces[] = {0xA0, 0x202F};
    // A cell holds two accent rows, the glyph rows and one spare row. The widest glyphs are 5
    // texels, so a cell width of 7 keeps neighbours apart; a glyph of 7 or more would touch the
    // next one.
    constexpr int perRow = 16, cellW = 7, cellH = kGlyphRows + 3, accentRows = 2;
    // Rounds up so that a partly filled last row still gets space: 33 glyphs would need (33 + 15)
    // / 16 = 3 rows.
    int rows = (static_cast<int>(gl.size()) + perRow - 1) / perRow;
    Built out;
    out.page = Canvas(perRow * cellW + 1, rows * cellH + 1);
    std::string chars;
    char buf[256];
    int count = 0;
    auto emit = [&](int id, int x, int y, const Glyph& g) {
        // A negative top makes the rectangle taller: an offset of -2 adds two rows, so the accent
        // is included while the lower edge stays level with the other glyphs.
        int height = std::max(kGlyphRows - g.top, static_cast<int>(g.rows.size()));
        std::snprintf(
            buf, sizeof buf,
            "char id=%d x=%d y=%d width=%d height=%d xoffset=0 yoffset=%d xadvance=%d page=0 chnl=15\n", id,
            x, y + g.top, g.w, height, g.top, advanceOf(g));
        chars += buf;
        ++count;
    };
    int i = 0;
    for (auto& [code, g] : gl) {
        // The extra accentRows puts the cap line two rows into the cell. In the first row it is y
        // 3, so an accented capital starts at y 1 and stays clear of the page edge.
        int x = 1 + (i % perRow) * cellW, y = 1 + accentRows + (i / perRow) * cellH;
        drawGlyph(out.page, x, y, g, Rgba{255, 255, 255, 255});
        emit(code, x, y, g);
        if (code == ' ')
            for (int s : spaces) emit(s, x, y, g);
        ++i;
    }
    std::string fnt;
    std::snprintf(
        buf, sizeof buf,
        "info face=\"silkscreen\" size=%d bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=0 aa=1 "
        "padding=0,0,0,0 spacing=1,1 outline=0\n",
        kLineHeight);
    fnt += buf;
    std::snprintf(buf, sizeof buf, "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0\n",
                  kLineHeight, kBase, out.page.w(), out.page.h());
    fnt += buf;
    std::snprintf(buf, sizeof buf, "page id=0 file=\"%s\"\n", pageName.c_str());
    fnt += buf;
    // Uses the number of emitted lines rather than the size of the glyph map, since the two extra
    // spaces have lines but no glyphs of their own.
    std::snprintf(buf, sizeof buf, "chars count=%d\n", count);
    fnt += buf;
    fnt += chars;
    fnt += "kernings count=0\n";
    out.fnt = fnt;
    return out;
}

// Returns the distance the pen moved, which includes the gap after the last letter: "AB" gives 5 +
// 5 = 10 although its ink is 9 wide. An empty string gives 0. The glyph set is built on the first
// call and kept for later ones.
int drawText(Canvas& c, int x, int y, const std::string& text, Rgba colour) {
    static const auto gl = glyphs();
    int x0 = x;
    // Text is read byte by byte, so callers should pass ASCII; a multi-byte character would be
    // looked up as several separate codes. The unsigned type keeps bytes above 127 from turning
    // into negative keys.
    for (unsigned char ch : text) {
        auto it = gl.find(ch);
        const Glyph& g = it != gl.end() ? it->second : gl.at(kFallback);  // ASCII only here
        drawGlyph(c, x, y, g, colour);
        x += advanceOf(g) - 1;
    }
    return x - x0;
}

int textWidth(const std::string& text) {
    // Measures by running drawText() on a throwaway canvas, so the width always follows the
    // spacing and the fallback used for real drawing.
    Canvas scratch(1, 1);
    return drawText(scratch, 0, 0, text, kClear);
}

}  // namespace art::font
