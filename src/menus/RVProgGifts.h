#pragma once
#include <cstdint>

#include "ui/RVMenu.h"

// The reward screen: the timed free gift and the ladder of video rewards.
class RVProgGifts : public RVMenu {
public:
    explicit RVProgGifts(const std::map<std::string, std::any>& args = {});

    // The timed free gift's interval in 100-ns ticks: 5 minutes for a VIP player, 3 hours otherwise.
    static int64_t TICKS_BETWEEN_FREEBUX();
    // A VIP player's timed free gift, in bux.
    static constexpr int64_t freeBuxAmt = 5;
};
