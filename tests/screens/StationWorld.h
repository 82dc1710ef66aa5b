#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/KWAchievement.h"
#include "core/RVSeededRandom.h"
#include "core/RVUtils.h"
#include "core/model/RVBonus.h"
#include "core/model/RVCities.h"
#include "core/model/RVCity.h"
#include "core/model/RVCrates.h"
#include "core/model/RVEngineInfo.h"
#include "core/model/RVParts.h"
#include "core/model/RVSceneries.h"
#include "core/model/RVStats.h"
#include "core/model/RVTips.h"
#include "core/model/RVTrainInfo.h"
#include "core/model/RVTrip.h"
#include "core/model/RVYard.h"
#include "screens/RVJobsMapList.h"
#include "screens/RVStationPage.h"
#include "support/GameFixture.h"
#include "ui/RVMenuContainer.h"
#include "ui/RVPageType.h"

// The real game started from the new-game save with the tutorial finished unless a test says otherwise.
class StationWorld : public GameFixture {
protected:
    // Starts the program on a 640 x 360 screen (320 x 180 units, as on 1280 x 720) from that save.
    void boot(const std::string& stored) {
        start(stored);
        host->step(2);
        drainDialogs();
    }

    std::shared_ptr<RVTrainInfo> train(int id = 1) const { return RVPlayer::TrainInfoWithId(id); }

    RVStationPage* page() const { return dynamic_cast<RVStationPage*>(game->_currentPage.get()); }

    RVStationPage* openStation(const std::shared_ptr<RVTrainInfo>& t) {
        game->GoToPage(RVPageType::StationPage, RVPageParams::ofTrain(t));
        host->step(1);
        return page();
    }

    RVStationPage* openCity(int cityID) {
        game->GoToPage(RVPageType::StationPage, RVPageParams::ofCity(cityID));
        host->step(1);
        return page();
    }

    RVJobsMapList* picker() const { return dynamic_cast<RVJobsMapList*>(RVMenuContainer::topMenu()); }

    // Opens the job picker with the Jobs button.
    RVJobsMapList* openPicker() {
        page()->HandleAddCars(nullptr);
        host->step(1);
        return picker();
    }

    // Answers the dialog showing with that button (0 first, 1 second) and lets the next one come up.
    void answer(int idx) {
        RVDialog* d = RVDialogQueue::currentDialog();
        ASSERT_NE(d, nullptr) << "no dialog to answer";
        if (idx == 0)
            d->button1Clicked(nullptr);
        else
            d->button2Clicked(nullptr);
        host->stepUntil([&] { return RVDialogQueue::currentDialog() != d; }, 120);
    }

    void drainDialogs() {
        for (int guard = 0; guard < 20; ++guard) {
            RVDialog* d = RVDialogQueue::currentDialog();
            if (!d) return;
            d->HandleBackBtn();
            host->stepUntil([&] { return RVDialogQueue::currentDialog() != d; }, 120);
        }
    }

    // A standard job of n cars from one city to another, completed from the car table.
    static std::shared_ptr<RVJobInfo> job(int from, int to, int cars, int seed, int carID = 5) {
        auto j = std::make_shared<RVJobInfo>(carID, from, to, cars, RVJobType::Standard, seed);
        j->LoadFile();
        return j;
    }
};
