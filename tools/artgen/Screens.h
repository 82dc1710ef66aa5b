#pragma once
#include <string>

namespace art {

// Renders review screens from the assets folder into dir; false when something fails to load.
bool renderScreens(const std::string& assets, const std::string& dir);

}  // namespace art
