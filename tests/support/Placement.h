#pragma once
// Where things are drawn, for checks that need no stored picture: what lies off the screen, and which
// icon covers which characters.
#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/Label.h"
#include "platform/scene/RenderList.h"
#include "platform/scene/Scene.h"
#include "platform/scene/ScreenLayout.h"

namespace placement {

// One box per drawn glyph of the label, in stage points, in the order of the text, spaces left out.
inline std::vector<platform::Rect> glyphBoxes(platform::Label& label) {
    platform::RenderList list;
    list.reset(platform::Matrix{});
    const platform::Matrix parent = label.parent() ? label.parent()->concatenatedMatrix() : platform::Matrix{};
    label.renderTree(list, parent, 1);
    std::vector<platform::Rect> out;
    const auto& v = list.vertices();
    for (size_t i = 0; i + 3 < v.size(); i += 4) {
        float x0 = v[i].position.x, x1 = x0, y0 = v[i].position.y, y1 = y0;
        for (size_t k = i; k < i + 4; ++k) {
            x0 = std::min(x0, v[k].position.x);
            x1 = std::max(x1, v[k].position.x);
            y0 = std::min(y0, v[k].position.y);
            y1 = std::max(y1, v[k].position.y);
        }
        out.push_back({x0, y0, x1 - x0, y1 - y0});
    }
    // The font draws a blank quad for a space; when every character has its quad, the spaces' go.
    std::string chars = label.text();
    std::erase(chars, '\n');
    if (chars.size() == out.size()) {
        std::vector<platform::Rect> inked;
        for (size_t i = 0; i < chars.size(); ++i)
            if (chars[i] != ' ') inked.push_back(out[i]);
        return inked;
    }
    return out;
}

// The boxes of the number the label's text ends with (digits and thousands separators).
inline std::vector<platform::Rect> trailingNumber(platform::Label& label) {
    const std::string& t = label.text();
    size_t n = 0;
    while (n < t.size() && (std::isdigit(static_cast<unsigned char>(t[t.size() - 1 - n])) || t[t.size() - 1 - n] == ','))
        ++n;
    auto boxes = glyphBoxes(label);
    if (n > boxes.size()) n = boxes.size();
    return {boxes.end() - long(n), boxes.end()};
}

inline bool overlap(const platform::Rect& a, const platform::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The first of the boxes the node's drawing covers or touches, if any: pixel art needs a clear point
// between an icon and a digit, or the icon's outline reads as part of the digit ("5" as "6").
inline std::optional<platform::Rect> covers(platform::Node& icon, const std::vector<platform::Rect>& boxes) {
    const auto b = platform::drawnBounds(icon);
    if (!b) return std::nullopt;
    const platform::Rect grown = b->grown(0.99f);
    for (const auto& box : boxes)
        if (overlap(grown, box)) return box;
    return std::nullopt;
}

}  // namespace placement
