#pragma once
#include "ui/RVMenu.h"

// The city info screen with its stockyard upgrade.
class RVCityInfoMenu : public RVMenu {
public:
    explicit RVCityInfoMenu(const std::map<std::string, std::any>& args = {});

    // Stockyard slots one upgrade adds, and its price in bux.
    static constexpr int slotsUpgrade = 5;
    static constexpr int buxCost = 10;
};
