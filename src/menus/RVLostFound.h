#pragma once

// The lost-and-found screen. Its limits bound the player's pot.
class RVLostFound {
public:
    static constexpr int maxLFBux = 2000;
    static constexpr int maxLFPieces = 10;
};
