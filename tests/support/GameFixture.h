#pragma once
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/RVPlayer.h"
#include "game/RVGame.h"
#include "services/KWAdManager.h"
#include "support/GameState.h"
#include "support/HeadlessGame.h"
#include "ui/RVButton.h"
#include "ui/RVDialog.h"
#include "ui/RVDialogQueue.h"
#include "ui/RVLabel.h"
#include "ui/RVMenuContainer.h"
#include "ui/RVTutorial.h"
#include "ui/TouchScreenKeyboard.h"
#include "views/RVHudPage.h"

// The game started by HeadlessGame as a test fixture. Every class-level record starts as at program start
// and is put back when the test ends. The fixtures of the root, the station, the menus and the train
// screens stand on this one.
class GameFixture : public ::testing::Test, public HeadlessGame {
protected:
    GameFixture() {
        resetGameState();
        KWAdManager::Reset();
    }

    ~GameFixture() override {
        stop();
        KWAdManager::Reset();
        RVTutorial::FromBlock("");
        RVTutorial::tutorialShowing = false;
        RVTutorial::checkAgePrompt = nullptr;
        TouchScreenKeyboard::handheldOverride.reset();
    }

    // 640 x 360 pixels is the 320 x 180 units of a 1280 x 720 phone.
    void start(const std::optional<std::string>& stored, bool adsAnswered = true, int pixelWidth = 640,
               int pixelHeight = 360) {
        HeadlessGame::start(stored, adsAnswered, pixelWidth, pixelHeight);
    }

    static void replace(std::string& text, const std::string& from, const std::string& to) {
        const auto at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    }

    std::string newGameBlock() const { return services.resources.text("Text/defblock").value_or(""); }

    // The new-game save at that level, with the tutorial done up to and including step lastStep.
    std::string block(int level = 5, int lastStep = 42) const {
        std::string b = pastTutorialBlock(newGameBlock(), level, lastStep);
        EXPECT_FALSE(b.empty()) << "the new-game save has no empty tutorial or level-1 fields";
        return b;
    }

    void step(int frames = 1) { host->step(frames); }
    RVHudPage& hud() { return *game->gameHud; }
    RVMenuContainer& menus() { return *game->menuContainer; }
    static std::shared_ptr<RVTrainInfo> train(int id) { return RVPlayer::TrainInfoWithId(id); }

    static RVDialog* dialog() { return RVDialogQueue::currentDialog(); }
    static std::string dialogText() {
        RVDialog* d = RVDialogQueue::currentDialog();
        return d ? d->_msg : std::string();
    }
    static std::vector<std::string> dialogButtons() {
        std::vector<std::string> out;
        if (RVDialog* d = RVDialogQueue::currentDialog())
            for (const auto& b : d->_buttons) out.push_back(b->label() ? b->label()->text() : "");
        return out;
    }
};
