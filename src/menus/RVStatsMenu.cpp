/*
 * Builds the whole screen in the constructor, from the top bar and title to the graph and the two
 * columns of totals. Figures are read once at that moment, so an open screen keeps the values it
 * started with.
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

RVStatsMenu::RVStatsMenu(const std::map<std::string, std::any>& args) : RVMenu(args) {
    auto* scene = platform::Scene::current();
    const auto screen = scene ? scene->screen() : platform::Screen();
    const float hw = screen.halfWidth(), hh = screen.halfHeight();
    RVMenuFrame::addBackdrop(*this);

    auto bar = std::make_shared<platform::NineSliceSprite>("menu_bar", screen.width(), 14, 0, 2, 0, 2);
    // The bar is 14 high, so a centre 7 below the top edge sets it flush with the screen.
    bar->setY(hh - 7);
    bar->setScaleY(-1);
    addChild(bar);
    auto title = platform::Label::create("silkscreen", "Railvane Level " + std::to_string(RVPlayer::level()));
    title->setColor(platform::Color::bytes(69, 56, 34));
    title->setY(bar->y());
    addChild(title);

    _graph = std::make_shared<RVStatsGraph>(RVStats::daily());
    addChild(_graph);

    // Each total: a white caption with its green value to the right, in two columns of three.
    auto column = [this, &bar](float leftEdge, const char* const names[3], const int64_t values[3]) {
        // Carried from row to row, starting at the bar's centre.
        float y = bar->y();
        for (int i = 0; i < 3; ++i) {
            auto caption = platform::Label::create("silkscreen", names[i]);
            const float half = caption->textRect().height * 0.5f;
            // For captions 8 high, the first row lies 14 below the bar's centre and each later row
            // 10 below the one before.
            y = i == 0 ? y - half - 10 : y - half - 6;
            const float halfW = caption->textRect().width * 0.5f;
            // Captions are placed by their middle, so adding half the width lines up their left
            // edges.
            caption->setPosition(leftEdge + halfW, y);
            addChild(caption);
            auto value = platform::Label::create("silkscreen", KWUtils::NumberWithCommas(values[i]));
            value->setColor({0, 1, 0, 1});
            // Anchored at its left edge, a longer number grows to the right, away from the
            // caption.
            value->setAnchorX(0);
            value->setPosition(caption->x() + halfW + 6, y);
            addChild(value);
        }
    };
    const char* const left[3] = {"Railroads", "Miles", "Cars"};
    // Railroads is the size of the current train list; the other totals come from RVStats.
    const int64_t leftValues[3] = {int64_t(RVPlayer::trains().size()), RVStats::miles(), RVStats::cars()};
    column(10 - hw, left, leftValues);
    const char* const right[3] = {"Crates", "Bux", "Events"};
    const int64_t rightValues[3] = {RVStats::crates(), RVStats::bux(), RVStats::events()};
    column(30, right, rightValues);
}
