#pragma once
#include <string>
#include <vector>

#include "views/KWCostume.h"

// The costumes of "Text/costumes" in file order, read once on first use and kept for the run.
class KWCostumeTable {
public:
    static KWCostumeTable& instance();

    std::vector<KWCostume> costumes;
    std::string costumeFile;

    // The first costume of that exact name; null when there is none.
    const KWCostume* costumeByName(const std::string& name) const;
    // A uniform pick with the engine's unseeded generator; null when the table is empty.
    const KWCostume* randomCostume() const;

private:
    KWCostumeTable();
};
