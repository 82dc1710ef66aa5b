#pragma once
#include <memory>
#include <utility>
#include <vector>

#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"
#include "ui/RVMenu.h"

class RVStatsGraph;

// The player's level, the chart of the past days and six lifetime totals.
class RVStatsMenu : public RVMenu {
public:
    RVStatsMenu();

    std::shared_ptr<RVStatsGraph> _graph;

    // The bar and the title along the top edge, the totals under it, the chart along the bottom edge.
    void layoutScreen(const platform::ScreenSize& size) override;

private:
    std::shared_ptr<platform::NineSliceSprite> _bar;
    std::shared_ptr<platform::Label> _title;
    // Each total's caption and value, the left column first.
    std::vector<std::pair<std::shared_ptr<platform::Label>, std::shared_ptr<platform::Label>>> _totals;
};
