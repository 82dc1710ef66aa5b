/*
 * Builds the pixel font and hands its page and description to Art.
 */
#include "Art.h"
#include "Font.h"

namespace art {

void drawFont(Art& art) {
    auto built = font::build("silkscreen");
    art.game.add("silkscreen", std::move(built.page));
    art.fontDescription = std::move(built.fnt);
}

}  // namespace art
