/*
 * Checks the map's city dots, track lines and train icons as single nodes, without opening a map
 * page. The tests change a city, track or train record, ask for a redraw and compare the resulting
 * image, colour, scale or hit area. Layers with a chosen zoom stand in for the map, which lets the
 * hit tests turn local offsets into stage touches. Records and nodes refer to each other, so the
 * order matters: a node needs its image before its looks can be read, and a line that dies must
 * leave its track.
 */
#include <gtest/gtest.h>

#include "MapWorld.h"
#include "core/model/RVTrackPiece.h"
#include "views/RVCityDot.h"
#include "views/RVTrackLine.h"
#include "views/RVTrainMap.h"

namespace {
// Sets just the position; the touch's other fields keep their defaults.
platform::Touch touchAt(platform::Vec2 p) {
    platform::Touch t;
    t.position = p;
    return t;
}
}  // namespace

class MapNodes : public MapWorld {
protected:
    // A map layer on the stage at the given zoom, centred on the stage origin.
    std::shared_ptr<platform::Container> layer(float zoom) {
        auto l = std::make_shared<platform::Container>();
        l->setScale(zoom);
        fx.stage().addChild(l);
        return l;
    }
};

// The margin is extra reach around the image, in the image's own units. The three cases follow 10
// - 5 * zoom: 7.5 at 0.5, 5 at 1 and nothing at 2.
TEST_F(MapNodes, CityDotMarginShrinksWithZoom) {
    auto munich = city(54);
    auto& dot = *munich->cityDot;
    dot.addImg(*munich);
    const float half = dot._img->contentWidth() / 2;  // the dot is square
    struct Case {
        float zoom, margin;
    } cases[] = {{0.5f, 7.5f}, {1, 5}, {2, 0}};
    for (const auto& c : cases) {
        auto l = layer(c.zoom);
        l->addChild(munich->cityDot);
        auto at = [&](float dx) { return touchAt(dot._img->localToGlobal({dx, 0})); };
        // The near edge counts as inside and the far edge as outside. With a half width of 20 at
        // zoom 1, -25 hits, -25.1 misses, 24.9 hits and 25 misses.
        EXPECT_TRUE(dot.cityClicked(at(-half - c.margin), c.zoom)) << c.zoom;
        EXPECT_FALSE(dot.cityClicked(at(-half - c.margin - 0.1f), c.zoom)) << c.zoom;
        // The far edge is outside.
        EXPECT_TRUE(dot.cityClicked(at(half + c.margin - 0.1f), c.zoom)) << c.zoom;
        EXPECT_FALSE(dot.cityClicked(at(half + c.margin), c.zoom)) << c.zoom;
        l->removeFromParent();
    }
}

TEST_F(MapNodes, CityDotLooksFollowTheCity) {
    auto paris = city(48);
    auto& dot = *paris->cityDot;
    dot.updateCity(*paris);  // no sprite yet: nothing to change
    EXPECT_FALSE(dot._img);
    dot.addImg(*paris);
    dot.addLbl(*paris);
    EXPECT_FLOAT_EQ(dot._img->alpha(), 0.5f);
    EXPECT_FLOAT_EQ(dot._cityLbl->alpha(), 0.5f);
    EXPECT_EQ(dot._cityLbl->position(), (paris->cityDot->lblPosition - Vector2{3, 3}));
    EXPECT_EQ(dot._cityLbl->text(), "Paris");

    paris->unlockCity();
    // One waiting layover is enough to enlarge the dot to 1.5, once Redraw has passed the city's
    // state on.
    paris->layovers.push_back(std::make_shared<RVJobInfo>());
    paris->Redraw();
    EXPECT_FLOAT_EQ(dot._img->alpha(), 1);
    EXPECT_FLOAT_EQ(dot._img->scale(), 1.5f);

    // The event city shows the mission dot above level 1 until the day's first goal.
    RVEvents::eventCityId = 48;
    paris->Redraw();
    EXPECT_EQ(dot._img->element()->name, "citydot");
    RVPlayer::setLevel(2);
    paris->Redraw();
    EXPECT_EQ(dot._img->element()->name, "missiondot");

    dot.pulse(true);
    EXPECT_EQ(dot._cityLbl->color(), RVCityDot::pulseColor());
    auto l = layer(1);
    // Taking a pulsing dot off the stage must restore the label colour. The city still holds the
    // dot, so the colour would otherwise survive into the next map.
    l->addChild(paris->cityDot);
    l->removeChild(paris->cityDot.get());
    EXPECT_EQ(dot._cityLbl->color(), platform::Color{});
}

TEST_F(MapNodes, TrackLineColours) {
    auto munichMilan = track(91);  // unlocked, owned by train 2
    auto owner = RVPlayer::trainInfo(2);
    ASSERT_TRUE(owner);
    auto line = std::make_shared<RVTrackLine>(munichMilan);
    // The constructor registers the line with its track, which is how Redraw on the track reaches
    // it.
    EXPECT_EQ(munichMilan->mapLine, line.get());
    ASSERT_TRUE(line->_img);
    EXPECT_EQ(line->_img->lineColor(), owner->trainColor);
    EXPECT_EQ(line->_img->borderCount(), 1);
    // Neighbouring pieces share a joint, so three pieces give four points.
    EXPECT_EQ(line->_img->points().size(), munichMilan->pieces().size() + 1);
    EXPECT_FALSE(line->occupied);

    munichMilan->ownerID = -1;
    munichMilan->Redraw();
    EXPECT_EQ(line->_img->lineColor(), platform::Color{});

    auto other = RVPlayer::trainInfo(1);
    RVTrainMap icon(other);
    icon.addImg();
    // The train on the line decides the colour even though the track has no owner now, and a
    // second border marks it as occupied.
    line->redrawTrack(&icon);
    EXPECT_TRUE(line->occupied);
    EXPECT_EQ(line->occTrain, other);
    EXPECT_EQ(line->_img->lineColor(), other->trainColor);
    EXPECT_EQ(line->_img->borderCount(), 2);
    line->redrawTrack(nullptr);
    EXPECT_EQ(line->occTrain, other);  // kept

    // A locked track beside the network is drawn dim; one far from it is not drawn at all.
    auto parisMunich = track(67);
    auto dim = std::make_shared<RVTrackLine>(parisMunich);
    EXPECT_EQ(dim->_img->lineColor(), RVTrackLine::lockedColor());
    EXPECT_EQ(dim->numChildren(), 1);
    RVTrack* far = nullptr;
    for (auto& t : RVTracks::tracks()) {
        // shouldShow is a stored result, so it is refreshed before it is read.
        t->updateShouldShow();
        if (!t->shouldShow) far = t.get();
    }
    ASSERT_TRUE(far);
    std::shared_ptr<RVTrack> farTrack = RVTracks::trackWithID(far->trackID);
    auto hidden = std::make_shared<RVTrackLine>(farTrack);
    EXPECT_EQ(hidden->numChildren(), 0);

    // The record forgets a line that dies.
    line.reset();
    // The track keeps a plain pointer, so the dying line has to clear it; the Redraw below would
    // otherwise follow a dangling one.
    EXPECT_EQ(munichMilan->mapLine, nullptr);
    munichMilan->Redraw();
}

TEST_F(MapNodes, TrainIconHitFollowsItsTurn) {
    auto l = layer(2);
    auto icon = std::make_shared<RVTrainMap>(RVPlayer::trainInfo(1));
    icon->addImg();
    icon->setPosition(10, 10);
    icon->setHeading(90);  // pointing down the map
    l->addChild(icon);
    const float halfLong = icon->img->contentWidth() / 2;
    // Turned, the icon's long side runs vertically.
    EXPECT_TRUE(icon->trainClicked(touchAt(icon->localToGlobal({halfLong - 0.5f, 0}))));
    // Zoom 2 puts the icon's position (10, 10) at (20, 20) on the stage. With a half length of 12,
    // the touch is 23 below that point and hits; the same distance sideways misses.
    EXPECT_TRUE(icon->trainClicked(touchAt({20, 20 - 2 * (halfLong - 0.5f)})));
    EXPECT_FALSE(icon->trainClicked(touchAt({20 + 2 * (halfLong - 0.5f), 20})));
}
