#pragma once
#include <any>
#include <map>
#include <string>

#include "ui/RVMenu.h"

// The awards list. So far only its titled frame; the HUD close button closes it.
class RVAchievementsList : public RVMenu {
public:
    explicit RVAchievementsList(const std::map<std::string, std::any>& args = {});
};
