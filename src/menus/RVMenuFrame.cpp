#include "menus/RVMenuFrame.h"

#include <memory>

#include "platform/scene/Scene.h"
#include "ui/RVBackdrop.h"
#include "ui/RVShell.h"

std::shared_ptr<platform::Sprite> RVMenuFrame::addBackdrop(platform::Container& menu, float alpha) {
    return menu.addChild(RVBackdrop::create(alpha));
}

std::shared_ptr<platform::NineSliceSprite> RVMenuFrame::addTitleBar(platform::Container& menu) {
    const auto screen = shell().screen();
    auto bar =
        std::make_shared<platform::NineSliceSprite>("title_bar", screen.width(), titleBarHeight, 0, 1, 0, 1);
    bar->setAnchorY(1);
    bar->setY(screen.halfHeight());
    menu.addChild(bar);
    return bar;
}

std::shared_ptr<platform::Label> RVMenuFrame::addTitle(platform::Container& menu, const std::string& title) {
    auto lbl = platform::Label::create("silkscreen", title);
    lbl->setColor(platform::Color::bytes(69, 56, 34));
    lbl->setPosition(0, shell().screen().halfHeight() - titleBarHeight * 0.5f);
    menu.addChild(lbl);
    return lbl;
}

std::shared_ptr<platform::NineSliceSprite> RVMenuFrame::addBottomBar(platform::Container& menu) {
    const auto screen = shell().screen();
    auto bar = std::make_shared<platform::NineSliceSprite>("station_focus_bottom_bg", screen.width(),
                                                           bottomBarHeight, 0, 3, 0, 3);
    bar->setAnchorY(0);
    bar->setY(13 - screen.halfHeight());
    menu.addChild(bar);
    return bar;
}

float RVMenuFrame::bottomButtonY() { return 13 - shell().screen().halfHeight() + bottomBarHeight * 0.5f - 1; }
