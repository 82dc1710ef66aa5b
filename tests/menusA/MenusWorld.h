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
#include "core/model/RVCrates.h"
#include "core/model/RVEngineInfo.h"
#include "core/model/RVEvents.h"
#include "core/model/RVParts.h"
#include "core/model/RVSceneries.h"
#include "core/model/RVStats.h"
#include "core/model/RVTips.h"
#include "core/model/RVTrainInfo.h"
#include "core/model/RVYard.h"
#include "platform/DateTime.h"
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
#include "ui/RVMenuContainer.h"
#include "ui/RVTutorial.h"
#include "views/RVHudPage.h"

// The real game on the headless host (640 x 360 pixels: the 320 x 180 units of a 1280 x 720 phone) with the game's tables and art, a fake clock and
// in-memory preferences, started from the new-game save at a chosen level and tutorial progress, with
// every class-level record put back to its start-of-run state.
class MenusWorld : public ::testing::Test {
protected:
    platform::testing::TestServices services;
    std::unique_ptr<platform::Scene> scene;
    std::unique_ptr<platform::testing::HeadlessHost> host;
    std::unique_ptr<RVGame> game;

    MenusWorld() {
        resetGameState();
        KWAdManager::Reset();
    }

    ~MenusWorld() override {
        game.reset();
        host.reset();
        scene.reset();
        platform::TextureCache::instance().clear();
        platform::Fonts::instance().clear();
        KWSoundManager::Shutdown();
        KWAdManager::Reset();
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
        replace(b, "[x]2500[x][l]1[l]",
                "[x]" + std::to_string(RVPlayer::xpToLevel(level)) + "[x][l]" + std::to_string(level) + "[l]");
        return b;
    }

    // Starts the program from that save; the age and ads agreement counts as answered unless asked.
    void boot(const std::string& stored, bool adsAnswered = true) {
        services.prefs.setString("RVBLOCK", stored);
        if (adsAnswered) services.prefs.setInt("KWAdManager_AdsOffered", 1);
        scene = std::make_unique<platform::Scene>();
        host = std::make_unique<platform::testing::HeadlessHost>(services.clock, 640, 360);
        game = std::make_unique<RVGame>();
        host->start(*game, scene.get());
        host->step(2);
        drainDialogs();
    }

    const platform::Screen& screen() const { return scene->screen(); }

    template <class T>
    T* top() const {
        return dynamic_cast<T*>(RVMenuContainer::topMenu());
    }
    static size_t menuCount() { return RVMenuContainer::menus().size(); }

    // Pushes a screen as its openers do and lets a frame pass.
    template <class T>
    T* open(std::shared_ptr<T> menu) {
        game->menuContainer->addMenu(menu, true);
        host->step(1);
        return menu.get();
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

    // Answers the dialog showing with that button (0 first, 1 second) and lets the next one come up.
    void answer(int idx) {
        RVDialog* d = RVDialogQueue::currentDialog();
        ASSERT_NE(d, nullptr) << "no dialog to answer";
        if (idx == 0)
            d->button1Clicked(nullptr);
        else
            d->button2Clicked(nullptr);
        host->step(30);
    }

    void drainDialogs() {
        for (int guard = 0; guard < 20 && RVDialogQueue::currentDialog(); ++guard) {
            RVDialogQueue::currentDialog()->HandleBackBtn();
            host->step(30);
        }
    }

    // A real tap on the middle of a button's sprite.
    template <class Button>
    void tap(const Button& button) {
        const auto& sprite = *button.sprite();
        const auto tr = sprite.textureRect();
        const auto c = sprite.localToGlobal({tr.x + tr.width / 2, tr.y + tr.height / 2});
        host->tapStage(c.x, c.y);
        host->step(3);
    }

    // Sets the wall clock to a local date and time.
    void setLocal(int y, int mo, int d, int h = 12, int mi = 0) {
        services.clock.setLocal(platform::DateTime::FromParts(y, mo, d, h, mi, 0, platform::DateTimeKind::Local));
    }
    int64_t utcNow() const { return services.clock.utcNowTicks(); }

    void screenshot(const std::string& name) {
        host->step(40);
        EXPECT_TRUE(host->saveScreenshot(std::string(RV_BINARY_DIR) + "/menusA_" + name + ".png"));
    }
};
