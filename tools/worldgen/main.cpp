// worldgen: builds the world's tables, the world map and the Dotling name tables from the sources in
// tools/worldgen/data. Usage: worldgen <repository root> [<output root>]
// The output root defaults to the repository root; the regeneration test writes into a temp folder.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "Checks.h"
#include "Geo.h"
#include "Land.h"
#include "MapPainter.h"
#include "Projection.h"
#include "Tables.h"
#include "Text.h"
#include "Tune.h"
#include "World.h"
#include "core/model/RVTrack.h"

using namespace worldgen;
namespace fs = std::filesystem;

namespace {

int trackBetween(const World& w, int a, int b) {
    for (const Track& t : w.tracks)
        if ((t.a == a && t.b == b) || (t.a == b && t.b == a)) return t.id;
    return 0;
}

int report(const std::vector<std::string>& errors) {
    for (const auto& e : errors) std::fprintf(stderr, "worldgen: %s\n", e.c_str());
    return errors.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: worldgen <repository root> [<output root>]\n");
        return 2;
    }
    fs::path root = argv[1];
    fs::path outRoot = argc > 2 ? fs::path(argv[2]) : root;
    fs::path data = root / "tools" / "worldgen" / "data";
    std::vector<std::string> errors;

    std::string err;
    auto geo = loadTopology((data / "countries-50m.json").string(), err);
    if (!geo) return report({err});
    Projection proj;
    LandMask land = rasterizeLand(*geo, proj);
    World world;
    Content content;
    loadCities((data / "cities.txt").string(), proj, world, errors);
    loadTracks((data / "tracks.txt").string(), proj, land, world, errors);
    placeLabels(world, land, proj);
    loadContent(data.string(), content, errors);
    checkWorld(world, content, errors);
    if (!errors.empty()) return report(errors);

    NewGame game;
    game.munichMilan = trackBetween(world, 54, 52);
    game.romeMilan = trackBetween(world, 53, 52);
    // The tutorial builds track 67 (step 18) and claims it for a new Cherry Steamer (step 40). The
    // new game's coins and the level-2 reward must pay for both; the first deliveries are the margin.
    float cost = float(int(world.tracks[66].length()) * RVTrack::baseBuildRate);
    float claim = std::ceil(cost * 0.25f * (2.0f * float(content.engines[0].speed) + 1.0f));
    int need = int(cost + claim) - 1500;
    game.coins = std::max(500, (need + 499) / 500 * 500);

    std::vector<std::pair<std::string, std::string>> texts = {
        {"cities", citiesTable(world)},         {"tracks", tracksTable(world)},
        {"sceneries", sceneriesTable(content)}, {"engines", enginesTable(content)},
        {"cars", carsTable(content)},           {"costumes", costumesTable(content)},
        {"events", eventsText(content)},        {"breakdown", breakdownText(content)},
    };
    checkTexts(texts, errors);
    if (!errors.empty()) return report(errors);

    fs::path textDir = outRoot / "assets" / "Text";
    fs::path imageDir = outRoot / "assets" / "Images";
    fs::path viewsDir = outRoot / "src" / "views";
    for (const fs::path& d : {textDir, imageDir, viewsDir}) fs::create_directories(d);
    bool ok = true;
    for (const auto& [name, text] : texts) ok = writeFile((textDir / (name + ".txt")).string(), text) && ok;
    // The new-game block is tuned with the game's own readers and job generator on the tables just written.
    if (!ok || !tuneNewGame(outRoot / "assets", game, errors)) {
        errors.push_back("the new-game block was not written");
        return report(errors);
    }
    ok = writeFile((textDir / "defblock.txt").string(), defBlock(game)) && ok;
    ok = writeFile((viewsDir / "KWDotlingNames.h").string(), namesHeader()) && ok;
    ok = writeFile((viewsDir / "KWDotlingNames.cpp").string(), namesSource(content.names)) && ok;
    ok = paintMap(land, proj, (imageDir / "mapbig.png").string()) && ok;
    if (!ok) return report({"cannot write the output under " + outRoot.string()});
    return 0;
}
