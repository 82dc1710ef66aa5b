#pragma once
#include <cstdint>

// The screens the shell opens on the menu stack. A screen that takes parameters has a parameter struct
// (next to its class) whose id names it here.
enum class RVScreenId : int32_t {
    MainMenu,
    BankMenu,
    ProgGifts,
    LicenseMenu,
    OptionsMenu,
    StatsMenu,
    EventMenu,
    LostFound,
    CraftMenu,
    AchievementsList,
    FriendList,
    TrainsList,
    TrainInfoMenu,
    CityInfoMenu,
    JobsMapList,
    YardList,
    Count
};
