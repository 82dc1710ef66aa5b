/*
 * Paints the land mask as a picture with a colour table and writes it as a PNG. It first measures
 * how far each sea pixel is from land, then works out a climate for each 2 x 2 block, and last
 * picks one colour per pixel from these two maps, the mask and its borders. Textures come from a
 * hash of the coordinates and not from a random generator, so the same input gives the same
 * picture.
 */
#include "MapPainter.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "Biome.h"
#include "Png.h"

namespace worldgen {

namespace {

// Colours taken from the game's shared palette ramps, toned down where white labels and track
// lines must stay readable on top of them.
struct Ramp {
    // Three shades of one climate: base fills the area, light and dark draw rims and textures.
    Rgb dark, base, light;
};

// Ink outlines the coast on its land side; the five sea colours are used only on water.
constexpr Rgb Ink{34, 28, 38};
constexpr Rgb SeaDeep{22, 58, 104};
constexpr Rgb SeaMid{28, 74, 128};
constexpr Rgb SeaShallow{38, 98, 156};
constexpr Rgb SeaShadow{16, 42, 78};
constexpr Rgb SeaWave{52, 108, 164};

Ramp rampFor(Biome b) {
    switch (b) {
        case Biome::Ice:
            return {{150, 170, 196}, {200, 214, 232}, {228, 238, 248}};
        case Biome::Tundra:
            return {{98, 106, 96}, {128, 136, 118}, {156, 162, 142}};
        case Biome::Taiga:
            return {{28, 68, 56}, {40, 92, 72}, {60, 116, 88}};
        case Biome::Forest:
            return {{32, 84, 52}, {48, 112, 64}, {72, 140, 76}};
        case Biome::Farmland:
            return {{64, 106, 46}, {90, 136, 58}, {122, 164, 74}};
        case Biome::Steppe:
            return {{116, 116, 62}, {146, 146, 78}, {172, 168, 98}};
        case Biome::Desert:
            return {{140, 100, 56}, {172, 128, 72}, {198, 158, 98}};
        case Biome::Savanna:
            return {{124, 104, 46}, {156, 136, 62}, {182, 162, 82}};
        case Biome::Jungle:
            return {{20, 72, 44}, {28, 98, 54}, {44, 124, 66}};
        case Biome::Mountain:
            return {{82, 72, 78}, {120, 108, 108}, {156, 144, 136}};
        case Biome::Outback:
            return {{138, 70, 42}, {172, 94, 54}, {200, 124, 74}};
        case Biome::Canyon:
            return {{130, 62, 40}, {168, 84, 52}, {198, 114, 70}};
        case Biome::Paddy:
            return {{66, 118, 54}, {94, 152, 70}, {126, 180, 86}};
    }
    // Same colours as Farmland, for a value outside the enumerators.
    return {{64, 106, 46}, {90, 136, 58}, {122, 164, 74}};
}

// Mixes two coordinates into 32 scattered bits. The arithmetic is unsigned because it is meant to
// wrap around, which signed integers may not do.
uint32_t hash2(int x, int y) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// Smooth value noise in -1..1, for ragged climate edges.
double noise(double x, double y) {
    // floor rather than a plain cast, so that cells keep their size and order below zero.
    int xi = int(std::floor(x)), yi = int(std::floor(y));
    double fx = x - xi, fy = y - yi;
    // Scales the low 16 bits: 0 becomes -1 and 65535 becomes 1.
    auto v = [](int a, int b) { return double(hash2(a, b) & 0xFFFF) / 32767.5 - 1.0; };
    // This curve is flat at both ends of a cell, so neighbouring cells join without a visible
    // crease.
    double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    double a = v(xi, yi) + (v(xi + 1, yi) - v(xi, yi)) * sx;
    double b = v(xi, yi + 1) + (v(xi + 1, yi + 1) - v(xi, yi + 1)) * sx;
    return a + (b - a) * sy;
}

// Collects colours in the order they are first used. An index is one byte, so there is room for
// 256; the ramps, the ink and the sea colours come to 45 at most.
class Palette {
public:
    uint8_t index(Rgb c) {
        for (size_t i = 0; i < colours.size(); ++i)
            if (colours[i] == c) return uint8_t(i);
        colours.push_back(c);
        return uint8_t(colours.size() - 1);
    }
    std::vector<Rgb> colours;
};

}  // namespace

// The mask must have been made with the same projection, or climates will not lie under their
// land. The result is that of the PNG writer.
bool paintMap(const LandMask& land, const Projection& proj, const std::string& pngPath) {
    const int S = land.size;
    const size_t N = size_t(S) * size_t(S);

    // Distance to the nearest land (sea side) in pixels, capped: shallows and the coast shadow.
    std::vector<uint8_t> seaDist(N, 255);
    for (size_t i = 0; i < N; ++i)
        if (land.land[i]) seaDist[i] = 0;
    // A straight step costs 2 and a diagonal one 3, so the values are about twice the distance in
    // pixels. The first pass runs from the top left and carries distances down and right, the
    // second runs back from the bottom right; both are needed to reach water on all sides of a
    // coast.
    for (int pass = 0; pass < 2; ++pass) {  // two-pass chamfer distance
        for (int yy = 0; yy < S; ++yy) {
            int y = pass == 0 ? yy : S - 1 - yy;
            for (int xx = 0; xx < S; ++xx) {
                int x = pass == 0 ? xx : S - 1 - xx;
                size_t i = size_t(y) * size_t(S) + size_t(x);
                // Held as int so that 255 + 3 does not wrap in a byte before the cap is applied.
                int best = seaDist[i];
                int dy = pass == 0 ? -1 : 1, dx = pass == 0 ? -1 : 1;
                if (y + dy >= 0 && y + dy < S)
                    best = std::min(best, seaDist[size_t(y + dy) * size_t(S) + size_t(x)] + 2);
                // For dx = -1 the cast wraps to a huge value, and the unsigned addition wraps back
                // to i - 1.
                if (x + dx >= 0 && x + dx < S) best = std::min(best, seaDist[i + size_t(dx)] + 2);
                if (y + dy >= 0 && y + dy < S && x + dx >= 0 && x + dx < S)
                    best = std::min(best, seaDist[size_t(y + dy) * size_t(S) + size_t(x + dx)] + 3);
                seaDist[i] = uint8_t(std::min(best, 255));
            }
        }
    }

    // Climate per 2 x 2 block, from the place under it.
    const int B = S / 2;
    std::vector<uint8_t> biome(size_t(B) * size_t(B));
    const int G = 16;  // the lenses make unprojecting dear: do it on a grid and interpolate
    // One more line than there are cells, so that a cell has a grid point on both sides.
    const int GN = S / G + 1;
    std::vector<double> glon(size_t(GN) * size_t(GN)), glat(size_t(GN) * size_t(GN));
    for (int gy = 0; gy < GN; ++gy)
        for (int gx = 0; gx < GN; ++gx) {
            double lon, lat;
            proj.unproject({double(gx * G), double(gy * G)}, lon, lat);
            glon[size_t(gy) * size_t(GN) + size_t(gx)] = lon;
            glat[size_t(gy) * size_t(GN) + size_t(gx)] = lat;
        }
    for (int by = 0; by < B; ++by)
        for (int bx = 0; bx < B; ++bx) {
            // The middle of the block, in picture pixels.
            double px = bx * 2 + 1, py = by * 2 + 1;
            // Stops at GN - 2 because the interpolation also reads gx + 1 and gy + 1. For px = 41
            // the cell is 2 and fx is (41 - 32) / 16 = 0.5625.
            int gx = std::min(int(px) / G, GN - 2), gy = std::min(int(py) / G, GN - 2);
            double fx = (px - gx * G) / G, fy = (py - gy * G) / G;
            auto at = [&](const std::vector<double>& v, int x, int y) {
                return v[size_t(y) * size_t(GN) + size_t(x)];
            };
            auto lerp = [&](const std::vector<double>& v) {
                double a = at(v, gx, gy) + (at(v, gx + 1, gy) - at(v, gx, gy)) * fx;
                double b = at(v, gx, gy + 1) + (at(v, gx + 1, gy + 1) - at(v, gx, gy + 1)) * fx;
                return a + (b - a) * fy;
            };
            double lon = lerp(glon), lat = lerp(glat);
            // A coarse wave plus a finer one at half strength stays within -1.5 to 1.5, so a place
            // is moved by at most 4.2 degrees of longitude and 3 of latitude before its climate is
            // looked up. The added constants give the two directions unrelated patterns.
            double n1 = noise(px / 23.0, py / 23.0) + 0.5 * noise(px / 9.0 + 40, py / 9.0 + 17);
            double n2 = noise(px / 23.0 + 91, py / 23.0 + 7) + 0.5 * noise(px / 9.0 + 3, py / 9.0 + 55);
            biome[size_t(by) * size_t(B) + size_t(bx)] = uint8_t(biomeAt(lon + 2.8 * n1, lat + 2.0 * n2));
        }

    Palette pal;
    std::vector<uint8_t> out(N);
    auto isLand = [&](int x, int y) { return land.isLand(x, y); };
    for (int y = 0; y < S; ++y) {
        for (int x = 0; x < S; ++x) {
            size_t i = size_t(y) * size_t(S) + size_t(x);
            Rgb c;
            if (!land.land[i]) {
                // In steps of 2 per pixel: up to 5 is about two pixels from land, up to 16 about
                // eight, and the wave marks start beyond ten.
                int d = seaDist[i];
                if (isLand(x - 1, y - 1) || isLand(x - 2, y - 1) || isLand(x - 1, y - 2))
                    c = SeaShadow;  // land casts its shadow to the lower right
                else if (d <= 5)
                    c = SeaShallow;
                else if (d <= 16)
                    c = SeaMid;
                else
                    c = SeaDeep;
                // Sparse wave marks on open water.
                if (d > 20) {
                    // One mark per cell of 24 x 12 pixels. With ox = 5 and oy = 3 it covers
                    // columns 5 and 6 of row 3 and columns 7 and 8 of row 2; as ox is at most 19,
                    // its four columns fit in the cell.
                    uint32_t h = hash2(x / 24, y / 12);
                    int ox = int(h % 20), oy = int((h >> 8) % 8);
                    int lx = x % 24 - ox, ly = y % 12 - oy;
                    if ((ly == 0 && (lx == 0 || lx == 1)) || (ly == -1 && (lx == 2 || lx == 3)) ||
                        (ly == 0 && lx == 4 && false))
                        c = SeaWave;
                }
            } else {
                Biome b = Biome(biome[size_t(y / 2) * size_t(B) + size_t(x / 2)]);
                Ramp r = rampFor(b);
                // isLand is false outside the picture, so land that runs off the edge gets an ink
                // line there too.
                bool coast = !isLand(x - 1, y) || !isLand(x + 1, y) || !isLand(x, y - 1) || !isLand(x, y + 1);
                if (coast) {
                    c = Ink;
                } else {
                    c = r.base;
                    // Light from the top left: the rim under a top or left coast is lit, the
                    // rim along a bottom or right coast is in shade.
                    bool litRim = !isLand(x - 2, y) || !isLand(x, y - 2) || !isLand(x - 1, y - 1);
                    // Coast pixels are already taken, so these tests find the next pixel inward.
                    // On a narrow strip where both rims apply, the lit one wins.
                    bool shadeRim = !isLand(x + 2, y) || !isLand(x, y + 2) || !isLand(x + 1, y + 1);
                    uint32_t h = hash2(x, y);
                    if (litRim)
                        c = r.light;
                    else if (shadeRim)
                        c = r.dark;
                    else {
                        switch (b) {
                            case Biome::Forest:
                            case Biome::Taiga:
                            case Biome::Jungle: {
                                // Little trees: a lit crown over a dark foot, on a jittered grid.
                                uint32_t t = hash2(x / 4, y / 4);
                                // Both offsets are 0 to 2, so the foot one row below the crown
                                // still lies in the same 4 x 4 cell.
                                int cx = int(t % 3), cy = int((t >> 4) % 3);
                                int lx = x % 4, ly = y % 4;
                                if (lx == cx && ly == cy)
                                    c = r.light;
                                else if (lx == cx && ly == cy + 1)
                                    c = r.dark;
                                break;
                            }
                            case Biome::Mountain: {
                                // Peaks: a lit left flank and a dark right flank.
                                uint32_t t = hash2(x / 7, y / 6);
                                int px = x % 7, py = y % 6;
                                // With top = 1 the summit is a light pixel at column 3 of row 1,
                                // and the flanks spread to columns 2 and 4, then 1 and 5. At dy =
                                // 0 both flanks meet and light is tested first.
                                int top = 1 + int(t % 2);
                                int dy = py - top;
                                if (dy >= 0 && dy <= 2) {
                                    if (px == 3 - dy)
                                        c = r.light;
                                    else if (px == 3 + dy)
                                        c = r.dark;
                                }
                                break;
                            }
                            case Biome::Desert:
                            case Biome::Outback:
                            case Biome::Canyon: {
                                // Dune ridges.
                                int k = (x + 2 * (y / 5)) % 9;
                                // Light covers k 0 to 2 on one row, dark covers k 1 to 3 on the
                                // row below, which sets the shade one pixel to the right. Each
                                // band of five rows moves the pattern two pixels left.
                                if (y % 5 == 0 && k < 3)
                                    c = r.light;
                                else if (y % 5 == 1 && k >= 1 && k < 4)
                                    c = r.dark;
                                break;
                            }
                            case Biome::Farmland:
                            case Biome::Paddy: {
                                // Field patches.
                                uint32_t t = hash2(x / 6, y / 5);
                                // The hash is shared by a whole 6 x 5 patch: about one patch in
                                // eight is light, another one in eight is chequered with dark, and
                                // the rest stay plain.
                                if ((t & 7) == 0)
                                    c = r.light;
                                else if ((t & 7) == 1 && (x + y) % 2 == 0)
                                    c = r.dark;
                                break;
                            }
                            // Ice, Tundra, Steppe and Savanna get loose specks, about one pixel in
                            // 32 light and as many dark.
                            default:
                                if ((h & 31) == 0)
                                    c = r.light;
                                else if ((h & 31) == 1)
                                    c = r.dark;
                        }
                    }
                    // Comes after the texture so that borders stay visible over it, and only off
                    // the coast so that the ink line is not broken. Painting alternate pixels
                    // makes the border dotted.
                    if (land.border[i] && (x + y) % 2 == 0) c = r.dark;
                }
            }
            out[i] = pal.index(c);
        }
    }
    return writeIndexedPng(pngPath, S, S, out, pal.colours);
}

}  // namespace worldgen
