#include "menus/RVMenuFrame.h"

#include <memory>

#include "platform/scene/Scene.h"
#include "ui/RVBackdrop.h"

std::shared_ptr<platform::Sprite> RVMenuFrame::addBackdrop(platform::Container& menu, float alpha) {
    return menu.addChild(RVBackdrop::create(alpha));
}

std::shared_ptr<platform::NineSliceSprite> RVMenuFrame::addTitleBar(RVMenu& menu) {
    auto bar = std::make_shared<platform::NineSliceSprite>("title_bar", 0, titleBarHeight, 0, 1, 0, 1);
    bar->setAnchorY(1);
    menu.addChild(bar);
    return menu.place(bar, [](platform::NineSliceSprite& b, const platform::ScreenSize& s) {
        b.setWidth(s.width);
        b.setY(s.halfHeight());
    });
}

std::shared_ptr<platform::Label> RVMenuFrame::addTitle(RVMenu& menu, const std::string& title) {
    auto lbl = platform::Label::create("silkscreen", title);
    lbl->setColor(platform::Color::bytes(69, 56, 34));
    menu.addChild(lbl);
    return menu.place(lbl, [](platform::Label& l, const platform::ScreenSize& s) {
        l.setPosition(0, s.halfHeight() - titleBarHeight * 0.5f);
    });
}

std::shared_ptr<platform::NineSliceSprite> RVMenuFrame::addBottomBar(RVMenu& menu) {
    auto bar = std::make_shared<platform::NineSliceSprite>("station_focus_bottom_bg", 0, bottomBarHeight, 0, 3, 0, 3);
    bar->setAnchorY(0);
    menu.addChild(bar);
    return menu.place(bar, [](platform::NineSliceSprite& b, const platform::ScreenSize& s) {
        b.setWidth(s.width);
        b.setY(13 - s.halfHeight());
    });
}

float RVMenuFrame::bottomButtonY(const platform::ScreenSize& size) {
    return 13 - size.halfHeight() + bottomBarHeight * 0.5f - 1;
}
