/*
 * Registers the menu for single touches when it enters the stage and takes it off again when it
 * leaves.
 */
#include "ui/RVMenu.h"

#include "platform/scene/Scene.h"

void RVMenu::onAddedToStage() {
    if (auto* scene = platform::Scene::current()) scene->touches().addSingleTouchTarget(this);
    Container::onAddedToStage();
}

void RVMenu::onRemovedFromStage() {
    if (auto* scene = platform::Scene::current()) scene->touches().removeSingleTouchTarget(this);
    Container::onRemovedFromStage();
}
