#include "menus/RVMenuFrame.h"

#include <memory>

#include "platform/scene/Scene.h"
#include "platform/scene/Sprite.h"

namespace {
platform::Screen screenNow() {
    auto* scene = platform::Scene::current();
    return scene ? scene->screen() : platform::Screen();
}
}  // namespace

void RVMenuFrame::addBackdrop(platform::Container& menu) {
    const auto screen = screenNow();
    auto bg = platform::Sprite::create("white_pixel");
    bg->setColor({0, 0, 0, 1});
    if (bg->contentWidth() > 0) {
        bg->setWidth(screen.width() * 2);
        bg->setHeight(screen.height() * 2);
    }
    menu.addChild(bg);
}

void RVMenuFrame::addTitleBar(platform::Container& menu) {
    const auto screen = screenNow();
    auto bar = std::make_shared<platform::NineSliceSprite>("title_bar", screen.width(), 14, 0, 1, 0, 1);
    bar->setAnchorY(1);
    bar->setY(screen.halfHeight());
    menu.addChild(bar);
}
