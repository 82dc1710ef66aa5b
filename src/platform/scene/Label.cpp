/*
 * Turns text into positioned glyph quads and draws them. Changes to font, text, anchor or
 * alignment rerun layout, which rebuilds the quads, block size and line count from scratch, so
 * renderSelf only has to transform and tint what is stored. Colour, position, scale and alpha are
 * applied when drawing and need no new layout.
 */
#include "platform/scene/Label.h"

#include <algorithm>

#include "platform/scene/RenderList.h"

namespace platform {

Label::Label(const std::string& fontName, const std::string& text) : _text(text) { setFont(fontName); }

bool Label::setFont(const std::string& fontName) {
    setFont(Fonts::instance().font(fontName));
    return _font != nullptr;
}

void Label::setFont(FontPtr font) {
    _font = std::move(font);
    layout();
}

void Label::setText(const std::string& text) {
    // Unchanged text is skipped only if it has been laid out; non-empty text with zero lines was
    // set while there was no font.
    if (text == _text && (_lines > 0 || text.empty())) return;
    _text = text;
    layout();
}

void Label::setAnchorX(float a) {
    _anchorX = a;
    layout();
}
void Label::setAnchorY(float a) {
    _anchorY = a;
    layout();
}
void Label::setAnchor(float ax, float ay) {
    _anchorX = ax;
    _anchorY = ay;
    layout();
}
void Label::setAlignment(Align a) {
    _align = a;
    layout();
}

void Label::layout() {
    _quads.clear();
    _textW = _textH = 0;
    _lines = 0;
    if (!_font) return;
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        size_t nl = _text.find('\n', start);
        lines.push_back(_text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    // The split yields one empty line even for empty text; dropping it makes the size and line
    // count zero.
    if (_text.empty()) lines.clear();
    std::vector<float> widths;
    for (auto& l : lines) widths.push_back(_font->lineWidth(l));
    _lines = int(lines.size());
    _textW = widths.empty() ? 0 : *std::max_element(widths.begin(), widths.end());
    _textH = float(_lines) * _font->lineHeight();

    const float left = -_anchorX * _textW;
    const float top = (1 - _anchorY) * _textH;
    const float alignK = _align == Align::Left ? 0 : _align == Align::Center ? 0.5f : 1;
    for (size_t li = 0; li < lines.size(); ++li) {
        float pen = left + (_textW - widths[li]) * alignK;
        float lineTop = top - float(li) * _font->lineHeight();
        uint32_t prev = 0;
        bool first = true;
        for (char32_t c : decodeUtf8(lines[li])) {
            const Glyph* g = _font->glyph(c);
            if (!g) continue;
            // These pen steps must match Font::lineWidth, or lines would no longer align by their
            // measured widths.
            if (!first) pen += _font->kerningOffset() + _font->kerning(prev, c);
            if (g->width > 0 && g->height > 0) {
                GlyphQuad q;
                // yoffset runs down from the line's top while y points up, hence the subtraction.
                float gTop = lineTop - g->yoffset;
                q.local = {pen + g->xoffset, gTop - g->height, g->width, g->height};
                q.fx0 = g->x;
                q.fy0 = g->y;
                q.fx1 = g->x + g->width;
                q.fy1 = g->y + g->height;
                _quads.push_back(q);
            }
            pen += g->xadvance;
            prev = c;
            first = false;
        }
    }
}

void Label::renderSelf(RenderList& list, const Matrix& stageMatrix, float alpha) {
    if (!_font || !_font->page() || !_font->page()->texture || _quads.empty()) return;
    Matrix m = list.view() * stageMatrix;
    Color c{_color.r, _color.g, _color.b, _color.a * alpha};
    const AtlasElement& page = *_font->page();
    for (const GlyphQuad& q : _quads) list.addElementQuad(m, page, q.local, q.fx0, q.fy0, q.fx1, q.fy1, c);
}

}  // namespace platform
