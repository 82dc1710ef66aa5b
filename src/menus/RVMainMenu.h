#pragma once
#include "ui/RVMenu.h"

// The main menu: the grid of buttons that open the other screens.
class RVMainMenu : public RVMenu {
public:
    explicit RVMainMenu(const std::map<std::string, std::any>& args = {});
};
