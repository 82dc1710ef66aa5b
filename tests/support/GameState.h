#pragma once
// The game keeps much of its state at class level (the model collections, the player's statics, caches,
// the tutorial, the sound manager). A test fixture calls this first so no test sees another's leftovers.
#include <optional>

#include "core/KWAchievement.h"
#include "core/RVPlayer.h"
#include "core/RVSeededRandom.h"
#include "core/RVUtils.h"
#include "core/model/RVBonus.h"
#include "core/model/RVCrates.h"
#include "core/model/RVEngineInfo.h"
#include "core/model/RVEvents.h"
#include "core/model/RVParts.h"
#include "core/model/RVSceneries.h"
#include "core/model/RVStats.h"
#include "core/model/RVTips.h"
#include "core/model/RVYard.h"
#include "services/RVGrantLog.h"
#include "ui/KWSoundManager.h"
#include "ui/RVTutorial.h"

inline void resetGameState() {
    RVGrantLog::Clear();
    RVParts::Adopt({});
    RVCrates::Adopt({});
    RVYard::Adopt({});
    RVPlayer::friends.clear();
    RVPlayer::isVip = false;
    RVPlayer::lfBux = 0;
    RVPlayer::lfParts.clear();
    RVPlayer::nextProgCycleTime = RVPlayer::curProgCycle = RVPlayer::curProgRewIndex = 0;
    RVPlayer::nextFreeBuxTime = RVPlayer::jobBoostEnd = 0;
    RVPlayer::setPlayerID(std::nullopt);
    RVPlayer::setPlayerSalt(std::nullopt);
    RVPlayer::setPlayerEmail(std::nullopt);
    RVPlayer::playerRegistered = false;
    RVStats::daily().clear();
    RVStats::setMiles(0);
    RVStats::setCars(0);
    RVStats::setCrates(0);
    RVStats::setBux(0);
    RVStats::setEvents(0);
    RVTutorial::FromBlock("");
    RVTutorial::tutorialShowing = false;
    RVEngineInfo::ClearCache();
    RVSceneries::Reload();
    RVUtils::instance().cityDist.clear();
    KWSoundManager::Shutdown();
    RVTips::Adopt({});
    RVBonus::Adopt({});
    KWAchievement::Adopt({});
    RVEvents::eventCityId = 0;
    RVSeededRandom::general() = RVSeededRandom(7);
    RVSeededRandom::engine() = RVSeededRandom(8);
}
