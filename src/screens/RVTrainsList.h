#pragma once
#include "ui/RVMenu.h"

// The list of the player's trains.
class RVTrainsList : public RVMenu {
public:
    explicit RVTrainsList(const std::map<std::string, std::any>& args = {});
};
