#pragma once
#include "support/GameWorld.h"

// The train screens at scale 2 (640 x 360 pixels).
class ScreensWorld : public GameWorld {
protected:
    explicit ScreensWorld(bool tutorialDone = true) : GameWorld(tutorialDone, 640, 360) {}
};
