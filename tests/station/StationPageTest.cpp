/*
 * Boots the game from the new-game save at level 5 and checks that the station page shows train 1.
 */
#include "StationWorld.h"

#include "core/model/RVTripLeg.h"
#include "ui/RVButton.h"
#include "views/RVTrain.h"

namespace {

class StationPageTest : public StationWorld {};

TEST_F(StationPageTest, BootShowsTheStationOfTheArrivedTrain) {
    boot(block());
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(page()->_trainInfo, train(1));
    host->saveScreenshot(std::string(RV_BINARY_DIR) + "/station_page.png");
}

}  // namespace
