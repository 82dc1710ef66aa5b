/*
 * Drives the game's map page on a headless scene and checks its layers, zoom, edges, dragging,
 * glide, train following and tutorial opening. Several tests go through openMap, which shows the
 * page by way of the game and runs one frame; others build an RVMapPage directly, to see what
 * construction alone sets up. scrollTo and centeredOn speak in map points, while the position of
 * _mapContain is the layer's offset on screen: the wanted map point negated and multiplied by the
 * zoom, then clamped and rounded. Stored zoom, tutorial progress and the viewed train live outside
 * the page, so tests of the opening state set them first.
 */
#include <gtest/gtest.h>

#include "MapWorld.h"
#include "core/model/RVTrackPiece.h"
#include "screens/RVStationPage.h"
#include "ui/RVButton.h"
#include "ui/RVTutorialItem.h"
#include "views/RVCityDot.h"
#include "views/RVTrackLine.h"
#include "views/RVTrainMap.h"

using platform::TouchEvent;

class MapView : public MapGame {
protected:
    // Half the screen in scene units. The origin is in the middle and y points up, so the left
    // edge lies at -halfW() and the top edge at halfH().
    float halfW() { return fx.scene().screen().halfWidth(); }
    float halfH() { return fx.scene().screen().halfHeight(); }
};

TEST_F(MapView, LayersAndNodesInDrawingOrder) {
    auto& map = openMap();
    // A later child is drawn over an earlier one, so the background has to come first and the
    // trains last. A new layer in between shifts the indexes checked here.
    ASSERT_EQ(map._mapContain->numChildren(), 4);
    EXPECT_EQ(map._mapContain->childAt(0), map._mapBG);
    EXPECT_EQ(map._mapContain->childAt(1), map._trackContain);
    EXPECT_EQ(map._mapContain->childAt(3), map._trainContain);
    // Each track's pieces come just before its line.
    const auto& first = RVTracks::tracks().front();
    for (size_t i = 0; i < first->pieces().size(); ++i)
        EXPECT_EQ(map._trackContain->childAt(int(i)).get(), (platform::Node*)first->pieces()[i].get());
    // With n pieces at indexes 0 to n - 1, the line is found at index n.
    EXPECT_EQ(map._trackContain->childAt(int(first->pieces().size())).get(), (platform::Node*)first->mapLine);
    // Only the network and its neighbours are shown.
    for (const auto& c : map.mapCities) EXPECT_TRUE(c->shouldShow) << c->name;
    EXPECT_TRUE(map.cityDotForCityID(54));
    EXPECT_TRUE(map.cityDotForCityID(48));  // Paris neighbours Munich
    EXPECT_FALSE(map.cityDotForCityID(1));  // Vancouver is far away
    EXPECT_EQ(map.mapTrains.size(), RVPlayer::trains().size());
    // The map closes with its lines and icons; the dots stay with their cities.
    auto munichDot = city(54)->cityDot;
    game.hideMap(nullptr);
    frames(1);
    EXPECT_EQ(munichDot->parent(), nullptr);
    EXPECT_TRUE(munichDot->_img);
    // The track belongs to the game's tables and outlives the page, so its pointer to the line
    // must be cleared with the map.
    EXPECT_EQ(track(91)->mapLine, nullptr);
}

TEST_F(MapView, ZoomStepsKeepTheCentreAndAreRemembered) {
    auto& map = openMap();
    EXPECT_FLOAT_EQ(map._currentZoom, 1);
    map.scrollTo(city(54)->cityDot->position);
    const Vector2 before = map.centeredOn();
    const float expected[] = {2, 0.5f, 1};
    // The button cycles 1, 2, 0.5 and back to 1. centeredOn is in map units, and one screen unit
    // covers 1 / z of them, so the tolerance is 0.5 at zoom 2 but 2 at zoom 0.5.
    for (float z : expected) {
        map._zoomBtn->simulateTap();
        EXPECT_FLOAT_EQ(map._currentZoom, z);
        EXPECT_FLOAT_EQ(map._mapContain->scale(), z);
        EXPECT_NEAR(map.centeredOn().x, before.x, 1.0f / z);
        EXPECT_NEAR(map.centeredOn().y, before.y, 1.0f / z);
    }
    EXPECT_FLOAT_EQ(services.prefs.getFloat(RVMapPage::fullZoomKey), 1);
    // A stored zoom opens the next map of the same kind; the mini map keeps its own.
    services.prefs.setFloat(RVMapPage::fullZoomKey, 2);
    auto& again = openMap();
    EXPECT_FLOAT_EQ(again._currentZoom, 2);
    // From the restored 2 the cycle goes on to 0.5, so the stored value sets the place in the
    // cycle as well as the scale. The mini map below still starts at 1.
    again._zoomBtn->simulateTap();
    EXPECT_FLOAT_EQ(again._currentZoom, 0.5f);
    RVMapParams miniMode;
    miniMode.miniMode = true;
    RVMapPage mini(miniMode);
    EXPECT_FLOAT_EQ(mini._currentZoom, 1);
}

TEST_F(MapView, ButtonsSitInTheTopCorners) {
    auto& map = openMap();
    const auto& z = *map._zoomBtn;
    // A button's position is its centre. Half its width in from the left edge, plus 2, leaves a
    // gap of 2 units; the next check does the same from the top.
    EXPECT_FLOAT_EQ(z.x(), z.width() / 2 - halfW() + 2);
    EXPECT_FLOAT_EQ(z.y(), halfH() - z.height() / 2 - 2);
    RVMapParams params;
    params.miniMode = true;
    params.yOffset = 18;
    // A mini map takes its left edge from its own width, so 300 gives -150 instead of the screen's
    // edge. yOffset moves the button down by the same 18 units.
    params.mapWidth = 300;
    RVMapPage mini(params);
    EXPECT_FLOAT_EQ(mini._halfScreenWidth, 150);
    EXPECT_FLOAT_EQ(mini._zoomBtn->x(), z.width() / 2 - 150 + 2);
    EXPECT_FLOAT_EQ(mini._zoomBtn->y(), halfH() - z.height() / 2 - 2 - 18);
}

TEST_F(MapView, EdgesKeepThePictureOnScreen) {
    auto& map = openMap();
    const float W = map._mapBG->contentWidth(), H = map._mapBG->contentHeight();
    // Each target lies far outside the picture, so the result is the clamp and not the target. The
    // picture is centred on the layer's origin: its half width is W / 2 at zoom 1 and W at zoom 2,
    // which is why the third case drops the division.
    struct Case {
        float zoom;
        Vector2 target;
        Vector2 expected;
    } cases[] = {
        // Far top-left corner: the picture's left and top edges stop at the screen's.
        {1, {-5000, 5000}, {W / 2 - halfW(), halfH() - H / 2}},
        // Far bottom-right: the bottom edge stops one unit short of the HUD bar's top.
        {1, {5000, -5000}, {halfW() - W / 2, H / 2 - halfH() + 13}},
        {2, {5000, -5000}, {halfW() - W, H - halfH() + 13}},
    };
    for (const auto& c : cases) {
        map.scaleMap(c.zoom);
        map.scrollTo(c.target);
        EXPECT_FLOAT_EQ(map._mapContain->x(), c.expected.x) << c.zoom;
        EXPECT_FLOAT_EQ(map._mapContain->y(), c.expected.y) << c.zoom;
    }
    // At rest the position is whole (halves to even).
    map.scaleMap(1);
    // Centring on (10.5, -20.5) needs the layer at (-10.5, 20.5), which becomes (-10, 20);
    // rounding halves away from zero would give (-11, 21). The second pair, (-11.5, 21.5), goes to
    // (-12, 22), so plain truncation fails too.
    map.scrollTo({10.5f, -20.5f});
    EXPECT_EQ(map._mapContain->position(), (Vector2{-10, 20}));
    map.scrollTo({11.5f, -21.5f});
    EXPECT_EQ(map._mapContain->position(), (Vector2{-12, 22}));
}

TEST_F(MapView, ShortMovesAreATapAndLongerOnesADrag) {
    // The station opened by the tap would otherwise show the tutorial's first banner over the map.
    RVTutorial::CompleteAll();
    // The two values stand on either side of the limit: 4.9 is still a tap, and exactly 5 is
    // already a drag.
    for (float total : {4.9f, 5.0f}) {
        auto& map = openMap();
        const Vector2 munich = map._mapContain->localToGlobal(city(54)->cityDot->position);
        const Vector2 layerBefore = map._mapContain->position();
        fx.touch(TouchEvent::Phase::Began, munich);
        fx.touch(TouchEvent::Phase::Moved, munich + Vector2{total / 2, 0});
        // The finger goes right, then up, each by half the total. The drag length adds up the
        // path, so 2.5 + 2.5 makes 5, although the finger ends only about 3.54 from where it
        // began.
        fx.touch(TouchEvent::Phase::Moved, munich + Vector2{total / 2, total / 2});
        EXPECT_NEAR(map._dragLength, total, 1e-4);
        // The layer follows the finger from the first move, even when the touch later turns out to
        // be a tap.
        EXPECT_NE(map._mapContain->position(), layerBefore);
        fx.touch(TouchEvent::Phase::Ended, munich + Vector2{total / 2, total / 2});
        frames(1);
        if (total < 5) {
            // A tap on an unlocked city opens its station and closes the map.
            EXPECT_FALSE(game._mapPage) << total;
            auto station = std::dynamic_pointer_cast<RVStationPage>(game._currentPage);
            ASSERT_TRUE(station);
            EXPECT_EQ(station->_city, city(54));
        } else {
            EXPECT_TRUE(game._mapPage) << total;
        }
    }
}

TEST_F(MapView, MovesAreIgnoredUnderATutorialBanner) {
    auto& map = openMap();
    RVTutorial::Show(std::make_shared<RVTutorialItem>(RVTutorialStep::Step30, platform::Rect{}));
    const Vector2 before = map._mapContain->position();
    // Calling the handlers directly reaches the map whatever the overlay's own stage does with
    // touches, so this proves the map's own check. _firstTouch has to stay false as well, or an
    // ignored touch would end the following of the train.
    map.HandleSingleTouchBegan({});
    platform::Touch far;
    far.position = {50, 50};
    map.HandleSingleTouchMoved(far);
    EXPECT_EQ(map._mapContain->position(), before);
    EXPECT_FLOAT_EQ(map._dragLength, 0);
    EXPECT_FALSE(map._firstTouch);
}

TEST_F(MapView, InertiaGlides) {
    auto& map = openMap();
    map._firstTouch = true;  // not following the viewed train
    map.scrollTo({0, 0});
    // Towards negative x every step is rounded, so the glide stops once a step is under half a unit.
    map._dragVel = {-4, 0};
    float atSlow = 0;
    for (int i = 0; i < 40; ++i) {
        // Sampled before the update, at the first speed under half a unit; 0 means not taken yet.
        // The later updates must leave x at this value, and the check against -20 also fails if no
        // sample was taken.
        if (std::fabs(map._dragVel.x) < 0.5f && atSlow == 0) atSlow = map._mapContain->x();
        map.HandleUpdate();
        EXPECT_EQ(map._mapContain->x(), std::round(map._mapContain->x()));
    }
    EXPECT_LT(atSlow, -20);
    EXPECT_EQ(map._mapContain->x(), atSlow);
    // Towards positive x the position keeps its fractions until the glide has all but stopped.
    map.scrollTo({0, 0});
    const float last = map._mapContain->x();
    map._dragVel = {3, 0};
    map.HandleUpdate();
    EXPECT_FLOAT_EQ(map._mapContain->x(), last + 3);
    map.HandleUpdate();
    // Each update moves by the current speed and then multiplies it by 0.875: first 3, then 3 *
    // 0.875 = 2.625.
    EXPECT_FLOAT_EQ(map._mapContain->x(), last + 3 + 2.625f);
    // After 200 more updates the speed is practically zero, so the final rounding must have
    // happened.
    for (int i = 0; i < 200; ++i) map.HandleUpdate();
    EXPECT_EQ(map._mapContain->x(), std::round(map._mapContain->x()));
}

TEST_F(MapView, FollowsTheFocusTrainUntilTheFirstDrag) {
    // Send train 1 off over its own track, so its icon moves.
    auto train = RVPlayer::trainInfo(1);
    auto trip = std::make_shared<RVTrip>();
    trip->trainID = 1;
    // The new trip begins where the previous one ended. With no leg added yet, start and end are
    // the same city.
    trip->startCityID = trip->endCityID = train->trip->endCityID;
    const int other = track(92)->trackEnd(trip->startCityID);
    ASSERT_TRUE(trip->addLeg(other));
    trip->startTime = platform::DateTime::Now();
    trip->updateEndTime();
    train->trip = trip;
    // Both the trip and the viewed train are in place before the map opens, because the route and
    // the centring are expected on the open page.
    game.playerData->viewingTrain = 1;

    auto& map = openMap();
    RVTrainMap* icon = nullptr;
    for (auto& i : map.mapTrains)
        if (i->trainInfo == train) icon = i.get();
    ASSERT_TRUE(icon);
    // A running train's route is drawn for it.
    EXPECT_TRUE(track(92)->mapLine->occupied);
    EXPECT_EQ(track(92)->mapLine->occTrain, train);
    services.clock.advance(30);
    frames(1);
    const Vector2 expected = track(92)->positionTrain(trip->startCityID, trip->distanceOnLeg());
    EXPECT_NEAR(icon->x(), expected.x, 1e-3);
    EXPECT_NEAR(icon->y(), expected.y, 1e-3);
    // The layer rests on whole units, so at zoom 1 the centre may be off by half a unit; the extra
    // 0.01 allows for float error.
    EXPECT_NEAR(map.centeredOn().x, expected.x, 0.51f);
    EXPECT_NEAR(map.centeredOn().y, expected.y, 0.51f);

    // A move of 30 is well past the tap limit, so this is a drag and opens no station.
    fx.touch(TouchEvent::Phase::Began, {0, 0});
    fx.touch(TouchEvent::Phase::Moved, {30, 0});
    fx.touch(TouchEvent::Phase::Ended, {30, 0});
    const Vector2 dragged = map.centeredOn();
    services.clock.advance(30);
    // Without this the drag's leftover speed would keep the map gliding. With it cleared, a change
    // of centre could come only from following the train, which has moved on for another 30
    // seconds.
    map._dragVel = {};
    frames(1);
    EXPECT_EQ(map.centeredOn(), dragged);
}

TEST_F(MapView, TutorialOpeningPointsAtParis) {
    for (int s = 1; s <= 15; ++s) RVTutorial::Complete(RVTutorialStep(s));
    RVTutorial::Show(std::make_shared<RVTutorialItem>(RVTutorialStep::Step16, platform::Rect{}));
    // The stored zoom of 2 and the viewed train would normally decide the opening view. Setting
    // both shows that the tutorial overrides them with zoom 1 and Munich.
    services.prefs.setFloat(RVMapPage::fullZoomKey, 2);
    game.playerData->viewingTrain = 1;
    auto& map = openMap();
    EXPECT_TRUE(RVTutorial::ItemComplete(RVTutorialStep::Step16));
    EXPECT_EQ(RVTutorial::CurrentStep(), RVTutorialStep::Step17);
    EXPECT_FLOAT_EQ(map._currentZoom, 1);
    // The opening marks the first touch as done by itself, which is what keeps later frames from
    // jumping to the train.
    EXPECT_TRUE(map._firstTouch);
    const Vector2 munich = city(54)->cityDot->position;
    EXPECT_NEAR(map.centeredOn().x, munich.x, 0.5f);
    EXPECT_NEAR(map.centeredOn().y, munich.y, 0.5f);
    const auto rect = RVTutorial::_currentTutorial->item;
    EXPECT_FLOAT_EQ(rect.width, 60);
    EXPECT_FLOAT_EQ(rect.x, map.cityDotForCityID(48)->GlobalRect().x);
    // The map no longer follows the viewed train.
    frames(2);
    EXPECT_NEAR(map.centeredOn().x, munich.x, 0.5f);
}

TEST_F(MapView, TheFocusTrainWinsOverTheFocusCity) {
    const auto train = RVPlayer::trainInfo(1);  // stands in Rome
    RVMapParams focus;
    focus.focusTrain = train;
    focus.focusCity = city(54);
    // Centring happens in the constructor, so no frame or stage is needed. The same parameters
    // serve again below without the train, leaving the city to decide.
    RVMapPage both(focus);
    const Vector2 rome = city(53)->cityDot->position;
    EXPECT_NEAR(both.centeredOn().x, rome.x, 0.5f);
    EXPECT_NEAR(both.centeredOn().y, rome.y, 0.5f);
    focus.focusTrain.reset();
    RVMapPage cityOnly(focus);
    const Vector2 munich = city(54)->cityDot->position;
    EXPECT_NEAR(cityOnly.centeredOn().x, munich.x, 0.5f);
    EXPECT_NEAR(cityOnly.centeredOn().y, munich.y, 0.5f);
}

TEST_F(MapView, AMiniMapWithoutATrainIgnoresTaps) {
    RVMapParams params;
    params.miniMode = true;
    params.focusCity = city(54);
    auto mini = std::make_shared<RVMapPage>(params);
    fx.stage().addChild(mini);
    frames(1);
    const auto before = game._currentPage;
    // On the full map this tap would open Munich's station. Here neither the page nor the dialog
    // queue may change.
    tapMap(*mini, city(54)->cityDot->position);
    frames(2);
    EXPECT_EQ(game._currentPage, before);
    EXPECT_FALSE(shown());
    // The fixture's teardown removes just game._mapPage. This page was added by hand and would
    // otherwise stay on the stage after the game object is destroyed, since members go in reverse
    // order.
    mini->removeFromParent();
}
