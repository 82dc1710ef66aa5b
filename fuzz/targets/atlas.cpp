// Atlas JSON: any text reads to elements or to nothing, and every element lies inside its sheet.
#include "FuzzWorld.h"
#include "platform/scene/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const auto sheet = std::make_shared<const platform::Texture>(
        platform::Image{64, 32, std::vector<uint8_t>(64 * 32 * 4, 255)}, "sheet");
    const auto elements = platform::parseAtlasJson(fuzz::text(data, size), sheet);
    if (!elements) return 0;
    for (const auto& e : *elements) {
        const float w = e.rotated ? e.frameH : e.frameW, h = e.rotated ? e.frameW : e.frameH;
        // Written so that a NaN anywhere fails too.
        const bool inside =
            e.frameX >= 0 && e.frameY >= 0 && w >= 0 && h >= 0 && e.frameX + w <= 64 && e.frameY + h <= 32;
        if (!inside) fuzz::fail("element reaches outside its sheet");
    }
    return 0;
}
