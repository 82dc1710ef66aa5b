#include "views/RVMapPage.h"

#include <any>

#include "platform/scene/Scene.h"

RVMapPage::RVMapPage(const RVArgs& args) : RVPage(args) {
    if (auto it = args.find("focusTrain"); it != args.end())
        if (auto* t = std::any_cast<std::shared_ptr<RVTrainInfo>>(&it->second)) focusTrain = *t;
    // The map image is centred on the map's origin.
    _mapImage = addChild(platform::Sprite::create("Images/mapbig"));
}

void RVMapPage::onAddedToStage() {
    if (auto* scene = platform::Scene::current()) scene->touches().addSingleTouchTarget(this);
    RVPage::onAddedToStage();
}

void RVMapPage::onRemovedFromStage() {
    if (auto* scene = platform::Scene::current()) scene->touches().removeSingleTouchTarget(this);
    RVPage::onRemovedFromStage();
}
