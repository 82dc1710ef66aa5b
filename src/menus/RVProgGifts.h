#pragma once
#include <any>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/RVPlayer.h"
#include "platform/scene/Container.h"
#include "platform/scene/Sprite.h"
#include "ui/RVMenu.h"

class RVButton;
class RVDialog;
class RVLabel;

// The reward screen: a timed free gift, and a ladder of four rewards per cycle, each claimed by
// watching a video, in order. All state lives in RVPlayer's reward timers; times are UTC ticks.
class RVProgGifts : public RVMenu {
public:
    enum class ProgRewType : int {
        Bux = 0,
        Coins = 1,
        Crate = 2,
        SpecialCrate = 3,
        JobValueBoost = 4,
        Refuel = 5
    };
    struct ProgReward {
        ProgRewType kind = ProgRewType::Bux;
        float amount = 0;
    };
    static constexpr int cycleRows = 60;
    static constexpr int tierCount = 4;

    RVProgGifts();

    static constexpr int64_t CYCLE_DURATION = 216'000'000'000LL;
    static constexpr int64_t freeBuxAmt = RVPlayer::freeBuxAmt;
    static constexpr int64_t freeCoinAmt = 500;
    static constexpr int64_t jobBoostDuration = 36'000'000'000LL;
    // The timed free gift's interval in 100-ns ticks: 5 minutes for a VIP player, 3 hours otherwise.
    static int64_t TICKS_BETWEEN_FREEBUX() { return RVPlayer::ticksBetweenFreeBux(); }
    // Filled once, on first use, from the amounts of the screen that loads it.
    static inline std::vector<std::array<ProgReward, tierCount>> RewCycle;

    float smallBuxRew = 5;
    float medBuxRew = 10;
    float smallCoinRew = 500;
    float medCoinRew = 1000;
    float largeCoinRew = 1500;
    float xlCoinRew = 3000;

    std::shared_ptr<RVButton> freeGiftBtn;
    std::array<std::shared_ptr<platform::NineSliceSprite>, tierCount> progBGs;
    std::array<std::shared_ptr<platform::Container>, tierCount> rewConts;
    std::array<std::shared_ptr<RVButton>, tierCount> progBtns;
    std::shared_ptr<RVLabel> timeLbl;
    std::shared_ptr<RVLabel> vipOptOutLbl;

    void RefreshButtons();
    void RefreshLbls();
    void HandleUpdate();
    void HandleFreeGiftBtn(RVButton* button);
    void HandleProgBtn(RVButton* button);
    void HandleAdsDisabledDlg(RVDialog* dlg);
    void GiveProgReward();
    ProgReward RewardForCycleTier(int32_t cycle, int32_t tier);
    void LoadRewards();

    void onAddedToStage() override;
    void onRemovedFromStage() override;
    void HandleSingleTouchEnded(const platform::Touch& touch) override;

    static constexpr const char* OptOutKey = "progOptOut";

private:
    // The grant itself, which needs no screen: the reward arrives after the video, maybe after the
    // screen has closed.
    static void GrantClaimableTier();
    static ProgReward rewardAt(int64_t cycle, int64_t tier);
    void fillTier(int tier);
};
