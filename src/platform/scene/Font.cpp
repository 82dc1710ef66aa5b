/*
 * Reads bitmap font descriptions, measures lines of text with them and keeps the loaded fonts by
 * name. Fonts::load fetches the description text and the page element, Font::parse turns them into
 * glyph and kerning tables, and add stores the result for later lookup by font. Parsing works line
 * by line: fields splits a line into a tag and its values, and num and codePoint check the
 * numbers. Failures come back as an empty optional or a null pointer.
 */
#include "platform/scene/Font.h"

#include <charconv>
#include <sstream>

#include "platform/Resources.h"
#include "platform/Services.h"

namespace platform {

std::u32string decodeUtf8(const std::string& s) {
    std::u32string out;
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = (unsigned char)s[i];
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        // n is the number of continuation bytes the lead byte announces, with 0 for a byte that
        // cannot start a sequence. The mask below keeps the lead byte's payload bits: C3 A9 gives
        // n = 1 and cp = 3, then (3 << 6) | 0x29 = 0xE9.
        size_t n = (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 0;
        uint32_t cp = c & (0x3F >> n);
        bool ok = n > 0 && i + n < s.size();
        for (size_t k = 1; ok && k <= n; ++k) {
            unsigned char cc = (unsigned char)s[i + k];
            ok = (cc >> 6) == 2;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Only one byte is skipped, so a valid character right after a broken lead byte survives:
        // C3 41 yields U+FFFD and then 'A'.
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += n + 1;
    }
    return out;
}

namespace {

// "key=value" pairs of one line; values may be quoted.
std::map<std::string, std::string> fields(const std::string& line, std::string& tag) {
    // A word without '=' gets an empty value, and a repeated key keeps its last value.
    std::map<std::string, std::string> out;
    size_t i = 0;
    // '\r' counts as blank because getline splits at '\n' only, which leaves it at the end of CRLF
    // lines.
    auto skip = [&] {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    };
    skip();
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    tag = line.substr(start, i - start);
    while (true) {
        skip();
        if (i >= line.size()) break;
        size_t k = i;
        while (i < line.size() && line[i] != '=' && line[i] != ' ') ++i;
        std::string key = line.substr(k, i - k);
        std::string value;
        if (i < line.size() && line[i] == '=') {
            ++i;
            if (i < line.size() && line[i] == '"') {
                size_t end = line.find('"', i + 1);
                // An unclosed quote takes the rest of the line; i then passes the end, and the
                // loop stops at its size check.
                if (end == std::string::npos) end = line.size();
                value = line.substr(i + 1, end - i - 1);
                i = end + 1;
            } else {
                size_t v = i;
                while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
                value = line.substr(v, i - v);
            }
        }
        out[key] = value;
    }
    return out;
}

// The whole value must be a decimal integer: "12px" and "1.5" give nothing, just like a missing
// key, so callers cannot tell the two apart.
std::optional<float> num(const std::map<std::string, std::string>& f, const char* key) {
    auto it = f.find(key);
    if (it == f.end()) return std::nullopt;
    long v = 0;
    const char* b = it->second.data();
    const char* e = b + it->second.size();
    auto r = std::from_chars(b, e, v);
    if (r.ec != std::errc() || r.ptr != e) return std::nullopt;
    return float(v);
}

// A character number: a Unicode code point, or nothing.
std::optional<uint32_t> codePoint(const std::map<std::string, std::string>& f, const char* key) {
    auto v = num(f, key);
    if (!v || *v < 0 || *v > 0x10FFFF) return std::nullopt;
    // The trip through float loses nothing: it holds every integer up to 16777216 exactly, and the
    // largest code point is 1114111.
    return uint32_t(*v);
}

}  // namespace

// One unusable common, char or kerning line rejects the whole font, while lines with other tags
// are ignored. The page may be null, in which case glyph bounds go unchecked.
std::optional<Font> Font::parse(const std::string& description, ElementPtr page) {
    Font font;
    font._page = std::move(page);
    bool haveCommon = false;
    std::istringstream in(description);
    std::string line;
    while (std::getline(in, line)) {
        std::string tag;
        auto f = fields(line, tag);
        if (tag == "common") {
            auto lh = num(f, "lineHeight"), base = num(f, "base");
            if (!lh || *lh <= 0) return std::nullopt;
            font._lineHeight = *lh;
            // Without a readable base, the line height stands in for it.
            font._base = base.value_or(*lh);
            haveCommon = true;
        } else if (tag == "char") {
            auto id = codePoint(f, "id");
            Glyph g;
            auto x = num(f, "x"), y = num(f, "y"), w = num(f, "width"), h = num(f, "height");
            auto xo = num(f, "xoffset"), yo = num(f, "yoffset"), xa = num(f, "xadvance");
            // The offsets are left out of this test because they fall back to 0 below.
            if (!id || !x || !y || !w || !h || !xa || *w < 0 || *h < 0) return std::nullopt;
            g.x = *x;
            g.y = *y;
            g.width = *w;
            g.height = *h;
            g.xoffset = xo.value_or(0);
            g.yoffset = yo.value_or(0);
            g.xadvance = *xa;
            // A glyph reaching outside the page would show its neighbours.
            if (font._page && (g.x + g.width > font._page->frameW || g.y + g.height > font._page->frameH))
                return std::nullopt;
            // A later line for the same character replaces the earlier glyph.
            font._glyphs[*id] = g;
        } else if (tag == "kerning") {
            auto a = codePoint(f, "first"), b = codePoint(f, "second");
            auto amount = num(f, "amount");
            if (!a || !b || !amount) return std::nullopt;
            font._kerning[{*a, *b}] = *amount;
        }
    }
    if (!haveCommon) return std::nullopt;
    return font;
}

// The pointer leads into this font's own table, so it must not outlive the font.
const Glyph* Font::glyph(uint32_t code) const {
    auto it = _glyphs.find(code);
    if (it != _glyphs.end()) return &it->second;
    // A character the font lacks shows as its replacement glyph, so typed or stored text never vanishes.
    auto fallback = _glyphs.find(kReplacementCharacter);
    return fallback == _glyphs.end() ? nullptr : &fallback->second;
}

// The order of the pair matters: an entry for A then V says nothing about V then A.
float Font::kerning(uint32_t first, uint32_t second) const {
    auto it = _kerning.find({first, second});
    return it == _kerning.end() ? 0 : it->second;
}

// Spacing goes between characters, never before the first or after the last. With advances 10 and
// 9, an offset of 1 and a kerning of -2, the width is 10 + (1 - 2) + 9 = 18.
float Font::lineWidth(const std::string& line) const {
    float pen = 0;
    uint32_t prev = 0;
    bool first = true;
    for (char32_t c : decodeUtf8(line)) {
        const Glyph* g = glyph(c);
        // A character with neither a glyph nor a fallback adds no width and does not become prev,
        // so its neighbours are kerned as if adjacent.
        if (!g) continue;
        if (!first) pen += _kerningOffset + kerning(prev, c);
        pen += g->xadvance;
        prev = c;
        first = false;
    }
    return pen;
}

Fonts& Fonts::instance() {
    static Fonts fonts;
    return fonts;
}

// Returns null when the resources, the text, the page or the parse fails, and any font already
// stored under the name then stays in place.
FontPtr Fonts::load(const std::string& name, const std::string& pageElement,
                    const std::string& descriptionPath, float kerningAdjust) {
    Resources* res = services().resources;
    if (!res) return nullptr;
    auto text = res->text(descriptionPath);
    if (!text) return nullptr;
    auto page = TextureCache::instance().elementOrImage(pageElement);
    if (!page) return nullptr;
    auto font = Font::parse(*text, page);
    if (!font) return nullptr;
    font->setKerningOffset(font->kerningOffset() + kerningAdjust);
    return add(name, std::move(*font));
}

// Replaces the font stored under the name; holders of the earlier pointer keep the old font.
FontPtr Fonts::add(const std::string& name, Font font) {
    auto p = std::make_shared<Font>(std::move(font));
    _fonts[name] = p;
    return p;
}

FontPtr Fonts::font(const std::string& name) const {
    auto it = _fonts.find(name);
    return it == _fonts.end() ? nullptr : it->second;
}

}  // namespace platform
