#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Container.h"
#include "platform/scene/Font.h"

namespace platform {

// Text in a bitmap font. Lines split at '\n' and are aligned within the widest (centred by default);
// the block is placed by its anchor like a sprite. The size is known as soon as the text is set.
class Label : public Container {
public:
    enum class Align { Left, Center, Right };

    Label() = default;
    explicit Label(const std::string& fontName, const std::string& text = {});
    static std::shared_ptr<Label> create(const std::string& fontName, const std::string& text = {}) {
        return std::make_shared<Label>(fontName, text);
    }

    bool setFont(const std::string& fontName);
    void setFont(FontPtr font);
    const FontPtr& font() const { return _font; }

    const std::string& text() const { return _text; }
    void setText(const std::string& text);

    const Color& color() const { return _color; }
    void setColor(const Color& c) { _color = c; }

    float anchorX() const { return _anchorX; }
    float anchorY() const { return _anchorY; }
    void setAnchorX(float a);
    void setAnchorY(float a);
    void setAnchor(float ax, float ay);

    Align alignment() const { return _align; }
    void setAlignment(Align a);

    // The text block before the node's scale: the widest line by the line count times the line height.
    float textWidth() const { return _textW; }
    float textHeight() const { return _textH; }
    // Displayed size (with scale, signed).
    float width() const { return _textW * scaleX(); }
    float height() const { return _textH * scaleY(); }
    // The block in the label's own coordinates (no scale).
    Rect textRect() const { return {-_anchorX * _textW, -_anchorY * _textH, _textW, _textH}; }
    int lineCount() const { return _lines; }

    struct GlyphQuad {
        Rect local;
        float fx0, fy0, fx1, fy1;  // texels of the page element
    };
    const std::vector<GlyphQuad>& glyphQuads() const { return _quads; }

    void renderSelf(RenderList& list, const Matrix& stageMatrix, float alpha) override;

private:
    void layout();

    FontPtr _font;
    std::string _text;
    Color _color;
    float _anchorX = 0.5f, _anchorY = 0.5f;
    Align _align = Align::Center;
    float _textW = 0, _textH = 0;
    int _lines = 0;
    std::vector<GlyphQuad> _quads;
};

using LabelPtr = std::shared_ptr<Label>;

}  // namespace platform
