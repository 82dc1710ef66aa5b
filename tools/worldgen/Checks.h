#pragma once
// The rules the game and its tutorial put on the content; the tool refuses output that breaks one.
#include <string>
#include <vector>

#include "Tables.h"
#include "World.h"

namespace worldgen {

void checkWorld(const World& w, const Content& c, std::vector<std::string>& errors);
// The written files: line endings, final newlines, commas inside fields.
void checkTexts(const std::vector<std::pair<std::string, std::string>>& files,
                std::vector<std::string>& errors);

}  // namespace worldgen
