#pragma once
#include <memory>

#include "ui/RVMenu.h"

class RVStatsGraph;

// The player's level, the chart of the past days and six lifetime totals.
class RVStatsMenu : public RVMenu {
public:
    explicit RVStatsMenu(const std::map<std::string, std::any>& args = {});

    std::shared_ptr<RVStatsGraph> _graph;
};
