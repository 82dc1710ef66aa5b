// Bitmap font descriptions: any text reads to a font or to nothing, and a font measures any line.
#include "platform/scene/Font.h"

#include "FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const auto page = [] {
        auto e = std::make_shared<platform::AtlasElement>();
        e->name = "page";
        e->frameW = e->sourceW = 128;
        e->frameH = e->sourceH = 128;
        return platform::ElementPtr(e);
    }();
    const std::string desc = fuzz::text(data, size);
    const auto font = platform::Font::parse(desc, page);
    if (!font) return 0;
    if (!(font->lineHeight() > 0)) fuzz::fail("font without a line height");
    (void)font->lineWidth("Railvane 0123 \xc3\xa9\xe2\x82\xac");
    (void)font->lineWidth(desc.substr(0, 64));
    return 0;
}
