/*
 * Keeps loaded pictures and finds named parts of them. An atlas is read as JSON text and PNG
 * bytes, decoded, and parsed into elements that share one texture; a single image becomes one
 * element spanning its whole texture. The preload calls start a decode and keep its future, which
 * the matching load call collects. Lookups go through the atlases in the order they were first
 * added, then through the single images. An element maps positions in its upright picture to sheet
 * coordinates, and measures on demand which of its texels are visible or opaque.
 */
#include "platform/scene/Texture.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <nlohmann/json.hpp>

#include "platform/Resources.h"
#include "platform/Services.h"

namespace platform {

// Counting starts at 1, which leaves 0 to stand for no texture in texelBoxes. Being atomic, it
// gives distinct ids to textures made on different threads.
static std::atomic<uint64_t> g_nextTextureId{1};

// The id belongs to the object, not to the name: loading the same file again gives a new id, so
// results remembered by id are not mistaken for the new pixels.
Texture::Texture(Image image, std::string name)
    : _image(std::move(image)), _name(std::move(name)), _id(g_nextTextureId++) {}

// fx and fy are texels from the top left of the upright picture, whichever way it is stored; the
// result is a fraction of the sheet. Without a usable texture it is a default Vec2.
Vec2 AtlasElement::uv(float fx, float fy) const {
    if (!texture || texture->width() <= 0 || texture->height() <= 0) return {};
    float tw = float(texture->width()), th = float(texture->height());
    if (!rotated) return {(frameX + fx) / tw, (frameY + fy) / th};
    // Turned clockwise in the sheet: the picture's top edge runs down the stored block's right side.
    return {(frameX + frameH - fy) / tw, (frameY + fx) / th};
}

namespace {

// The convex hull of the corners of every texel that is not wholly see-through, anticlockwise on the
// page (y down), from the first and last such texel of each column (Andrew's monotone chain).
std::vector<Vec2> hullOfColumns(const std::vector<std::pair<int, int>>& columnRows) {
    std::vector<Vec2> points;
    for (size_t x = 0; x < columnRows.size(); ++x) {
        const auto [top, end] = columnRows[x];
        // A column without visible texels adds no corners.
        if (top >= end) continue;
        for (float cx : {float(x), float(x + 1)}) {
            points.push_back({cx, float(top)});
            points.push_back({cx, float(end)});
        }
    }
    // The chain needs its points ordered by x, then y. Neighbouring columns share a side and can
    // add the same corner twice, so repeats are removed after sorting.
    std::sort(points.begin(), points.end(),
              [](const Vec2& a, const Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    points.erase(std::unique(points.begin(), points.end(),
                             [](const Vec2& a, const Vec2& b) { return a.x == b.x && a.y == b.y; }),
                 points.end());
    // One visible column already gives four distinct corners, so this is taken when no texel is
    // visible, and the hull is empty.
    if (points.size() < 3) return points;
    auto cross = [](const Vec2& o, const Vec2& a, const Vec2& b) {
        return double(a.x - o.x) * (b.y - o.y) - double(a.y - o.y) * (b.x - o.x);
    };
    std::vector<Vec2> hull(2 * points.size());
    size_t k = 0;
    // First pass, from the leftmost point to the rightmost. A point that makes no strict turn is
    // dropped, so of several points on a straight line only the ends remain.
    for (size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
        hull[k++] = points[i];
    }
    // Second pass, back from the last point but one. The limit lower keeps it from removing points
    // that the first pass settled.
    for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
        hull[k++] = points[i];
    }
    // The second pass ends on the starting point again, so that repeat is cut off.
    hull.resize(k - 1);
    return hull;
}

// The box of texels that are not wholly see-through, and the largest box of texels with full alpha (each
// row's run of opaque texels above it is a histogram; its largest rectangle is found with a stack).
AtlasElement::TexelBoxes measureTexels(const AtlasElement& e) {
    // The sheet is indexed below without bounds tests. texelBoxes therefore calls this only for a
    // frame on whole texels, inside a sheet whose buffer has its full size.
    AtlasElement::TexelBoxes out;
    const int w = int(e.frameW), h = int(e.frameH);
    const Image& image = e.texture->image();
    std::vector<int> above(size_t(w) + 1, 0), stack;
    // Starts inside out, so the first visible texel sets all four sides; the column ranges start
    // as {h, 0} for the same reason.
    PixelBox visible{w, h, 0, 0};
    int64_t best = 0;
    out.columnRows.assign(size_t(w), {h, 0});
    // One bit for each row, packed by column: a height of 100 takes (100 + 63) / 64 = 2 words a
    // column.
    out.words = (h + 63) / 64;
    out.opaqueBits.assign(size_t(w) * size_t(out.words), 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Turned clockwise in the sheet: the picture's row y is the stored block's column from its right.
            const int sx = e.rotated ? int(e.frameX) + h - 1 - y : int(e.frameX) + x;
            const int sy = e.rotated ? int(e.frameY) + x : int(e.frameY) + y;
            const uint8_t a = image.rgba[(size_t(sy) * size_t(image.width) + size_t(sx)) * 4 + 3];
            if (a != 0) {
                visible = {std::min(visible.x0, x), std::min(visible.y0, y), std::max(visible.x1, x + 1),
                           std::max(visible.y1, y + 1)};
                auto& rows = out.columnRows[size_t(x)];
                // Rows are visited downwards, so the end is simply the latest visible row plus
                // one. See-through gaps between the first and last visible texel stay inside the
                // range.
                rows = {std::min(rows.first, y), y + 1};
            }
            // Row 70 is bit 6 of the column's second word.
            if (a == 255)
                out.opaqueBits[size_t(x) * size_t(out.words) + size_t(y / 64)] |= uint64_t(1) << (y % 64);
            above[size_t(x)] = a == 255 ? above[size_t(x)] + 1 : 0;
        }
        stack.clear();
        // The stack holds columns of rising height. A lower or equal column closes the taller ones
        // before it: for heights 2, 3, 1 column 2 closes column 1 (3 x 1 = 3) and then column 0
        // (height 2 over columns 0 and 1, area 4), which is the largest.
        for (int x = 0; x <= w; ++x) {
            // above[w] stays 0 and empties the stack.
            while (!stack.empty() && above[size_t(stack.back())] >= above[size_t(x)]) {
                const int height = above[size_t(stack.back())];
                stack.pop_back();
                // The rectangle reaches left to just after the nearest lower column, which is now
                // on top of the stack, or to column 0 when none is left.
                const int left = stack.empty() ? 0 : stack.back() + 1;
                // Strictly greater, so of equal areas the first one found is kept.
                if (int64_t(height) * (x - left) > best) {
                    best = int64_t(height) * (x - left);
                    out.opaque = {left, y + 1 - height, x, y + 1};
                }
            }
            stack.push_back(x);
        }
    }
    // With no visible texel the box is still inside out and is replaced by a default one.
    out.visible = visible.empty() ? PixelBox{} : visible;
    // The ring of texels just outside the stored block, in sheet coordinates; a turned block has
    // its width and height exchanged. A block that touches the sheet's border has no complete ring
    // and does not count as clear around.
    const int x0 = int(e.frameX) - 1, y0 = int(e.frameY) - 1;
    const int x1 = int(e.frameX) + (e.rotated ? h : w), y1 = int(e.frameY) + (e.rotated ? w : h);
    out.clearAround = x0 >= 0 && y0 >= 0 && x1 < image.width && y1 < image.height;
    auto clear = [&](int x, int y) {
        return image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4 + 3] == 0;
    };
    for (int x = x0; out.clearAround && x <= x1; ++x) out.clearAround = clear(x, y0) && clear(x, y1);
    for (int y = y0; out.clearAround && y <= y1; ++y) out.clearAround = clear(x0, y) && clear(x1, y);
    for (auto& rows : out.columnRows)
        if (rows.first >= rows.second) rows = {0, 0};
    out.hull = hullOfColumns(out.columnRows);
    return out;
}

using nlohmann::json;

// Empty both when the key is absent and when its value is not a number, so a caller can tell that
// from a real 0.
std::optional<float> number(const json& obj, const char* key) {
    auto it = obj.find(key);
    if (it == obj.end() || !it->is_number()) return std::nullopt;
    return it->get<float>();
}

// Fills out as x, y, width, height, and leaves it untouched on failure. With needXY false an
// object that holds only a size is accepted and x and y become 0.
bool rectOf(const json& obj, const char* key, float (&out)[4], bool needXY) {
    auto it = obj.find(key);
    if (it == obj.end() || !it->is_object()) return false;
    auto w = number(*it, "w"), h = number(*it, "h");
    if (!w || !h || *w < 0 || *h < 0) return false;
    auto x = number(*it, "x"), y = number(*it, "y");
    if (needXY && (!x || !y)) return false;
    out[0] = x.value_or(0);
    out[1] = y.value_or(0);
    out[2] = *w;
    out[3] = *h;
    return true;
}

}  // namespace

// The result keeps the columns asked for and narrows only the rows: columns 2 and 3 with visible
// rows 4..9 and 6..12 give the box (2, 4, 4, 12). Columns outside the picture are ignored.
PixelBox AtlasElement::TexelBoxes::visibleIn(int x0, int x1) const {
    // Nothing was measured by column, so the rows of the whole visible box are the best answer.
    if (columnRows.empty()) return {x0, visible.y0, x1, visible.y1};
    int y0 = INT32_MAX, y1 = INT32_MIN;
    for (int x = std::max(x0, 0); x < std::min(x1, int(columnRows.size())); ++x) {
        const auto& rows = columnRows[size_t(x)];
        if (rows.first >= rows.second) continue;
        y0 = std::min(y0, rows.first);
        y1 = std::max(y1, rows.second);
    }
    return y0 < y1 ? PixelBox{x0, y0, x1, y1} : PixelBox{};
}

// Appends to runs without clearing it. A range that leaves the picture adds nothing, unlike in
// visibleIn, where it is cut.
void AtlasElement::TexelBoxes::opaqueIn(int x0, int x1, std::vector<PixelBox>& runs) const {
    if (x0 < 0 || x1 > int(columnRows.size()) || x0 >= x1 || words == 0) return;
    const int h = int(words) * 64;
    // Starts with every bit set; after the AND a row's bit survives only if that row is opaque in
    // every column of the range. Opaque rows 0..9 and 4..12 leave the single run 4..9.
    std::vector<uint64_t> all(size_t(words), ~uint64_t(0));
    for (int x = x0; x < x1; ++x)
        for (int i = 0; i < words; ++i) all[size_t(i)] &= opaqueBits[size_t(x) * size_t(words) + size_t(i)];
    auto opaque = [&](int y) { return (all[size_t(y / 64)] >> (y % 64)) & 1; };
    // Goes up to a multiple of 64 rows. Bits below the picture's last row were never set, so no
    // run reaches past it.
    for (int y = 0; y < h;) {
        if (!opaque(y)) {
            ++y;
            continue;
        }
        const int top = y;
        while (y < h && opaque(y)) ++y;
        runs.push_back({x0, top, x1, y});
    }
}

// The fields that decide the result are compared with those of the last measurement, so a changed
// frame or texture is measured anew. The reference points into the element's own cache: do not
// hold it past the element's life or across such a change.
const AtlasElement::TexelBoxes& AtlasElement::texelBoxes() const {
    const uint64_t id = texture ? texture->id() : 0;
    const float now[4] = {frameX, frameY, frameW, frameH};
    if (_texelBoxes && _texelBoxes->texture == id && std::equal(now, now + 4, _texelBoxes->frame) &&
        _texelBoxes->rotated == rotated)
        return _texelBoxes->boxes;
    TexelBoxesCache c;
    c.texture = id;
    std::copy(now, now + 4, c.frame);
    c.rotated = rotated;
    // measureTexels turns the frame into ints, which is only exact for whole, non-negative values.
    const bool whole = frameX == std::floor(frameX) && frameY == std::floor(frameY) &&
                       frameW == std::floor(frameW) && frameH == std::floor(frameH) && frameX >= 0 &&
                       frameY >= 0 && frameW >= 0 && frameH >= 0;
    const float sheetW = rotated ? frameH : frameW, sheetH = rotated ? frameW : frameH;
    if (texture && whole && frameX + sheetW <= float(texture->width()) &&
        frameY + sheetH <= float(texture->height()) &&
        texture->image().rgba.size() == size_t(texture->width()) * size_t(texture->height()) * 4) {
        c.boxes = measureTexels(*this);
    } else {
        // Nothing is known of texels off the whole grid: the whole picture may show, none of it hides.
        c.boxes.visible = {0, 0, int(std::ceil(frameW)), int(std::ceil(frameH))};
    }
    _texelBoxes = c;
    return _texelBoxes->boxes;
}

// All or nothing: one malformed frame refuses the whole sheet, whereas a bad lettering box is
// merely dropped.
std::optional<std::vector<AtlasElement>> parseAtlasJson(const std::string& text, const TexturePtr& texture) {
    // The last argument turns exceptions off; text that is not JSON comes back as a discarded
    // value.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
    auto frames = doc.find("frames");
    if (frames == doc.end() || !frames->is_object()) return std::nullopt;
    std::vector<AtlasElement> out;
    for (auto it = frames->begin(); it != frames->end(); ++it) {
        const json& f = it.value();
        if (!f.is_object()) return std::nullopt;
        AtlasElement e;
        e.name = it.key();
        e.texture = texture;
        float frame[4];
        if (!rectOf(f, "frame", frame, true)) return std::nullopt;
        auto rot = f.find("rotated");
        e.rotated = rot != f.end() && rot->is_boolean() && rot->get<bool>();
        e.frameX = frame[0];
        e.frameY = frame[1];
        e.frameW = frame[2];
        e.frameH = frame[3];
        // An untrimmed picture is its own source, with no offset.
        float source[4] = {0, 0, e.frameW, e.frameH};
        float trim[4] = {0, 0, e.frameW, e.frameH};
        auto trimmed = f.find("trimmed");
        if (trimmed != f.end() && trimmed->is_boolean() && trimmed->get<bool>()) {
            // A trimmed frame needs both objects, the first for its size and the second for its
            // offset. A 40 x 40 picture trimmed to 30 x 20 at (5, 10) keeps sourceW 40, trimX 5
            // and trimY 10, while frameW is 30.
            if (!rectOf(f, "sourceSize", source, false) || !rectOf(f, "spriteSourceSize", trim, true))
                return std::nullopt;
        }
        e.sourceW = source[2];
        e.sourceH = source[3];
        e.trimX = trim[0];
        e.trimY = trim[1];
        // Lettering boxes are optional; one that is malformed or reaches outside the picture is left out.
        if (auto lt = f.find("lettering"); lt != f.end() && lt->is_array()) {
            for (const json& b : *lt) {
                if (!b.is_object()) continue;
                auto x = number(b, "x"), y = number(b, "y"), w = number(b, "w"), h = number(b, "h");
                // Lettering is measured in the untrimmed picture, hence the comparison with the
                // source size and not the frame.
                if (!x || !y || !w || !h || *x < 0 || *y < 0 || *w <= 0 || *h <= 0 || *x + *w > e.sourceW ||
                    *y + *h > e.sourceH)
                    continue;
                e.lettering.push_back({*x, *y, *w, *h});
            }
        }
        // A frame that reaches outside its sheet would sample other pictures.
        float sheetW = e.rotated ? e.frameH : e.frameW, sheetH = e.rotated ? e.frameW : e.frameH;
        // Without a texture there is no size to compare with, and the frame is accepted as it
        // stands.
        if (texture && (e.frameX < 0 || e.frameY < 0 || e.frameX + sheetW > float(texture->width()) ||
                        e.frameY + sheetH > float(texture->height())))
            return std::nullopt;
        out.push_back(std::move(e));
    }
    return out;
}

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

bool TextureCache::loadAtlas(const std::string& path) { return loadAtlases({path}).front(); }

TextureCache::PendingAtlas TextureCache::startAtlas(const std::string& path) {
    PendingAtlas pending;
    Resources* res = services().resources;
    // The future stays without a state here, which loadAtlases checks before it calls get.
    if (!res) return pending;
    // The files are read here; only the decoding, which touches nothing shared, runs elsewhere.
    pending.text = res->text(path);
    auto bytes = res->bytes(path);
    // A thread is started only when both files were read. The bytes move into the task, so they
    // live as long as it needs them.
    pending.picture = std::async(
        bytes && pending.text ? std::launch::async : std::launch::deferred,
        [b = std::move(bytes)]() -> std::optional<Image> { return b ? decodePng(*b) : std::nullopt; });
    return pending;
}

// The future has to be kept: destroying one that came from std::async waits for its task, which
// would turn the preload into a blocking load.
void TextureCache::preloadAtlas(const std::string& path) {
    if (!_atlases.count(path) && !_decodingAtlases.count(path))
        _decodingAtlases.emplace(path, startAtlas(path));
}

// Every decode is started before the first is waited for, so they can overlap. The result has one
// flag for each path, and a failure does not stop the others.
std::vector<bool> TextureCache::loadAtlases(const std::vector<std::string>& paths) {
    std::vector<bool> loaded(paths.size(), false);
    std::vector<PendingAtlas> pending;
    for (const auto& path : paths) {
        if (auto it = _decodingAtlases.find(path); it != _decodingAtlases.end()) {
            pending.push_back(std::move(it->second));
            _decodingAtlases.erase(it);
        } else {
            pending.push_back(startAtlas(path));
        }
    }
    // Results are taken in the order of paths, not of finishing, so the lookup order in
    // _atlasOrder does not depend on timing. On failure an atlas added earlier under the same path
    // stays in place.
    for (size_t i = 0; i < paths.size(); ++i) {
        auto image = pending[i].picture.valid() ? pending[i].picture.get() : std::nullopt;
        if (!pending[i].text || !image) continue;
        auto texture = std::make_shared<const Texture>(std::move(*image), paths[i]);
        auto elements = parseAtlasJson(*pending[i].text, texture);
        if (!elements) continue;
        addAtlas(paths[i], texture, std::move(*elements));
        loaded[i] = true;
    }
    return loaded;
}

void TextureCache::addAtlas(const std::string& path, const TexturePtr& texture,
                            std::vector<AtlasElement> elements) {
    Atlas a;
    a.texture = texture;
    for (auto& e : elements) {
        // The name is copied first because the element is moved from on the next line. If a name
        // occurs twice, the later element wins.
        std::string name = e.name;
        a.elements[name] = std::make_shared<const AtlasElement>(std::move(e));
    }
    // An atlas loaded again replaces the old one but keeps its place in the lookup order. Elements
    // already handed out keep their old texture alive through their shared pointers.
    if (!_atlases.count(path)) _atlasOrder.push_back(path);
    _atlases[path] = std::move(a);
}

// Frame and source both span the whole texture. An earlier image of the same name is replaced.
ElementPtr TextureCache::addImage(const std::string& name, Image image) {
    auto texture = std::make_shared<const Texture>(std::move(image), name);
    auto e = std::make_shared<AtlasElement>();
    e->name = name;
    e->texture = texture;
    e->frameW = e->sourceW = float(texture->width());
    e->frameH = e->sourceH = float(texture->height());
    _images[name] = e;
    return e;
}

void TextureCache::preloadImage(const std::string& path) {
    Resources* res = services().resources;
    // Nothing to do for a picture that is ready, being decoded, or known not to load.
    if (!res || _images.count(path) || _decoding.count(path) || _unreadable.count(path)) return;
    auto bytes = res->bytes(path);
    if (!bytes) return;  // loadImage says so when the picture is asked for
    _decoding.emplace(path, std::async(std::launch::async, [b = std::move(*bytes)] { return decodePng(b); }));
}

// Reads the first 24 bytes and decodes no pixels, so a file damaged further on still passes. The
// signature and the IHDR chunk's length and type must match, and the width at byte 16 and height
// at byte 20 must not be zero.
bool TextureCache::looksLikePng(const std::string& path) {
    Resources* res = services().resources;
    auto in = res ? res->stream(path) : nullptr;
    uint8_t head[24];
    if (!in || in->read(head, sizeof head) != sizeof head) return false;
    static const uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                        0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    // PNG stores its numbers with the high byte first: the bytes 0, 0, 1, 44 make 256 + 44 = 300.
    const auto be32 = [&](int at) {
        return uint32_t(head[at]) << 24 | uint32_t(head[at + 1]) << 16 | uint32_t(head[at + 2]) << 8 |
               head[at + 3];
    };
    return std::equal(std::begin(signature), std::end(signature), head) && be32(16) > 0 && be32(20) > 0;
}

ElementPtr TextureCache::loadImage(const std::string& path) {
    auto it = _images.find(path);
    if (it != _images.end()) return it->second;
    Resources* res = services().resources;
    if (!res || _unreadable.count(path)) return nullptr;
    // Besides carrying the file, this records whether it was there at all, which picks the wording
    // of the message below.
    std::optional<std::vector<uint8_t>> bytes;
    std::optional<Image> image;
    if (auto pending = _decoding.find(path); pending != _decoding.end()) {
        // Waits if the preloaded picture is still being decoded.
        image = pending->second.get();
        _decoding.erase(pending);
        if (!image) bytes.emplace();  // there, but it does not decode
    } else {
        bytes = res->bytes(path);
        if (bytes) image = decodePng(*bytes);
    }
    if (!image) {
        // The screen that shows it goes on without it; the file is named so a broken install is found.
        std::fprintf(stderr, "railvane: %s: the picture %s; it is left out\n", path.c_str(),
                     bytes ? "does not decode" : "is missing");
        // Remembered until clear, so the file is not read and reported again each time the picture
        // is asked for.
        _unreadable.insert(path);
        return nullptr;
    }
    return addImage(path, std::move(*image));
}

// When several atlases hold the name, the one added first wins, and any atlas wins over a single
// image. Nothing is loaded here.
ElementPtr TextureCache::element(const std::string& name) const {
    for (const auto& path : _atlasOrder) {
        // at relies on _atlasOrder and _atlases holding the same paths, which addAtlas and clear
        // maintain.
        const Atlas& a = _atlases.at(path);
        auto it = a.elements.find(name);
        if (it != a.elements.end()) return it->second;
    }
    auto it = _images.find(name);
    return it != _images.end() ? it->second : nullptr;
}

// A name found nowhere is taken as a resource path and loaded on the spot, so the call can block.
ElementPtr TextureCache::elementOrImage(const std::string& name) {
    if (auto e = element(name)) return e;
    return loadImage(name);
}

// Searches in the same order as element, so it names the atlas that element takes the picture
// from. A single image has no atlas and gives an empty string.
std::string TextureCache::atlasOf(const std::string& elementName) const {
    for (const auto& path : _atlasOrder)
        if (_atlases.at(path).elements.count(elementName)) return path;
    return {};
}

// Elements and textures still held elsewhere survive this. Forgetting the unreadable paths lets
// them be tried again.
void TextureCache::clear() {
    _decoding.clear();  // waits for decodes under way
    _decodingAtlases.clear();
    _unreadable.clear();
    _atlases.clear();
    _atlasOrder.clear();
    _images.clear();
}

}  // namespace platform
