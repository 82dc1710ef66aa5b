#pragma once
#include "platform/Signal.h"
#include "ui/RVMenu.h"

// The train info screen.
class RVTrainInfoMenu : public RVMenu {
public:
    explicit RVTrainInfoMenu(const std::map<std::string, std::any>& args = {});

    // Raised when the train was changed so that the station redraws it.
    platform::Signal<bool> SignalReloadTrain;
};
