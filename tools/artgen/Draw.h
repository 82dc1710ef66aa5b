#pragma once
// Shapes shared by several groups of art.
#include <string>

#include "Canvas.h"
#include "Palette.h"

namespace art {

// A raised button: outlined, highlight along the top and left, a darker lip at the bottom
// and a shaded right side (captions sit two units left of centre).
Canvas button(int w, int h, const pal::Ramp& r, int corner = 2);
// A flat plate with an outline and a one-texel bevel.
Canvas plate(int w, int h, const pal::Ramp& r, int corner = 1);
// Text in the game font centred on a point, with a dark drop shadow.
void caption(Canvas& c, int cx, int cy, const std::string& text, Rgba colour);
// The coin and bux faces used by several icons.
void drawCoin(Canvas& c, int x, int y, int d);
void drawBux(Canvas& c, int x, int y, int w, int h);
void drawCrate(Canvas& c, int x, int y, int w, int h, const pal::Ramp& r);
// Opaque pixels get the outline colour ring and top-left light.
void finish(Canvas& c, const pal::Ramp& r);

}  // namespace art
