/*
 * Covers tracks from table row to map: pieces, lengths, prices, train position and heading,
 * ownership in the save block and tap areas, plus the table of sceneries. Most tests load
 * playerBlock first and then look tracks up by id in the shared RVTracks state. Geometry cases
 * build their own track with RVTrack::FromRow, so their points stand beside the expected result.
 */
#include <cmath>

#include "CoreWorld.h"
#include "core/model/RVEngineInfo.h"
#include "core/model/RVScenery.h"
#include "core/model/RVTrackPiece.h"

using Tracks = CoreWorld;

TEST_F(Tracks, TableRowsBecomePiecesInMapCoordinates) {
    load(playerBlock());
    ASSERT_EQ(RVTracks::tracks().size(), 5u);
    const auto crossing = RVTracks::trackWithID(12);
    // Three points make two pieces of 100 units each, hence the distance of 200.
    ASSERT_EQ(crossing->pieces().size(), 2u);
    EXPECT_EQ(crossing->cityAID, 3);
    EXPECT_EQ(crossing->cityBID, 4);
    EXPECT_EQ(crossing->name, "Cedar Crossing");
    EXPECT_FLOAT_EQ(crossing->distance, 200.0f);
    EXPECT_EQ(RVTracks::trackWithID(14)->distance, std::sqrt(20000.0f));
    EXPECT_EQ(RVTracks::trackWithID(99), nullptr);
    // The second point has three numbers instead of two, and one bad point rejects the whole row.
    EXPECT_EQ(RVTrack::FromRow("1,1,2,1,10.20;1.5.3,x"), nullptr);

    // A single point makes no pieces: nothing to cost, position or head along.
    const auto stub = RVTracks::trackWithID(13);
    EXPECT_TRUE(stub->pieces().empty());
    EXPECT_EQ(stub->distance, 0.0f);
    EXPECT_EQ(stub->Cost(), 0);
    EXPECT_EQ(stub->positionTrain(1, 5), (Vector2{}));
    EXPECT_EQ(stub->rotationTrain(1, 5), 0.0f);
}

TEST_F(Tracks, Lookups) {
    load(playerBlock());
    std::vector<int> ids;
    for (const auto& t : RVTracks::tracksWithCityID(3)) ids.push_back(t->trackID);
    EXPECT_EQ(ids, (std::vector<int>{11, 12, 14}));
    // The order of the two cities does not matter to the lookup. A pair without a direct track
    // gives null.
    EXPECT_EQ(RVTracks::trackBetweenCities(3, 1)->trackID, 14);
    EXPECT_EQ(RVTracks::trackBetweenCities(2, 4), nullptr);
    EXPECT_TRUE(RVTracks::cityOnRRTrack(2, 1));  // track 10 is owned by train 1
    EXPECT_FALSE(RVTracks::cityOnRRTrack(3, 1));
    EXPECT_EQ(RVTracks::UnlockedCount(), 1);
    // trackEnd takes one end city and returns the other.
    EXPECT_EQ(RVTracks::trackWithID(10)->trackEnd(1), 2);
    EXPECT_EQ(RVTracks::trackWithID(10)->trackEnd(2), 1);
}

TEST_F(Tracks, PositionAlongPieces) {
    load(playerBlock());
    const auto t = RVTracks::trackWithID(12);  // (100,100) -> (200,100) -> (300,100)
    struct Case {
        int start;
        float d;
        Vector2 pos;
    };
    // Starting at city 3 walks the points in order, at city 4 in reverse. For {3, 150} the first
    // piece uses up 100 and the remaining 50 lead to x 250. Distances below zero or past the end
    // stop at the end points, and city 1, which is not on this track, gives the zero vector.
    const Case cases[] = {
        {3, 0, {100, 100}},   {3, -50, {100, 100}}, {3, 50, {150, 100}}, {3, 100, {200, 100}},
        {3, 150, {250, 100}}, {3, 500, {300, 100}}, {4, 0, {300, 100}},  {4, 50, {250, 100}},
        {4, 200, {100, 100}}, {1, 50, {0, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(t->positionTrain(c.start, c.d), c.pos) << c.start << " " << c.d;
}

TEST_F(Tracks, HeadingFromTheSignsOfThePiece) {
    load(playerBlock());
    struct Case {
        const char* points;
        float heading;
    };
    // Only the signs of dx and dy count, not the slope, so headings come in steps of 45 degrees:
    // "0.0;100.1" gives the same 45 as "0.0;100.100".
    const Case cases[] = {
        {"0.0;100.0", 0},     {"100.0;0.0", 180},   {"0.0;0.0", 180},  // zero length heads 180
        {"0.0;0.100", 90},    {"0.100;0.0", -90},   {"0.0;100.100", 45}, {"100.100;0.0", -135},
        {"0.100;100.0", -45}, {"100.0;0.100", 135}, {"0.0;100.1", 45},
    };
    // File y grows downwards and map y upwards: "0.0;100.1" goes right and down the map (dy < 0).
    for (const auto& c : cases) {
        const auto t = RVTrack::FromRow(std::string("1,1,2,1,") + c.points + ",x");
        ASSERT_TRUE(t) << c.points;
        EXPECT_EQ(t->rotationTrain(1, 0), c.heading) << c.points;
    }
    // Nearly flat but rising on the map: -45, not 0.
    EXPECT_EQ(RVTrack::FromRow("1,1,2,1,0.1;100.0,x")->rotationTrain(1, 0), -45.0f);
    // Going backward swaps the ends.
    EXPECT_EQ(RVTrack::FromRow("1,1,2,1,0.0;100.0,x")->rotationTrain(2, 0), 180.0f);
    // City 7 is at neither end, so there is no direction of travel and the heading is 0.
    EXPECT_EQ(RVTrack::FromRow("1,1,2,1,0.0;100.0,x")->rotationTrain(7, 0), 0.0f);
}

TEST_F(Tracks, ADistanceAtAJointStaysOnTheEarlierPiece) {
    load(playerBlock());
    // Right 100, then up the map 100: exactly 100 along is the end of the first piece.
    const auto t = RVTrack::FromRow("1,1,2,1,1024.1024;1124.1024;1124.924,x");
    // File point 1024.1024 is the map's origin, so the joint lies at (100, 0). A distance equal to
    // the first piece's length is still on that piece; half a unit more turns the train up the
    // map.
    EXPECT_EQ(t->rotationTrain(1, 100), 0.0f);
    EXPECT_EQ(t->rotationTrain(1, 100.5f), -90.0f);
    EXPECT_EQ(t->positionTrain(1, 100), (Vector2{100, 0}));
    // Backward, the joint belongs to the last piece of the point list.
    EXPECT_EQ(t->rotationTrain(2, 100), 90.0f);
}

TEST_F(Tracks, FacingComparesTheEndCities) {
    load(playerBlock());
    // The result is 1 only when the far city has the larger x. Equal x gives -1 from both ends.
    EXPECT_EQ(RVTracks::trackWithID(10)->facing(1), 1);  // Alder (x 0) towards Birch (x 100)
    EXPECT_EQ(RVTracks::trackWithID(10)->facing(2), -1);
    EXPECT_EQ(RVTracks::trackWithID(11)->facing(2), -1);  // same x
    EXPECT_EQ(RVTracks::trackWithID(11)->facing(3), -1);
}

TEST_F(Tracks, Prices) {
    load(playerBlock());
    EXPECT_EQ(RVTracks::trackWithID(10)->Cost(), 100 * RVTrack::baseBuildRate);
    EXPECT_EQ(RVTracks::trackWithID(12)->Cost(), 200 * 150);  // the sea crossing's rate
    // The length of about 141.42 is cut to whole units before it is multiplied by the rate.
    EXPECT_EQ(RVTracks::trackWithID(14)->Cost(), 141 * RVTrack::baseBuildRate);
    EXPECT_EQ(RVTracks::trackWithID(12)->SellCost(), 3000);

    // Overrides the virtual Cost so that the selling and buying prices can be checked at chosen
    // amounts, without points or a rate.
    struct PriceTrack : RVTrack {
        int cost;
        explicit PriceTrack(int c) : cost(c) {}
        int Cost() const override { return cost; }
    };
    // Selling brings a tenth of the cost, yet a cost of 1 still gives 1 and 15 gives 2 rather than
    // 1.
    EXPECT_EQ(PriceTrack(1).SellCost(), 1);
    EXPECT_EQ(PriceTrack(15).SellCost(), 2);
    RVEngineInfo speedOne;
    speedOne._speed = 1;
    // The engine's speed sets the share of the cost to pay: three quarters at speed 1, three
    // tenths at 0.1.
    EXPECT_EQ(PriceTrack(1000).BuyCost(speedOne), 750);
    speedOne._speed = 0.1f;
    EXPECT_EQ(PriceTrack(1001).BuyCost(speedOne), 301);  // 300.3 rounds up
    EXPECT_EQ(RVTracks::trackWithID(10)->Health(), 1.0f);
}

TEST_F(Tracks, BlockRoundTripAndLenientOwner) {
    load(playerBlock());
    RVTracks::trackWithID(12)->unlockTrack();
    // An unlocked track is written even with owner -1, so a track's presence in the block marks it
    // as unlocked, not its owner.
    RVTracks::trackWithID(12)->ownerID = -1;
    const std::string block = RVTracks::ToBlock();
    EXPECT_EQ(block, "[t0][id]10[id][oid]1[oid][t0][t1][id]12[id][oid]-1[oid][t1][trackcount]2[trackcount]");

    RVTracks fresh;
    ASSERT_TRUE(RVTracks::FromBlock(block));
    EXPECT_EQ(RVTracks::ToBlock(), block);
    EXPECT_FALSE(RVTracks::trackWithID(12)->shouldShow);

    ASSERT_TRUE(
        RVTracks::FromBlock("[t0][id]11[id][t0][t1][id]14[id][oid]x[oid][t1][trackcount]2[trackcount]"));
    // An owner that is absent or unreadable reads as 0. Track 10 is not in this block and goes
    // back to -1, so a read replaces the earlier ownership instead of adding to it.
    EXPECT_EQ(RVTracks::trackWithID(11)->ownerID, 0);
    EXPECT_EQ(RVTracks::trackWithID(14)->ownerID, 0);
    EXPECT_EQ(RVTracks::trackWithID(10)->ownerID, -1);
    ASSERT_TRUE(RVTracks::FromBlock(""));
    EXPECT_EQ(RVTracks::UnlockedCount(), 0);
    // In order: a track without id, a count without its track, an id that is not in the table, and
    // a count that is no number.
    for (const char* bad : {"[t0][oid]1[oid][t0][trackcount]1[trackcount]", "[trackcount]1[trackcount]",
                            "[t0][id]77[id][t0][trackcount]1[trackcount]", "[trackcount]x[trackcount]"})
        EXPECT_FALSE(RVTracks::FromBlock(bad)) << bad;
}

TEST_F(Tracks, TapAreasOfPieces) {
    load(playerBlock());
    const auto track = RVTracks::trackWithID(11);  // vertical: (100,0) -> (100,100)
    platform::Touch touch;
    // This point would lie inside the track's band in map units, so the refusal below comes from
    // the missing container alone.
    touch.position = {101, 50};
    // A piece in no container never answers.
    EXPECT_FALSE(track->trackClicked(touch));

    auto map = std::make_shared<platform::Container>();
    map->setScale(2);  // the map's zoom
    map->setPosition(10, 20);
    for (auto& p : track->pieces()) map->addChild(p);
    struct Case {
        float mapX, mapY;
        bool hit;
    };
    // The vertical band reaches 4 units left and 6 right; the far edges are outside.
    const Case cases[] = {{100, 50, true},  {96, 0, true},     {95.9f, 50, false}, {105.9f, 99, true},
                          {106, 50, false}, {100, 100, false}, {100, -0.1f, false}};
    for (const auto& c : cases) {
        // Turns map units into touch coordinates by applying the zoom and then the offset: map
        // (100, 50) becomes (210, 120). The hit test has to undo both.
        touch.position = {10 + 2 * c.mapX, 20 + 2 * c.mapY};
        EXPECT_EQ(track->trackClicked(touch), c.hit) << c.mapX << "," << c.mapY;
    }

    // A horizontal piece gets 5 units on either side; a sloping one its bounding rectangle.
    EXPECT_EQ(RVTracks::trackWithID(10)->pieces()[0]->tapArea(), (platform::Rect{0, -5, 100, 10}));
    EXPECT_EQ(RVTracks::trackWithID(14)->pieces()[0]->tapArea(), (platform::Rect{0, 0, 100, 100}));
}

TEST_F(Tracks, SceneriesTable) {
    const auto& list = RVSceneries::instance().sceneries;
    ASSERT_EQ(list.size(), 2u);
    const auto farm = RVSceneries::sceneryWithID(1);
    ASSERT_TRUE(farm);
    EXPECT_FLOAT_EQ(farm->bgScroll, 0.1f);
    EXPECT_FLOAT_EQ(farm->midgroundScroll, 0.5f);
    EXPECT_FLOAT_EQ(farm->flybyScroll, 1.5f);
    EXPECT_EQ(farm->flybyCount, 3);
    EXPECT_FLOAT_EQ(farm->flybyFreq, 2.5f);
    EXPECT_EQ(RVSceneries::sceneryWithID(11)->flybyCount, 1);
    EXPECT_EQ(RVSceneries::sceneryWithID(2), nullptr);
    // Five fields where six are needed, and "0;5" where a number belongs, each reject the row.
    EXPECT_EQ(RVScenery::FromRow("3,0,5,1,2"), nullptr);
    EXPECT_EQ(RVScenery::FromRow("3,0;5,1,1,2,1"), nullptr);
    EXPECT_EQ(RVScenery::FromRow("3,0,5,1,2,1.25")->flybyFreq, 1.25f);
}
