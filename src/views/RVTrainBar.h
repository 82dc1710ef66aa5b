#pragma once
#include <functional>
#include <memory>

#include "platform/scene/Container.h"

class RVButton;

// The bar along the top edge of the pages that show a train: the train switcher. Pages place it; the root
// says how one is made, so that a page builds it without knowing the screen behind it.
class RVTrainBar : public platform::Container {
public:
    // How far from the centre the bar and its arrows reach each way, and the bar's height.
    static constexpr float barReach = 170.0f / 2 + 6;
    static constexpr float barHeight = 24;

    // The next-train arrow (a tutorial step points at it).
    virtual std::shared_ptr<RVButton> nextTrainButton() const = 0;

    // The bar of that train (none with hideSwitcher: the corner buttons alone); none until the root says
    // how bars are made.
    static std::shared_ptr<RVTrainBar> make(int trainId, bool hideSwitcher) {
        return maker ? maker(trainId, hideSwitcher) : nullptr;
    }
    static inline std::function<std::shared_ptr<RVTrainBar>(int trainId, bool hideSwitcher)> maker;
};
