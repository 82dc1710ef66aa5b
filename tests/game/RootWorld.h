#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "core/KWAchievement.h"
#include "core/RVSeededRandom.h"
#include "core/RVUtils.h"
#include "core/model/RVBonus.h"
#include "core/model/RVCrates.h"
#include "core/model/RVEngineInfo.h"
#include "core/model/RVParts.h"
#include "core/model/RVSceneries.h"
#include "core/model/RVStats.h"
#include "core/model/RVTips.h"
#include "core/model/RVTrainInfo.h"
#include "core/model/RVTrip.h"
#include "core/model/RVYard.h"
#include "support/GameFixture.h"

// The real root on the headless host; every class-level record starts as at program start.
class RootWorld : public GameFixture {
protected:
    // Starts the program on a 640 x 360 screen (320 x 180 units, as on 1280 x 720); with a block, that
    // is the stored save.
    void boot(const std::optional<std::string>& stored = std::nullopt, bool adsAnswered = true) {
        start(stored, adsAnswered);
    }

    // The new-game block with the first steps of the tutorial done (so that saves are stored) and
    // train 1 sent off again from its city at the clock's time.
    std::string storedBlock(bool trainUnderWay = true) const {
        std::string b = newGameBlock();
        replace(b, "[tut][tut]", "[tut]1,2,3,4,5,6,7,8,9,10,11,12,13,14,15[tut]");
        if (trainUnderWay) {
            const double unix = platform::DateTime::UtcNow().ToUnixSeconds();
            replace(
                b,
                "[sTime]0[sTime][com]1[com][off]1[off][lCount]1[lCount][l0][tID]92[tID][sID]52[sID][o]1[o][l0]",
                "[sTime]" + std::to_string(int64_t(unix)) +
                    "[sTime][lCount]1[lCount][l0][tID]92[tID][sID]52[sID][l0]");
        }
        return b;
    }

    // Lets fades and pop-ins finish.
    void settle(int frames = 15) { host->step(frames); }
    void answer(int idx) {
        ASSERT_NE(dialog(), nullptr);
        if (idx == 0)
            dialog()->button1Clicked(nullptr);
        else
            dialog()->button2Clicked(nullptr);
        settle();
    }
};
