// The screens and menus on their own: this program links them, the views, the kit, the services, the
// model and the platform's fakes, and not the root. A screen opens another through the shell, by its id
// and with its typed parameters, and never builds it.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "core/RVPlayer.h"
#include "core/model/RVCities.h"
#include "core/model/RVCity.h"
#include "core/model/RVTracks.h"
#include "core/model/RVTrainInfo.h"
#include "menus/RVCityInfoMenu.h"
#include "platform/scene/Font.h"
#include "platform/scene/Texture.h"
#include "platform/testing/SceneFixture.h"
#include "platform/testing/TestServices.h"
#include "screens/RVJobsMapList.h"
#include "screens/RVStationPage.h"
#include "screens/RVTrainInfoMenu.h"
#include "support/RecordingShell.h"
#include "ui/KWSoundManager.h"
#include "ui/RVButton.h"
#include "ui/RVTutorial.h"

namespace {

// The new-game world read by the model alone, with the tutorial done: train 1 stands in its city.
class StationOpens : public ::testing::Test {
protected:
    StationOpens() {
        // The sound manager is shared by the whole process, so it is shut down here and again in
        // the destructor; neither a manager left by an earlier test nor this one's carries over.
        KWSoundManager::Shutdown();
        auto& textures = platform::TextureCache::instance();
        EXPECT_TRUE(textures.loadAtlas("Atlases/game"));
        EXPECT_TRUE(textures.loadAtlas("Atlases/backgrounds"));
        EXPECT_TRUE(platform::Fonts::instance().load("silkscreen", "silkscreen", "Atlases/silkscreen", -1));
        cities = std::make_unique<RVCities>();
        tracks = std::make_unique<RVTracks>();
        player = RVPlayer::Create(services.resources.text("Text/defblock"));
        // The global holds a plain pointer to a player that this fixture owns. The destructor body
        // clears it before the members are destroyed, so it never points at a freed player.
        RVPlayer::currentPlayer = player.get();
        RVTutorial::CompleteAll();
        train = RVPlayer::TrainInfoWithId(1);
        // Each of the three factories keeps a copy of the parameters and returns null. No real
        // screen is built, and the test can read what the station page asked for.
        shell.screens.add<RVJobsMapListParams>([this](const RVJobsMapListParams& p) {
            picker = p;
            return nullptr;
        });
        shell.screens.add<RVCityInfoMenuParams>([this](const RVCityInfoMenuParams& p) {
            cityInfo = p;
            return nullptr;
        });
        shell.screens.add<RVTrainInfoMenuParams>([this](const RVTrainInfoMenuParams& p) {
            trainInfo = p;
            return nullptr;
        });
    }
    ~StationOpens() override {
        RVTutorial::FromBlock("");
        RVPlayer::currentPlayer = nullptr;
        KWSoundManager::Shutdown();
    }

    // Members are destroyed in reverse order, so the services outlive everything below them, and
    // the player goes before the tracks and cities it was created after.
    platform::testing::TestServices services;
    platform::testing::SceneFixture fx{640, 360, 2};
    RecordingShell shell;
    std::unique_ptr<RVCities> cities;
    std::unique_ptr<RVTracks> tracks;
    std::unique_ptr<RVPlayer> player;
    std::shared_ptr<RVTrainInfo> train;
    // An empty optional means that the factory was never called, which default-constructed
    // parameters could not be told apart from.
    std::optional<RVJobsMapListParams> picker;
    std::optional<RVCityInfoMenuParams> cityInfo;
    std::optional<RVTrainInfoMenuParams> trainInfo;
};

}  // namespace

TEST_F(StationOpens, ItsButtonsOpenTheirScreensWithWhatTheyAreFor) {
    ASSERT_TRUE(train);
    auto page = fx.stage().addChild(std::make_shared<RVStationPage>(RVPageParams::ofTrain(train)));
    // The buttons are dereferenced below, so a missing one has to end the test here.
    ASSERT_TRUE(page->jobsBtn && page->cityBtn && page->infoBtn);

    page->jobsBtn->simulateTap();
    // Reading through an empty optional is undefined, so this has to be an assertion that stops
    // the test.
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->trainInfo, train);
    EXPECT_EQ(picker->cityID, train->trainInCity());
    EXPECT_EQ(picker->stationPage, page.get());
    EXPECT_EQ(picker->jobs, page->_jobs);
    ASSERT_TRUE(picker->trainJobs);
    // Addresses are compared rather than contents: a copy holding equal jobs would fail.
    EXPECT_EQ(picker->trainJobs.get(), &train->jobs) << "the train's own list, so loads show at once";

    page->cityBtn->simulateTap();
    ASSERT_TRUE(cityInfo);
    EXPECT_EQ(cityInfo->city, RVCities::cityWithID(train->trainInCity()));
    EXPECT_EQ(cityInfo->stationPage, page.get());

    page->infoBtn->simulateTap();
    ASSERT_TRUE(trainInfo);
    EXPECT_EQ(trainInfo->trainInfo, train);
    // The whole list is compared, so it also shows that building the page opened nothing and that
    // each tap opened exactly one screen, in the order tapped.
    EXPECT_EQ(shell.opened, (std::vector<RVScreenId>{RVScreenId::JobsMapList, RVScreenId::CityInfoMenu,
                                                     RVScreenId::TrainInfoMenu}));
}
