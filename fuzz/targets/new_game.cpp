// The new-game block: whatever the resource holds, start-up reads it or refuses it without harm.
#include "FuzzWorld.h"
#include "core/RVPlayer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::ModelWorld world;
    world.services.prefs.clear();
    world.overlay({{"Text/defblock", fuzz::text(data, size)}});
    RVGame& game = world.fresh();
    if (game.LoadStartModel()) (void)RVPlayer::ToBlockStr();
    return 0;
}
