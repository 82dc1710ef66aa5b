#pragma once
// Paints the world map picture from the land mask: sea, coasts, climate colours, borders.
#include <string>

#include "Land.h"
#include "Projection.h"

namespace worldgen {

bool paintMap(const LandMask& land, const Projection& proj, const std::string& pngPath);

}  // namespace worldgen
