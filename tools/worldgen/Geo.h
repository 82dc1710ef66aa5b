#pragma once
// Land and borders from a TopoJSON topology (Natural Earth through the world-atlas package).
#include <optional>
#include <string>
#include <vector>

namespace worldgen {

struct LonLat {
    double lon = 0, lat = 0;
};
using Ring = std::vector<LonLat>;

struct Geography {
    std::vector<std::vector<Ring>> landPolygons;  // each polygon: outer ring, then holes
    std::vector<Ring> borders;                    // arcs that two countries share
};

std::optional<Geography> loadTopology(const std::string& path, std::string& error);

}  // namespace worldgen
