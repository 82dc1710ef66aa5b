#pragma once
// Tunes the new-game block against the game's own job generator on freshly written tables, so that
// the tutorial's stations (steps 3, 8 and 38) always offer a job to a city the player has.
#include <filesystem>
#include <string>
#include <vector>

#include "Tables.h"

namespace worldgen {

bool tuneNewGame(const std::filesystem::path& assetRoot, NewGame& game, std::vector<std::string>& errors);

}  // namespace worldgen
