#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/scene/Texture.h"

namespace platform {

struct Glyph {
    float x = 0, y = 0, width = 0, height = 0;  // texels of the page, from its top left
    float xoffset = 0, yoffset = 0;             // from the pen and the line's top
    float xadvance = 0;
};

// An AngelCode BMFont (text form) whose page is an element: glyph rectangles are relative to its frame.
class Font {
public:
    // nullopt when the description is malformed.
    static std::optional<Font> parse(const std::string& description, ElementPtr page);

    float lineHeight() const { return _lineHeight; }
    float base() const { return _base; }
    static constexpr uint32_t kReplacementCharacter = 0xFFFD;
    // The glyph of the code point, else the font's replacement glyph, else nothing.
    const Glyph* glyph(uint32_t code) const;
    float kerning(uint32_t first, uint32_t second) const;

    // Added between every two characters of a line, on top of the kerning pairs.
    float kerningOffset() const { return _kerningOffset; }
    void setKerningOffset(float k) { _kerningOffset = k; }

    const ElementPtr& page() const { return _page; }

    // Width of one line of text (no line breaks) as a label lays it out.
    float lineWidth(const std::string& line) const;

private:
    float _lineHeight = 0;
    float _base = 0;
    float _kerningOffset = 0;
    std::unordered_map<uint32_t, Glyph> _glyphs;
    std::map<std::pair<uint32_t, uint32_t>, float> _kerning;
    ElementPtr _page;
};

using FontPtr = std::shared_ptr<Font>;

// Fonts by name.
class Fonts {
public:
    static Fonts& instance();

    // The description is a resource path ("Atlases/silkscreen"); the page an element name, or an image path.
    // kerningAdjust is added to the font's kerning offset.
    FontPtr load(const std::string& name, const std::string& pageElement, const std::string& descriptionPath,
                 float kerningAdjust = 0);
    FontPtr add(const std::string& name, Font font);
    FontPtr font(const std::string& name) const;
    void clear() { _fonts.clear(); }

private:
    std::map<std::string, FontPtr> _fonts;
};

// Splits UTF-8 into code points; malformed bytes come out as U+FFFD.
std::u32string decodeUtf8(const std::string& text);

}  // namespace platform
