/*
 * Loads the game's real tables and its starting save, then compares the number of entries read
 * with the number of rows in the text. It also checks that tracks refer to known cities and
 * sceneries, and that a save written by the new game reads back unchanged.
 */
#include <gtest/gtest.h>

#include "core/RVPlayer.h"
#include "core/RVUtils.h"
#include "core/StringExtension.h"
#include "core/model/RVCities.h"
#include "core/model/RVCity.h"
#include "core/model/RVEngineInfo.h"
#include "core/model/RVSceneries.h"
#include "core/model/RVTrack.h"
#include "core/model/RVTracks.h"
#include "game/RVGame.h"
#include "platform/Resources.h"
#include "platform/testing/TestServices.h"

namespace {
size_t dataRows(const std::string& path) {
    const auto text = platform::services().resources->text(path);
    EXPECT_TRUE(text) << path;
    size_t n = 0;
    const auto lines = StringExtension::Split(text.value_or(""), "\n");
    for (size_t i = 1; i < lines.size(); ++i)
        if (!lines[i].empty()) ++n;
    return n;
}
}  // namespace

// The game's own tables read completely with the model's parsers: no row is dropped as malformed.
TEST(RealTables, EveryRowReadsAndTheNewGameStarts) {
    platform::testing::TestServices services;
    // These caches outlive a single test, so they are reset to keep data from earlier tests out of
    // the result.
    RVEngineInfo::ClearCache();
    RVSceneries::Reload();
    RVUtils::instance().cityDist.clear();
    RVGame game;
    const auto defblock = services.resources.text("Text/defblock");
    ASSERT_TRUE(defblock);
    ASSERT_TRUE(game.LoadModel(*defblock));

    EXPECT_EQ(RVCities::cities().size(), dataRows("Text/cities"));
    EXPECT_EQ(RVTracks::tracks().size(), dataRows("Text/tracks"));
    EXPECT_EQ(RVSceneries::instance().sceneries.size(), dataRows("Text/sceneries"));
    const char* regions[] = {"Europe", "Africa", "North America", "Asia", "South America", "Oceania"};
    for (const auto& c : RVCities::cities())
        EXPECT_NE(std::find(std::begin(regions), std::end(regions), c->region), std::end(regions)) << c->name;
    for (const auto& t : RVTracks::tracks()) {
        EXPECT_TRUE(RVCities::cityWithID(t->cityAID) && RVCities::cityWithID(t->cityBID)) << t->trackID;
        EXPECT_GT(t->Cost(), 0) << t->trackID;
        EXPECT_TRUE(RVSceneries::sceneryWithID(t->sceneryID)) << t->trackID;
    }
    const size_t engines = dataRows("Text/engines");
    // Engines are looked up by ID, so this also requires the IDs to run from 1 to the row count
    // without a gap.
    for (size_t id = 1; id <= engines; ++id) EXPECT_TRUE(RVEngineInfo(int(id), "E").name) << id;
    EXPECT_FALSE(RVCities::openCities().empty());
    EXPECT_FALSE(RVPlayer::trains().empty());
    // What the new game writes reads back to the same text.
    const std::string written = RVPlayer::ToBlockStr();
    // Loads into the same game object, so leftovers from the first load would show up as a
    // difference in the second text.
    ASSERT_TRUE(game.LoadModel(written));
    EXPECT_EQ(RVPlayer::ToBlockStr(), written);
}
