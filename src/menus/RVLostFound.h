#pragma once
#include <any>
#include <map>
#include <memory>
#include <string>

#include "ui/RVMenu.h"

// The lost-and-found screen. Its limits bound the player's pot.
class RVLostFound : public RVMenu {
public:
    static constexpr int maxLFBux = 2000;
    static constexpr int maxLFPieces = 10;

    explicit RVLostFound(const std::map<std::string, std::any>& args = {});

    // Takes the item list off the screen, which stays open and shows no items.
    void Reset();

    std::shared_ptr<platform::Container> _itemList;
};
