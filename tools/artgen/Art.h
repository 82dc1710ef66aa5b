#pragma once
// Everything the tool draws, gathered before anything is written.
#include <map>
#include <string>

#include "Atlas.h"
#include "Canvas.h"

namespace art {

struct Art {
    Atlas game{"game"};
    Atlas backgrounds{"backgrounds"};
    std::map<std::string, Canvas> images;  // "Images/..." paths without the extension
    std::string fontDescription;
};

void drawFont(Art& art);
void drawInterface(Art& art);
void drawIcons(Art& art);
void drawTrains(Art& art);
void drawCars(Art& art);
void drawDotlings(Art& art);
void drawSceneries(Art& art);
void drawStations(Art& art);

// One PNG with every element and its name, for review.
Canvas contactSheet(const Art& art, int zoom, const std::string& filter);

}  // namespace art
