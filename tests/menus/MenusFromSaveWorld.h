#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/KWAchievement.h"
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
#include "support/GameFixture.h"
#include "ui/RVMenuContainer.h"
#include "views/RVHudPage.h"

// The real game on the headless host (640 x 360 pixels: the 320 x 180 units of a 1280 x 720 phone), not
// started until the test boots it from the save it chose: the new-game save at a level and tutorial
// progress (block()), or one edited further. BootedMenusWorld is the new game already running.
class MenusFromSaveWorld : public GameFixture {
protected:
    // Starts the program from that save; the age and ads agreement counts as answered unless asked.
    void boot(const std::string& stored, bool adsAnswered = true) {
        start(stored, adsAnswered);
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
        services.clock.setLocal(
            platform::DateTime::FromParts(y, mo, d, h, mi, 0, platform::DateTimeKind::Local));
    }
    int64_t utcNow() const { return services.clock.utcNowTicks(); }

    void screenshot(const std::string& name) {
        host->step(40);
        EXPECT_TRUE(host->saveScreenshot(std::string(RV_BINARY_DIR) + "/menus_" + name + ".png"));
    }
};
