#pragma once
#include "ui/RVMenu.h"

// The job picker with its mini map.
class RVJobsMapList : public RVMenu {
public:
    explicit RVJobsMapList(const std::map<std::string, std::any>& args = {});
};
