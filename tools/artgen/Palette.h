/*
 * Names the constant colours that the drawing code shares: single colours for ink, greys, glass
 * and the like, and ramps of four steps for materials. Drawing code usually fills a shape with a
 * base colour and then hands light or hi and dark to shadeEdges, so one ramp is enough to shade an
 * object in its own hue. Being constexpr at namespace scope, the values can be included in several
 * source files without clashing at link time.
 */
#pragma once
// The one shared palette. Every colour in the art comes from here; hues come as ramps
// (shadow, base, light, highlight) so light from the top left looks the same everywhere.
#include "Canvas.h"

namespace art::pal {

// Field order matters: the constants below, and the ramps written out in the scenery table, are
// filled by position from dark to hi, so swapping fields would turn highlights into shadows.
struct Ramp {
    Rgba dark, base, light, hi;
};

constexpr Rgba ink{34, 28, 38, 255};  // outlines
constexpr Rgba white{255, 255, 255, 255};
constexpr Rgba grey1{232, 232, 236, 255};
constexpr Rgba grey2{186, 186, 196, 255};
constexpr Rgba grey3{128, 128, 142, 255};
constexpr Rgba grey4{78, 78, 92, 255};
constexpr Rgba grey5{50, 48, 60, 255};
constexpr Rgba hudText{69, 56, 34, 255};  // the labels on the light bars

constexpr Ramp greys{grey4, grey3, grey2, grey1};
// Reuses the greys one step darker: steel.hi equals greys.light, so a change to grey2 shifts both
// ramps.
constexpr Ramp steel{grey5, grey4, grey3, grey2};
constexpr Ramp parchment{
    {196, 160, 110, 255}, {228, 204, 152, 255}, {242, 226, 184, 255}, {252, 244, 216, 255}};
constexpr Ramp wood{{86, 54, 36, 255}, {132, 86, 52, 255}, {172, 120, 72, 255}, {206, 160, 104, 255}};
constexpr Ramp red{{116, 28, 40, 255}, {192, 48, 52, 255}, {228, 86, 80, 255}, {250, 150, 136, 255}};
constexpr Ramp cherry{{122, 20, 52, 255}, {198, 36, 72, 255}, {234, 78, 104, 255}, {255, 150, 164, 255}};
constexpr Ramp orange{{150, 70, 24, 255}, {222, 122, 36, 255}, {246, 168, 64, 255}, {255, 208, 120, 255}};
constexpr Ramp gold{{160, 104, 20, 255}, {232, 170, 32, 255}, {255, 214, 64, 255}, {255, 244, 160, 255}};
constexpr Ramp green{{28, 84, 52, 255}, {56, 148, 72, 255}, {108, 196, 88, 255}, {180, 232, 136, 255}};
constexpr Ramp teal{{22, 76, 86, 255}, {36, 132, 136, 255}, {72, 186, 172, 255}, {150, 226, 206, 255}};
constexpr Ramp blue{{30, 40, 96, 255}, {50, 90, 180, 255}, {96, 146, 222, 255}, {168, 208, 248, 255}};
constexpr Ramp sky{{86, 146, 210, 255}, {120, 180, 232, 255}, {164, 210, 244, 255}, {208, 234, 252, 255}};
constexpr Ramp purple{{64, 30, 96, 255}, {112, 60, 160, 255}, {162, 104, 210, 255}, {210, 164, 240, 255}};
constexpr Ramp navy{{18, 22, 44, 255}, {32, 40, 72, 255}, {52, 64, 104, 255}, {86, 100, 146, 255}};
constexpr Ramp sand{{172, 128, 72, 255}, {214, 174, 110, 255}, {236, 206, 142, 255}, {250, 232, 186, 255}};
constexpr Ramp snow{{150, 170, 196, 255}, {200, 214, 232, 255}, {228, 238, 248, 255}, {250, 252, 255, 255}};
constexpr Ramp rock{{82, 72, 78, 255}, {120, 108, 108, 255}, {156, 144, 136, 255}, {196, 186, 172, 255}};
constexpr Ramp rust{{110, 46, 30, 255}, {168, 78, 44, 255}, {204, 116, 66, 255}, {232, 164, 110, 255}};
constexpr Ramp pink{{170, 70, 120, 255}, {226, 112, 170, 255}, {246, 160, 204, 255}, {255, 208, 232, 255}};
constexpr Ramp lime{{74, 120, 24, 255}, {132, 182, 36, 255}, {186, 220, 72, 255}, {226, 246, 140, 255}};
constexpr Ramp sea{{20, 60, 110, 255}, {34, 96, 160, 255}, {64, 140, 200, 255}, {140, 200, 236, 255}};

constexpr Rgba glass{150, 210, 236, 255};
constexpr Rgba smokeWhite{244, 244, 248, 255};

}  // namespace art::pal
