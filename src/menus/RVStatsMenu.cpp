/*
 * Builds the statistics screen once, reading the level, totals and daily records at construction,
 * and leaves the placing to layoutScreen. That can run again for a new size, because it works out
 * the positions afresh from the screen and label sizes. The two share the order of _totals: the
 * first three entries form the left column, the rest the right.
 */
#include "menus/RVStatsMenu.h"

#include "core/KWUtils.h"
#include "core/RVPlayer.h"
#include "core/model/RVStats.h"
#include "menus/RVMenuFrame.h"
#include "menus/RVStatsGraph.h"
#include "platform/scene/Label.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Sprite.h"
#include "ui/RVShell.h"

RVStatsMenu::RVStatsMenu() {
    RVMenuFrame::addBackdrop(*this);

    _bar = std::make_shared<platform::NineSliceSprite>("menu_bar", 0, 14, 0, 2, 0, 2);
    // The negative scale turns the bar picture upside down; its width of 0 lasts until the layout
    // sets it.
    _bar->setScaleY(-1);
    addChild(_bar);
    _title = platform::Label::create("silkscreen", "Railvane Level " + std::to_string(RVPlayer::level()));
    _title->setColor(platform::Color::bytes(69, 56, 34));
    addChild(_title);

    _graph = std::make_shared<RVStatsGraph>(RVStats::daily());
    addChild(_graph);

    // Each total: a white caption with its green value to the right, in two columns of three.
    auto column = [this](const char* const names[3], const int64_t values[3]) {
        for (int i = 0; i < 3; ++i) {
            auto caption = addChild(platform::Label::create("silkscreen", names[i]));
            auto value =
                addChild(platform::Label::create("silkscreen", KWUtils::NumberWithCommas(values[i])));
            value->setColor({0, 1, 0, 1});
            // Anchored at its left edge, a value grows to the right, so a longer number keeps the
            // same gap to its caption.
            value->setAnchorX(0);
            _totals.push_back({caption, value});
        }
    };
    const char* const left[3] = {"Railroads", "Miles", "Cars"};
    const int64_t leftValues[3] = {int64_t(RVPlayer::trains().size()), RVStats::miles(), RVStats::cars()};
    column(left, leftValues);
    const char* const right[3] = {"Crates", "Bux", "Events"};
    const int64_t rightValues[3] = {RVStats::crates(), RVStats::bux(), RVStats::events()};
    column(right, rightValues);

    // This comes last because the layout reads the bar, the title and the filled _totals.
    layoutScreen(shell().screen().size());
}

void RVStatsMenu::layoutScreen(const platform::ScreenSize& size) {
    const float hw = size.halfWidth(), hh = size.halfHeight();
    _bar->setWidth(size.width);
    _bar->setY(hh - 7);
    _title->setY(_bar->y());
    // The left column from the left edge, the right one from the middle, each hanging under the bar.
    float y = 0;
    for (size_t i = 0; i < _totals.size(); ++i) {
        const auto& [caption, value] = _totals[i];
        const float leftEdge = i < 3 ? 10 - hw : 30;
        const float half = caption->textRect().height * 0.5f;
        // Rows 0 and 3 start a column under the bar; the others step down from the previous y.
        // With the bar at 83 and captions 8 high, the rows lie at 83 - 4 - 10 = 69, then 59, then
        // 49.
        y = i % 3 == 0 ? _bar->y() - half - 10 : y - half - 6;
        const float halfW = caption->textRect().width * 0.5f;
        caption->setPosition(leftEdge + halfW, y);
        value->setPosition(caption->x() + halfW + 6, y);
    }
    platform::Container::layoutScreen(size);
}
