#include "ui/RVMenu.h"

#include "platform/scene/Scene.h"
#include "platform/scene/ScreenLayout.h"

RVMenu::RVMenu(const std::map<std::string, std::any>&) {}

void RVMenu::onAddedToStage() {
    if (auto* scene = platform::Scene::current()) scene->touches().addSingleTouchTarget(this);
    Container::onAddedToStage();
}

void RVMenu::onRemovedFromStage() {
    if (auto* scene = platform::Scene::current()) scene->touches().removeSingleTouchTarget(this);
    Container::onRemovedFromStage();
}

void RVMenu::layoutScreen(const platform::ScreenSize& size) { _guessed.apply(*this, size); }

void RVMenu::reanchorScreen(const platform::ScreenChange& change, platform::Vec2 shifted) {
    // A menu shown inside another screen.
    _guessed.change({change.newWidth, change.newHeight});
    platform::reanchorChildren(*this, change, shifted);
}
