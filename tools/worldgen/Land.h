#pragma once
// The land mask of the map square: one byte per picture pixel, 1 on land.
#include <cstdint>
#include <vector>

#include "Geo.h"
#include "Projection.h"

namespace worldgen {

struct LandMask {
    int size = Projection::Size;
    std::vector<uint8_t> land;    // 1 = land
    std::vector<uint8_t> border;  // 1 = a country border runs through the pixel

    bool isLand(int x, int y) const {
        if (x < 0 || y < 0 || x >= size || y >= size) return false;
        return land[size_t(y) * size_t(size) + size_t(x)] != 0;
    }
};

LandMask rasterizeLand(const Geography& geo, const Projection& proj);

}  // namespace worldgen
