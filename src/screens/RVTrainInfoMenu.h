#pragma once
#include "ui/RVMenu.h"

// The train info screen.
class RVTrainInfoMenu : public RVMenu {
public:
    explicit RVTrainInfoMenu(const std::map<std::string, std::any>& args = {});
};
