#pragma once
#include <memory>

#include "platform/scene/Sprite.h"
#include "views/RVPage.h"

class RVTrainInfo;

// The world map overlay. It takes every touch that reaches it, so nothing below is touched.
class RVMapPage : public RVPage {
public:
    explicit RVMapPage(const RVArgs& args);

    std::shared_ptr<RVTrainInfo> focusTrain;
    std::shared_ptr<platform::Sprite> _mapImage;

    void onAddedToStage() override;
    void onRemovedFromStage() override;
    bool HandleSingleTouchBegan(const platform::Touch&) override { return true; }
};
