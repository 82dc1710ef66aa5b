#pragma once
#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/Image.h"
#include "platform/scene/Geometry.h"

namespace platform {

// Decoded pixels shared by every element cut from them; uploaded to a renderer when first drawn.
class Texture {
public:
    Texture(Image image, std::string name);
    int width() const { return _image.width; }
    int height() const { return _image.height; }
    const Image& image() const { return _image; }
    const std::string& name() const { return _name; }
    uint64_t id() const {
        return _id;
    }  // unique for the run, so renderer caches never mistake one for another

private:
    Image _image;
    std::string _name;
    uint64_t _id;
};

using TexturePtr = std::shared_ptr<const Texture>;

// A named picture: an atlas frame or a whole image. Sizes in texels (1 texel = 1 stage unit).
struct AtlasElement {
    std::string name;
    TexturePtr texture;
    // The stored picture in the sheet, origin top left; w and h are the picture's own (unrotated) size.
    float frameX = 0, frameY = 0, frameW = 0, frameH = 0;
    bool rotated = false;  // stored turned 90 degrees clockwise
    // The untrimmed size, and where the stored picture sits in it (from its top left).
    float sourceW = 0, sourceH = 0;
    float trimX = 0, trimY = 0;
    // Boxes of lettering in the untrimmed picture (texels from its top left; y of the box's top edge).
    std::vector<Rect> lettering;

    float width() const { return sourceW; }
    float height() const { return sourceH; }
    bool trimmed() const { return trimX != 0 || trimY != 0 || frameW != sourceW || frameH != sourceH; }

    // Normalised texture coordinates of a point of the stored picture, given in texels from its top left.
    Vec2 uv(float fx, float fy) const;
    Vec2 uvTopLeft() const { return uv(0, 0); }
    Vec2 uvTopRight() const { return uv(frameW, 0); }
    Vec2 uvBottomRight() const { return uv(frameW, frameH); }
    Vec2 uvBottomLeft() const { return uv(0, frameH); }

    // What the stored picture's texels allow when it is drawn, in texels from its top left: every texel
    // outside `visible` is wholly see-through, every texel inside `opaque` (the largest such box) has full
    // alpha. Worked out from the pixels the first time it is asked for, and again if the frame moved.
    struct TexelBoxes {
        PixelBox visible, opaque;
        // Column by column, when the texels are known: the rows from each column's first texel that is not
        // wholly see-through to its last (none: y0 == y1), and its texels with full alpha, `words` a column.
        std::vector<std::pair<int, int>> columnRows;
        std::vector<uint64_t> opaqueBits;
        int words = 0;
        // Every texel of the sheet next to the stored picture is wholly see-through (and there is one on
        // every side): a pixel that samples a little past the picture's edge changes nothing.
        bool clearAround = false;
        // The convex hull of the corners of the texels that are not wholly see-through, in texels from the
        // picture's top left (when the texels are known): a picture turned shows only inside it.
        std::vector<Vec2> hull;
        // The rows from the first texel that is not wholly see-through to the last in columns x0..x1 (none
        // when they are wholly see-through); those of `visible` when the columns are not known.
        PixelBox visibleIn(int x0, int x1) const;
        // Adds the runs of rows in which every texel of columns x0..x1 has full alpha (none when not known).
        void opaqueIn(int x0, int x1, std::vector<PixelBox>& runs) const;
    };
    const TexelBoxes& texelBoxes() const;

private:
    struct TexelBoxesCache {
        uint64_t texture = 0;
        float frame[4] = {};
        bool rotated = false;
        TexelBoxes boxes;
    };
    mutable std::optional<TexelBoxesCache> _texelBoxes;
};

using ElementPtr = std::shared_ptr<const AtlasElement>;

// Parses the TexturePacker JSON-hash layout into elements of one texture; nullopt when malformed.
std::optional<std::vector<AtlasElement>> parseAtlasJson(const std::string& json, const TexturePtr& texture);

// Atlases and single images, loaded through the resources of platform::services().
// Elements are looked up by name across the loaded atlases (first loaded wins), then among the images.
class TextureCache {
public:
    static TextureCache& instance();

    // "Atlases/game": the JSON text and the PNG bytes of that resource path.
    bool loadAtlas(const std::string& path);
    // Several atlases, their pictures decoded side by side on threads of their own; for each path,
    // whether it loaded.
    std::vector<bool> loadAtlases(const std::vector<std::string>& paths);
    // Starts decoding an atlas's picture on a thread of its own; loadAtlases of that path takes it over.
    void preloadAtlas(const std::string& path);
    bool atlasLoaded(const std::string& path) const { return _atlases.count(path) != 0; }
    // "Images/line1": a whole PNG as one element named by its path. Loads once; a picture that is missing
    // or does not decode is named once on standard error and drawn as nothing.
    ElementPtr loadImage(const std::string& path);
    // Starts decoding a picture that a later screen shows on a thread of its own; loadImage of that path
    // takes it over (waiting for it when it is not done yet).
    void preloadImage(const std::string& path);
    // Whether the resource is there and begins as a PNG with a picture size: what a start can check of a
    // picture it does not decode yet.
    static bool looksLikePng(const std::string& path);

    // An atlas element, else an image already loaded under that path; null when there is none.
    ElementPtr element(const std::string& name) const;
    // element(name), else the image of that path loaded now.
    ElementPtr elementOrImage(const std::string& name);
    // The atlas that holds an element (empty when the element is an image or unknown).
    std::string atlasOf(const std::string& elementName) const;

    // Registers pixels made in code (tests, generated textures).
    ElementPtr addImage(const std::string& name, Image image);
    void addAtlas(const std::string& path, const TexturePtr& texture, std::vector<AtlasElement> elements);

    void clear();

private:
    struct Atlas {
        TexturePtr texture;
        std::map<std::string, ElementPtr> elements;
    };
    std::map<std::string, Atlas> _atlases;
    std::vector<std::string> _atlasOrder;
    std::map<std::string, ElementPtr> _images;
    std::set<std::string> _unreadable;  // pictures already found missing or damaged
    std::map<std::string, std::future<std::optional<Image>>> _decoding;  // preloads under way
    struct PendingAtlas {
        std::optional<std::string> text;
        std::future<std::optional<Image>> picture;
    };
    PendingAtlas startAtlas(const std::string& path);
    std::map<std::string, PendingAtlas> _decodingAtlases;
};

}  // namespace platform
