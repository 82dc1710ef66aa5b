#pragma once
#include <string>
#include <vector>

namespace art {

// Where the driver and the smoke belong on each engine picture, for the engines table.
// Positions are texels from the picture's left edge and up from its bottom edge.
struct EngineGeometry {
    int id;
    std::string family;
    int width, height;
    int cabX, cabY;      // the driver's feet: seen through the cab window
    int stackX, stackY;  // top of the chimney or exhaust; 0,0 = no smoke
};

const std::vector<EngineGeometry>& engineGeometry();

}  // namespace art
