// The save block reader: any text either reads whole or changes nothing, and a block that reads
// writes a text that reads back to the very same text.
#include "FuzzWorld.h"
#include "core/RVPlayer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::ModelWorld world;
    RVGame& game = world.fresh();
    if (!game.LoadModel(fuzz::text(data, size))) return 0;
    const std::string first = RVPlayer::ToBlockStr();
    RVGame& again = world.fresh();
    if (!again.LoadModel(first)) fuzz::fail("a written block does not read");
    if (RVPlayer::ToBlockStr() != first) fuzz::fail("a block changed through writing and reading");
    return 0;
}
