#pragma once
#include "support/GameWorld.h"

// The menus at scale 4 (1280 x 720 pixels).
class MenusWorld : public GameWorld {
protected:
    explicit MenusWorld(bool tutorialDone = true) : GameWorld(tutorialDone, 1280, 720) {}
};
