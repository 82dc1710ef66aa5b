#pragma once
#include <any>
#include <map>
#include <string>

#include "ui/RVMenu.h"

// The craft screen: crates, parts and crafting. So far only its titled frame; the HUD close button closes it.
class RVCraftMenu : public RVMenu {
public:
    explicit RVCraftMenu(const std::map<std::string, std::any>& args = {});
};
