#include "ui/RVMenu.h"

#include "platform/scene/Scene.h"

RVMenu::RVMenu(const std::map<std::string, std::any>&) {}

void RVMenu::onAddedToStage() {
    if (auto* scene = platform::Scene::current()) scene->touches().addSingleTouchTarget(this);
    Container::onAddedToStage();
}

void RVMenu::onRemovedFromStage() {
    if (auto* scene = platform::Scene::current()) scene->touches().removeSingleTouchTarget(this);
    Container::onRemovedFromStage();
}
