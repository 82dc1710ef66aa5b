#pragma once
// The game's pixel font: glyph bitmaps drawn here, packed into one page that becomes an
// atlas element, described by an AngelCode BMFont text file.
#include <string>

#include "Canvas.h"

namespace art::font {

constexpr int kLineHeight = 8;
constexpr int kBase = 5;       // rows above the baseline (the cap height)
constexpr int kGlyphRows = 7;  // cap height plus two rows of descenders
constexpr int kFallback = 0xFFFD;

struct Built {
    Canvas page;
    std::string fnt;  // glyph rectangles relative to the page
};

Built build(const std::string& pageName);

// Draws ASCII text with the same glyphs (the contact sheet's labels); returns the width.
int drawText(Canvas& c, int x, int y, const std::string& text, Rgba colour);
int textWidth(const std::string& text);

}  // namespace art::font
