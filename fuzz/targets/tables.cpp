// The data tables: the first byte picks a table, the rest replaces it; a new game then starts on it
// and asks for what the table feeds, as the first screens do.
#include "FuzzWorld.h"
#include "core/RVPlayer.h"
#include "core/RVUtils.h"
#include "core/StringExtension.h"
#include "core/model/RVCities.h"
#include "core/model/RVCity.h"
#include "core/model/RVEngineInfo.h"
#include "core/model/RVEvents.h"
#include "core/model/RVJobInfo.h"
#include "core/model/RVSceneries.h"
#include "core/model/RVTrainInfo.h"
#include "views/KWCostume.h"

// Replaces one data table with the input, loads the usual new game on top of it and then queries
// cities, trains, engines, cars and events. The table lookups after the load run even when the
// game refuses the block.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char* const tables[] = {"Text/cities", "Text/tracks", "Text/sceneries", "Text/engines",
                                         "Text/cars",   "Text/events", "Text/breakdown", "Text/costumes"};
    static fuzz::ModelWorld world;
    // Read once, before the first overlay, and declared after the world it reads from.
    static const std::string newGame = world.services.resources.text("Text/defblock").value_or("");
    if (size < 1) return 0;
    // The divisor must match the length of the list above; byte 9 gives 1, the tracks.
    const std::string table = tables[data[0] % 8];
    const std::string body = fuzz::text(data + 1, size - 1);
    world.overlay({{table, body}});
    RVGame& game = world.fresh();
    // Refreshed after the overlay, so that the lookups below work from this input's table.
    RVSceneries::Reload();
    RVEngineInfo::ClearCache();
    if (game.LoadModel(newGame)) {
        for (const auto& city : RVCities::cities())
            if (city) (void)RVUtils::cityDistance(city->cityID, RVCities::cities().front()->cityID);
        for (const auto& train : RVPlayer::trains()) {
            (void)train->brakeStr();
            (void)RVUtils::trainJobs(*train);
        }
    }
    (void)RVEngineInfo::allEngines(99);
    (void)RVEngineInfo::allSpecialEngines(99);
    (void)RVJobInfo::activeCars();
    (void)RVEvents::events();
    // Costume lines are also parsed directly, one object per line.
    if (table == "Text/costumes")
        for (const auto& line : StringExtension::Split(body, "\n")) KWCostume costume(line);
    return 0;
}
