#pragma once
#include <memory>

#include "platform/Signal.h"
#include "platform/scene/Sprite.h"
#include "views/RVPage.h"

class RVTrainInfo;
class RVTrainSwitcher;

// The side view of a travelling train: its scenery, and the switch to the station once it arrives.
class RVTrainPage : public RVPage {
public:
    explicit RVTrainPage(const RVArgs& args);

    std::shared_ptr<RVTrainInfo> _trainInfo;
    std::shared_ptr<platform::RepeatingSprite> _background;
    std::shared_ptr<platform::RepeatingSprite> _midground;
    std::shared_ptr<RVTrainSwitcher> _switcher;

    void onAddedToStage() override;
    void onRemovedFromStage() override;
    // Each frame: a trip that has ended plays the arrival and opens the station.
    void HandleUpdate();

private:
    platform::Signal<>::Id _frameId = 0;
};
