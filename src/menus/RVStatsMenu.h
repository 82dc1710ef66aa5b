#pragma once
#include <any>
#include <map>
#include <string>

#include "ui/RVMenu.h"

// The statistics screen. So far only its titled frame; the HUD close button closes it.
class RVStatsMenu : public RVMenu {
public:
    explicit RVStatsMenu(const std::map<std::string, std::any>& args = {});
};
