#pragma once
#include <string>

// The always-on-top counters of crates, bux and coins.
class RVHudPage {
public:
    // Re-reads the balances into the counters.
    void refresh();

    std::string coinsText;
    std::string buxText;
    std::string cratesText;
};
