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

platform::ScreenSize RVMenu::screenSize() {
    const auto* scene = platform::Scene::current();
    return scene ? scene->screen().size() : platform::Screen().size();
}

void RVMenu::layoutScreen(const platform::ScreenSize& size) {
    if (_rules.empty()) {
        _guessed.apply(*this, size);
        return;
    }
    // The rules of nodes that are gone go with them.
    std::erase_if(_rules, [&](const auto& rule) { return !rule(size); });
    Container::layoutScreen(size);
}

void RVMenu::reanchorScreen(const platform::ScreenChange& change, platform::Vec2 shifted) {
    // A menu shown inside another screen.
    _guessed.change({change.newWidth, change.newHeight});
    if (!_rules.empty()) {
        layoutScreen({change.newWidth, change.newHeight});
        return;
    }
    platform::reanchorChildren(*this, change, shifted);
}
