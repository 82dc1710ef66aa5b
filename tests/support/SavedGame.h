#pragma once
#include <string>

#include "platform/FileResources.h"

// The new-game block of the game's own assets with the tutorial past the point where saving starts.
inline std::string savedGameBlock() {
    std::string b = platform::FileResources().text("Text/defblock").value();
    const std::string from = "[tut][tut]";
    b.replace(b.find(from), from.size(), "[tut]1,2,3,4,5,6,7,8,9,10,11,12,13,14,15[tut]");
    return b;
}
