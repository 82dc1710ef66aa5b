#pragma once
#include <gtest/gtest.h>

#include "support/GameState.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/KWAchievement.h"
#include "core/RVGame.h"
#include "core/RVPlayer.h"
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
#include "platform/scene/Font.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Texture.h"
#include "platform/testing/HeadlessHost.h"
#include "platform/testing/TestServices.h"
#include "screens/RVJobsMapList.h"
#include "screens/RVStationPage.h"
#include "ui/KWSoundManager.h"
#include "ui/RVDialog.h"
#include "ui/RVDialogQueue.h"
#include "ui/RVMenuContainer.h"
#include "ui/RVTutorial.h"
#include "views/RVPageType.h"

// The real game on the headless host with the game's own tables and art, a fake clock and in-memory
// preferences, started from the new-game save with the tutorial finished unless a test says otherwise.
class StationWorld : public ::testing::Test {
protected:
    platform::testing::TestServices services;
    std::unique_ptr<platform::Scene> scene;
    std::unique_ptr<platform::testing::HeadlessHost> host;
    std::unique_ptr<RVGame> game;

    StationWorld() {
        resetGameState();
    }

    ~StationWorld() override {
        game.reset();
        host.reset();
        scene.reset();
        platform::TextureCache::instance().clear();
        platform::Fonts::instance().clear();
        KWSoundManager::Shutdown();
        RVTutorial::FromBlock("");
        RVTutorial::tutorialShowing = false;
    }

    static void replace(std::string& text, const std::string& from, const std::string& to) {
        const auto at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    }

    // The new-game save at that level, with the tutorial done up to and including step lastStep.
    std::string block(int level = 5, int lastStep = 42) const {
        std::string b = services.resources.text("Text/defblock").value_or("");
        std::string steps;
        for (int i = 1; i <= lastStep; ++i) steps += (i > 1 ? "," : "") + std::to_string(i);
        replace(b, "[tut][tut]", "[tut]" + steps + "[tut]");
        replace(b, "[x]2500[x][l]1[l]", "[x]" + std::to_string(RVPlayer::xpToLevel(level)) + "[x][l]" +
                                           std::to_string(level) + "[l]");
        return b;
    }

    // Starts the program on a 640 x 360 screen (320 x 180 units, as on 1280 x 720) from that save.
    void boot(const std::string& stored) {
        services.prefs.setString("RVBLOCK", stored);
        services.prefs.setInt("KWAdManager_AdsOffered", 1);
        scene = std::make_unique<platform::Scene>();
        host = std::make_unique<platform::testing::HeadlessHost>(services.clock, 640, 360);
        game = std::make_unique<RVGame>();
        host->start(*game, scene.get());
        host->step(2);
        drainDialogs();
    }

    std::shared_ptr<RVTrainInfo> train(int id = 1) const { return RVPlayer::TrainInfoWithId(id); }

    RVStationPage* page() const { return dynamic_cast<RVStationPage*>(game->_currentPage.get()); }

    RVStationPage* openStation(const std::shared_ptr<RVTrainInfo>& t) {
        game->GoToPage(RVPageType::StationPage, {{"trainInfo", t}});
        host->step(1);
        return page();
    }

    RVStationPage* openCity(int cityID) {
        game->GoToPage(RVPageType::StationPage, {{"cityID", cityID}});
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

    std::string dialogText() const {
        RVDialog* d = RVDialogQueue::currentDialog();
        return d ? d->_msg : std::string();
    }

    std::vector<std::string> dialogButtons() const {
        std::vector<std::string> out;
        if (RVDialog* d = RVDialogQueue::currentDialog())
            for (const auto& b : d->_buttons) out.push_back(b->label() ? b->label()->text() : "");
        return out;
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
