// The views on their own: this program links the views, the kit, the services, the model and the
// platform's fakes, and nothing of the screens, the menus or the root. The HUD opens what it opens through
// the shell, by id, and never builds a menu.
#include <gtest/gtest.h>

#include "platform/scene/Font.h"
#include "platform/scene/Texture.h"
#include "platform/testing/SceneFixture.h"
#include "platform/testing/TestServices.h"
#include "support/RecordingShell.h"
#include "ui/KWSoundManager.h"
#include "ui/RVButton.h"
#include "views/RVHudPage.h"
#include "views/RVTrainPage.h"

namespace {

class HudAsksTheShell : public ::testing::Test {
protected:
    HudAsksTheShell() {
        KWSoundManager::Shutdown();
        EXPECT_TRUE(platform::TextureCache::instance().loadAtlas("Atlases/game"));
        EXPECT_TRUE(platform::TextureCache::instance().loadAtlas("Atlases/backgrounds"));
        EXPECT_TRUE(platform::Fonts::instance().load("silkscreen", "silkscreen", "Atlases/silkscreen", -1));
        hud = fx.stage().addChild(std::make_shared<RVHudPage>());
    }
    ~HudAsksTheShell() override { KWSoundManager::Shutdown(); }

    platform::testing::TestServices services;
    platform::testing::SceneFixture fx{640, 360, 2};
    RecordingShell shell;
    std::shared_ptr<RVHudPage> hud;
};

}  // namespace

TEST_F(HudAsksTheShell, TheMenuAndTheRewardsOpenByIdAndTheMapThroughTheShell) {
    hud->_menuButton->simulateTap();
    hud->HandleOfferBtn(nullptr);
    EXPECT_EQ(shell.opened, (std::vector<RVScreenId>{RVScreenId::MainMenu, RVScreenId::ProgGifts}));

    hud->_mapButton->simulateTap();
    ASSERT_EQ(shell.maps.size(), 1u);
    EXPECT_EQ(shell.maps[0], nullptr) << "the overlay, not a placement";
    EXPECT_TRUE(hud->isShowingClose());

    int closed = 0;
    hud->SignalClose.connect([&](RVButton*) { ++closed; });
    hud->_closeButton->simulateTap();
    EXPECT_EQ(closed, 1);
}

// Back from closing, the rolling sound comes back only over a train's view, which the shell says.
TEST_F(HudAsksTheShell, TheRollResumesOnlyOverTheTrainView) {
    KWSoundManager::Init();
    shell.page = std::make_shared<RVPage>();
    KWSoundManager::PlayLoop("trainroll");
    hud->showClose();
    ASSERT_FALSE(KWSoundManager::IsPlayingLoop());
    hud->hideClose(nullptr);
    EXPECT_FALSE(KWSoundManager::IsPlayingLoop()) << "not over a station or the map";

    shell.page = std::make_shared<RVTrainPage>(RVPageParams{});  // its own roll starts
    ASSERT_TRUE(KWSoundManager::IsPlayingLoop());
    hud->showClose();
    ASSERT_FALSE(KWSoundManager::IsPlayingLoop());
    hud->hideClose(nullptr);
    EXPECT_TRUE(KWSoundManager::IsPlayingLoop());
}
