/*
 * Gathers the element names of the game and backgrounds atlases into one set, then rebuilds the
 * names the tables imply and looks them up there, or among the resources for sounds and scenery
 * images. Engines, cars and costumes are checked before a game is loaded. Stations and sceneries
 * come after loadNewGame, because their ids are collected from the cities and tracks. The map
 * picture has a test of its own that decodes it and checks its size.
 */
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>

#include "ContentWorld.h"
#include "core/model/RVJobInfo.h"
#include "core/model/RVScenery.h"
#include "platform/Image.h"
#include "views/KWCostumeTable.h"

using AssetNames = ContentWorld;

namespace {

// Parsing runs with exceptions off: missing or malformed text gives a value that is no object, so
// the result is an empty set and callers have to test for that.
std::set<std::string> atlasElements(const std::string& text) {
    std::set<std::string> names;
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_object() && j.contains("frames") && j["frames"].is_object())
        for (auto it = j["frames"].begin(); it != j["frames"].end(); ++it) names.insert(it.key());
    return names;
}

}  // namespace

// Every picture and sound the tables name, directly or by a pattern, exists under that name.
TEST_F(AssetNames, EveryNamedPictureAndSoundExists) {
    std::set<std::string> elements = atlasElements(text("Atlases/game"));
    for (const auto& e : atlasElements(text("Atlases/backgrounds"))) elements.insert(e);
    ASSERT_FALSE(elements.empty());
    auto has = [&](const std::string& name) { return elements.count(name) > 0; };
    auto sound = [&](const std::string& name) {
        return services.resources.bytes("Audio/" + name).has_value();
    };
    char buf[32];

    // The loop ends at the first id without a name, so engine ids must run from 1 without gaps for
    // all to be reached.
    for (int id = 1; RVEngineInfo(id, "E").name; ++id) {
        RVEngineInfo e(id, "E");
        // Three padded digits: engineImg 7 asks for engine_007 and engine_007_f.
        std::snprintf(buf, sizeof buf, "engine_%03d", e.engineImg);
        EXPECT_TRUE(has(buf)) << buf;
        EXPECT_TRUE(has(std::string(buf) + "_f")) << buf << "_f";
        if (!e.smokeElement.empty()) {
            EXPECT_TRUE(has(e.smokeElement)) << e.smokeElement;
        }
        EXPECT_TRUE(sound(e.chugSound)) << e.chugSound;
        EXPECT_TRUE(sound("horn_" + e.chugSound)) << "horn_" << e.chugSound;
    }
    for (int id = 1; id <= 100; ++id) {
        RVJobInfo car;
        car.carID = id;
        car.LoadFile();
        EXPECT_TRUE(has(car.imgName)) << "car " << id << ": " << car.imgName;
    }
    EXPECT_TRUE(has("car_wheels"));
    for (const auto& k : KWCostumeTable::instance().costumes)
        EXPECT_TRUE(has(k.elementName())) << k.elementName();

    // An ASSERT inside loadNewGame leaves only that function; this wrapper ends the test too.
    ASSERT_NO_FATAL_FAILURE(loadNewGame());
    std::set<int> sceneries;
    for (const auto& c : RVCities::cities()) {
        std::snprintf(buf, sizeof buf, "station_%03d", c->stationID);
        EXPECT_TRUE(has(buf)) << c->name << ": " << buf;
        sceneries.insert(c->sceneryID);
    }
    for (const auto& t : RVTracks::tracks()) sceneries.insert(t->sceneryID);
    EXPECT_TRUE(has("station_tracks"));
    for (int id : sceneries) {
        auto s = RVSceneries::sceneryWithID(id);
        ASSERT_NE(s, nullptr) << id;
        // Scenery 3 needs 03_background and 03_strip as image resources, but 03_tracks and, with
        // flybyCount 2, 03_flyby_0 and 03_flyby_1 as atlas elements.
        std::snprintf(buf, sizeof buf, "%02d", id);
        std::string nn = buf;
        EXPECT_TRUE(services.resources.bytes("Images/" + nn + "_background").has_value()) << nn;
        EXPECT_TRUE(services.resources.bytes("Images/" + nn + "_strip").has_value()) << nn;
        EXPECT_TRUE(has(nn + "_tracks")) << nn;
        for (int k = 0; k < s->flybyCount; ++k)
            EXPECT_TRUE(has(nn + "_flyby_" + std::to_string(k))) << nn << " " << k;
    }
}

// The map picture decodes and is the 2048 x 2048 square the tables' pixels are measured on.
TEST_F(AssetNames, MapPictureIsTheTablesSquare) {
    auto bytes = services.resources.bytes("Images/mapbig");
    ASSERT_TRUE(bytes.has_value());
    auto img = platform::decodePng(*bytes);
    ASSERT_TRUE(img.has_value());
    EXPECT_EQ(img->width, 2048);
    EXPECT_EQ(img->height, 2048);
}
