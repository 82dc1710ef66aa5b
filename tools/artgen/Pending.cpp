/*
 * Both functions have empty bodies, so neither draws anything.
 */
#include "Art.h"
namespace art {
void drawSceneries(Art&) {}
void drawStations(Art&) {}
}
