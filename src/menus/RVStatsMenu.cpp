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
    RVMenuFrame::addBackdrop(*this);

    auto bar = std::make_shared<platform::NineSliceSprite>("menu_bar", 0, 14, 0, 2, 0, 2);
    bar->setScaleY(-1);
    addChild(bar);
    place(bar, [](platform::NineSliceSprite& b, const platform::ScreenSize& s) {
        b.setWidth(s.width);
        b.setY(s.halfHeight() - 7);
    });
    auto title = platform::Label::create("silkscreen", "Railvane Level " + std::to_string(RVPlayer::level()));
    title->setColor(platform::Color::bytes(69, 56, 34));
    addChild(title);
    place(title, [bar](platform::Label& l, const platform::ScreenSize&) { l.setY(bar->y()); });

    _graph = std::make_shared<RVStatsGraph>(RVStats::daily());
    addChild(_graph);
    place(_graph, [](RVStatsGraph& g, const platform::ScreenSize& s) { g.placeFor(s); });

    // Each total: a white caption with its green value to the right, in two columns of three, the left
    // one against the screen's left edge.
    auto column = [this, &bar](bool againstLeft, const char* const names[3], const int64_t values[3]) {
        std::shared_ptr<platform::Label> above;
        for (int i = 0; i < 3; ++i) {
            auto caption = platform::Label::create("silkscreen", names[i]);
            const float half = caption->textRect().height * 0.5f;
            const float halfW = caption->textRect().width * 0.5f;
            addChild(caption);
            auto value = platform::Label::create("silkscreen", KWUtils::NumberWithCommas(values[i]));
            value->setColor({0, 1, 0, 1});
            value->setAnchorX(0);
            addChild(value);
            // Each line below the one above it (the first below the title bar).
            place(caption, [bar, above, half, halfW, againstLeft](platform::Label& l, const platform::ScreenSize& s) {
                const float y = above ? above->y() - half - 6 : bar->y() - half - 10;
                l.setPosition((againstLeft ? 10 - s.halfWidth() : 30) + halfW, y);
            });
            above = caption;
            place(value, [caption, halfW](platform::Label& l, const platform::ScreenSize&) {
                l.setPosition(caption->x() + halfW + 6, caption->y());
            });
        }
    };
    const char* const left[3] = {"Railroads", "Miles", "Cars"};
    const int64_t leftValues[3] = {int64_t(RVPlayer::trains().size()), RVStats::miles(), RVStats::cars()};
    column(true, left, leftValues);
    const char* const right[3] = {"Crates", "Bux", "Events"};
    const int64_t rightValues[3] = {RVStats::crates(), RVStats::bux(), RVStats::events()};
    column(false, right, rightValues);
}
