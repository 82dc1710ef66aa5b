#pragma once
#include <memory>

#include "ui/RVMenu.h"

// The lost-and-found screen. Its limits bound the player's pot.
class RVLostFound : public RVMenu {
public:
    static constexpr int maxLFBux = 2000;
    static constexpr int maxLFPieces = 10;

    explicit RVLostFound(const RVArgs& args = {});

    // Takes the item list off the screen, which stays open and shows no items.
    void Reset();

    std::shared_ptr<platform::Container> _itemList;
};
