#pragma once
#include <memory>

#include "platform/scene/Sprite.h"
#include "views/RVPage.h"

class RVTrainInfo;
class RVCity;
class RVTrainSwitcher;
class RVButton;
class RVDialog;

// A city's station. With a train ("trainInfo") it completes the train's arrival: every leg still
// waiting is paid and marked, as the world tick does. Without one, "cityID" names the city.
class RVStationPage : public RVPage {
public:
    explicit RVStationPage(const RVArgs& args);

    std::shared_ptr<RVTrainInfo> _trainInfo;
    std::shared_ptr<RVCity> _city;
    std::shared_ptr<platform::RepeatingSprite> _background;
    std::shared_ptr<platform::Sprite> _tracks;
    std::shared_ptr<platform::Sprite> _station;
    std::shared_ptr<platform::NineSliceSprite> _bottomBar;
    std::shared_ptr<RVTrainSwitcher> _switcher;
    // The jobs button, when the page has one; tutorial step 38 points at it.
    std::shared_ptr<RVButton> _jobsButton;

    // Answer of the new-railroad dialog: the tutorial goes on at the station's jobs button.
    void HandleStartTut38(RVDialog* dlg);
};
