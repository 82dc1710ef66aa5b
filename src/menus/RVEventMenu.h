#pragma once
#include <any>
#include <map>
#include <string>

#include "ui/RVMenu.h"

// The daily event screen. So far only its titled frame; the HUD close button closes it.
class RVEventMenu : public RVMenu {
public:
    explicit RVEventMenu(const std::map<std::string, std::any>& args = {});
};
