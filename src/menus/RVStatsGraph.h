#pragma once
#include <memory>
#include <vector>

#include "core/model/RVDailyStat.h"
#include "platform/scene/Container.h"

namespace platform {
class PolylineSprite;
class Sprite;
}  // namespace platform

// The past days' revenue, miles and cars as three lines over the chart picture, newest day on the left.
class RVStatsGraph : public platform::Container {
public:
    // stats newest first; today's record, still growing, is left out.
    explicit RVStatsGraph(const std::vector<RVDailyStat>& stats);

    // Centred, standing on the bottom edge.
    void layoutScreen(const platform::ScreenSize& size) override;

    static inline float gHeight = 50;
    static inline float gWidth = 100;
    static inline float gPoint = 5;

    std::shared_ptr<platform::Sprite> _chart;
    std::shared_ptr<platform::PolylineSprite> revenueLine, milesLine, carsLine;
    // Units per value of each series: gHeight over the series' maximum.
    float revenueScale = 0, milesScale = 0, carsScale = 0;
};
