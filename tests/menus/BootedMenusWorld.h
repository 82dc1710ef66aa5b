#pragma once
#include "support/GameWorld.h"

// The menus on the new game, booted before the test starts, at scale 4 (1280 x 720 pixels). Start here to
// test a menu on the new-game world; MenusFromSaveWorld is for a test that picks the save to start from.
class BootedMenusWorld : public GameWorld {
protected:
    explicit BootedMenusWorld(bool tutorialDone = true) : GameWorld(tutorialDone, 1280, 720) {}
};
