// PNG decoding: any bytes either decode to a whole image or to nothing, and a decoded image survives
// encoding and decoding again unchanged.
#include "FuzzWorld.h"
#include "platform/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto img = platform::decodePng(std::vector<uint8_t>(data, data + size));
    if (!img) return 0;
    if (img->width <= 0 || img->height <= 0 ||
        img->rgba.size() != size_t(img->width) * size_t(img->height) * 4)
        fuzz::fail("decoded image size does not match its pixels");
    const auto again = platform::decodePng(platform::encodePng(*img));
    if (!again || again->width != img->width || again->height != img->height || again->rgba != img->rgba)
        fuzz::fail("image changed through encoding");
    return 0;
}
