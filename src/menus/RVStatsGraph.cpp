/*
 * Plots daily records as three polylines, each scaled by its own maximum so that very different
 * magnitudes share one height. The constructor does the plotting once: it drops today's record,
 * finds the maxima, adds the points and attaches the lines after the chart so they lie over it.
 * Later layout calls just move the whole node.
 */
#include "menus/RVStatsGraph.h"

#include <algorithm>

#include "platform/DateTime.h"
#include "platform/scene/QuadBatch.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Sprite.h"

namespace {
std::shared_ptr<platform::PolylineSprite> makeLine(const platform::Color& c) {
    auto line = std::make_shared<platform::PolylineSprite>("Images/line1");
    line->setThickness(1);
    line->setLineColor(c);
    return line;
}
}  // namespace

RVStatsGraph::RVStatsGraph(const std::vector<RVDailyStat>& stats) {
    std::vector<RVDailyStat> drawn = stats;
    // Checking the front alone relies on the newest-first order.
    if (!drawn.empty() && drawn.front().day == platform::DateTime::Today()) drawn.erase(drawn.begin());

    _chart = platform::Sprite::create("chart");
    _chart->setAnchor(0, 0);
    _chart->setPosition(0, -10);
    addChild(_chart);
    auto* scene = platform::Scene::current();
    // This needs _chart in place, since the layout reads its size; without a scene a 180 by 180
    // screen stands in.
    layoutScreen(scene ? scene->screen().size() : platform::ScreenSize{180, 180});

    revenueLine = makeLine(platform::Color::bytes(38, 136, 255));
    milesLine = makeLine(platform::Color::bytes(163, 247, 0));
    carsLine = makeLine(platform::Color::bytes(255, 0, 147));

    // These starting values are floors: they keep the divisions below away from zero for an empty
    // list and keep small figures low. With a best revenue of 400 the maximum stays 1000, so the
    // scale is 50 / 1000 = 0.05 and that day stands 20 units high.
    float maxRevenue = 1000, maxMiles = 200, maxCars = 200;
    for (const RVDailyStat& s : drawn) {
        maxRevenue = std::max(maxRevenue, float(s.revenue));
        maxMiles = std::max(maxMiles, float(s.miles));
        maxCars = std::max(maxCars, float(s.cars));
    }
    revenueScale = gHeight / maxRevenue;
    milesScale = gHeight / maxMiles;
    carsScale = gHeight / maxCars;

    for (size_t i = 0; i < drawn.size(); ++i) {
        const float x = gPoint * float(i);
        const platform::Vec2 r{x, float(drawn[i].revenue) * revenueScale};
        const platform::Vec2 m{x, float(drawn[i].miles) * milesScale};
        const platform::Vec2 c{x, float(drawn[i].cars) * carsScale};
        if (i == 0) {
            revenueLine->moveTo(r);
            milesLine->moveTo(m);
            carsLine->moveTo(c);
        } else {
            revenueLine->lineTo(r);
            milesLine->lineTo(m);
            carsLine->lineTo(c);
        }
    }
    // One moveTo gives a line no segment to draw, hence the second point at the same height.
    if (drawn.size() == 1) {
        // A single day shows as a short dash.
        revenueLine->lineTo({1, revenueLine->points().front().y});
        milesLine->lineTo({1, milesLine->points().front().y});
        carsLine->lineTo({1, carsLine->points().front().y});
    }
    for (const auto& line : {revenueLine, milesLine, carsLine}) {
        line->flush();
        addChild(line);
    }
}

void RVStatsGraph::layoutScreen(const platform::ScreenSize& size) {
    setPosition(-_chart->contentWidth() * 0.5f, _chart->contentHeight() * 0.5f - size.halfHeight());
}
