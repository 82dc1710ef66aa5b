#pragma once
#include <string>

#include "platform/scene/Geometry.h"

// One row of the costume table: a full-figure picture a Dotling can wear over its clothes.
class KWCostume {
public:
    KWCostume() = default;
    // "name,file,cost,R.G.B". Missing fields stay empty; a shoe colour that does not read is white.
    explicit KWCostume(const std::string& line);

    std::string file;  // the picture is "costumes/" + file
    std::string name;  // what Dotlings and the daily event ask for
    std::string cost;  // kept as written
    platform::Color shoe;

    std::string elementName() const { return "costumes/" + file; }
};
