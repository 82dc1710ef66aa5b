#pragma once
#include <string>

#include "platform/Signal.h"

class RVButton;

// The always-on-top counters of crates, bux and coins.
class RVHudPage {
public:
    // Re-reads the balances into the counters.
    void refresh();

    std::string coinsText;
    std::string buxText;
    std::string cratesText;

    // The close mode that menus and the map overlay share; one close tap closes them all.
    platform::Signal<RVButton*> SignalClose;
    void showClose();
    void hideClose(RVButton* button);
    bool isShowingClose() const { return _showingClose; }
    // The close button's tap (none when code closes everything).
    void closeButton(RVButton* button);

private:
    bool _showingClose = false;
};
