#pragma once
#include <gtest/gtest.h>

#include "support/GameState.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/RVGame.h"
#include "core/RVPlayer.h"
#include "platform/scene/Font.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Texture.h"
#include "platform/testing/HeadlessHost.h"
#include "platform/testing/TestServices.h"
#include "services/KWAdManager.h"
#include "ui/KWSoundManager.h"
#include "ui/RVButton.h"
#include "ui/RVDialog.h"
#include "ui/RVDialogQueue.h"
#include "ui/RVLabel.h"
#include "ui/RVTutorial.h"
#include "ui/TouchScreenKeyboard.h"

// The real root on the headless host with the game's own tables and art, a fake clock and in-memory
// preferences. Every class-level record starts as at program start and is put back when the test ends.
// The fixtures of the root, the station, the menus and the train screens stand on this one.
class GameFixture : public ::testing::Test {
protected:
    platform::testing::TestServices services;
    std::unique_ptr<platform::Scene> scene;
    std::unique_ptr<platform::testing::HeadlessHost> host;
    std::unique_ptr<RVGame> game;

    GameFixture() {
        resetGameState();
        KWAdManager::Reset();
    }

    ~GameFixture() override {
        game.reset();
        host.reset();
        scene.reset();
        platform::TextureCache::instance().clear();
        platform::Fonts::instance().clear();
        KWSoundManager::Shutdown();
        KWAdManager::Reset();
        RVTutorial::FromBlock("");
        RVTutorial::tutorialShowing = false;
        TouchScreenKeyboard::handheldOverride.reset();
    }

    // Starts the program on a screen of that many pixels (640 x 360 is the 320 x 180 units of a
    // 1280 x 720 phone); with a block, that is the stored save. The age and ads agreement counts as
    // answered unless asked.
    void start(const std::optional<std::string>& stored, bool adsAnswered = true, int pixelWidth = 640,
               int pixelHeight = 360) {
        if (stored) services.prefs.setString("RVBLOCK", *stored);
        if (adsAnswered) services.prefs.setInt("KWAdManager_AdsOffered", 1);
        scene = std::make_unique<platform::Scene>();
        host = std::make_unique<platform::testing::HeadlessHost>(services.clock, pixelWidth, pixelHeight);
        game = std::make_unique<RVGame>();
        host->start(*game, scene.get());
    }

    static void replace(std::string& text, const std::string& from, const std::string& to) {
        const auto at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    }

    std::string newGameBlock() const { return services.resources.text("Text/defblock").value_or(""); }

    // The new-game save at that level, with the tutorial done up to and including step lastStep.
    std::string block(int level = 5, int lastStep = 42) const {
        std::string b = newGameBlock();
        std::string steps;
        for (int i = 1; i <= lastStep; ++i) steps += (i > 1 ? "," : "") + std::to_string(i);
        replace(b, "[tut][tut]", "[tut]" + steps + "[tut]");
        replace(b, "[x]2500[x][l]1[l]", "[x]" + std::to_string(RVPlayer::xpToLevel(level)) + "[x][l]" +
                                           std::to_string(level) + "[l]");
        return b;
    }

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
