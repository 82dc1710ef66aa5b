#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "core/RVPlayer.h"
#include "core/RVUtils.h"
#include "core/model/RVCities.h"
#include "core/model/RVCity.h"
#include "core/model/RVCrates.h"
#include "core/model/RVEngineInfo.h"
#include "core/model/RVEvents.h"
#include "core/model/RVParts.h"
#include "core/model/RVSceneries.h"
#include "core/model/RVTrack.h"
#include "core/model/RVTracks.h"
#include "core/model/RVTrainInfo.h"
#include "core/model/RVTrip.h"
#include "core/model/RVTripLeg.h"
#include "core/model/RVYard.h"
#include "game/RVGame.h"
#include "platform/testing/TestServices.h"
#include "ui/RVTutorial.h"

// The game's real content (assets/ of this checkout) on fake services.
class ContentWorld : public ::testing::Test {
protected:
    static std::filesystem::path repoRoot() { return std::filesystem::path(RV_TEST_DIR) / ".." / ".."; }
    static std::filesystem::path assetRoot() { return repoRoot() / "assets"; }

    platform::testing::TestServices services{assetRoot()};
    RVGame game;

    ContentWorld() {
        RVParts::Adopt({});
        RVCrates::Adopt({});
        RVYard::Adopt({});
        RVPlayer::isVip = false;
        RVPlayer::jobBoostEnd = 0;
        RVTutorial::FromBlock("");
        RVEngineInfo::ClearCache();
        RVSceneries::Reload();
        RVUtils::instance().cityDist.clear();
    }

    std::string text(const std::string& path) const {
        auto t = services.resources.text(path);
        return t ? *t : std::string();
    }

    void loadNewGame() { ASSERT_TRUE(game.LoadModel(text("Text/defblock"))); }

    // What a map opening does: every track, then every city, recomputes whether it is shown.
    static void openMap() {
        for (auto& t : RVTracks::tracks()) t->updateShouldShow();
        for (auto& c : RVCities::cities()) c->updateShouldShow();
    }

    // The station page's offer: the train's jobs without those to cities not yet unlocked.
    static int jobsToUnlockedCities(const RVTrainInfo& train) {
        int n = 0;
        for (const auto& job : RVUtils::trainJobs(train)) {
            auto dest = RVCities::cityWithID(job->endCityID);
            if (dest && dest->unlocked) ++n;
        }
        return n;
    }
};
