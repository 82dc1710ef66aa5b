#include "Art.h"
namespace art {
void drawTrains(Art&) {}
void drawDotlings(Art&) {}
void drawSceneries(Art&) {}
void drawStations(Art&) {}
}
