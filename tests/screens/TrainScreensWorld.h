#pragma once
#include "support/GameWorld.h"

// The train screens at scale 2 (640 x 360 pixels).
class TrainScreensWorld : public GameWorld {
protected:
    explicit TrainScreensWorld(bool tutorialDone = true) : GameWorld(tutorialDone, 640, 360) {}
};
