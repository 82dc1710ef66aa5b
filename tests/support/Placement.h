#pragma once
// Where things are drawn, for checks that need no stored picture: what lies off the screen, and which
// icon covers which characters.
#include <algorithm>
#include <cctype>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/Label.h"
#include "platform/scene/RenderList.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Sprite.h"

namespace placement {

// One box per drawn glyph of the label, in stage points, in the order of the text, spaces left out.
inline std::vector<platform::Rect> glyphBoxes(platform::Label& label) {
    platform::RenderList list;
    list.reset(platform::Matrix{});
    const platform::Matrix parent =
        label.parent() ? label.parent()->concatenatedMatrix() : platform::Matrix{};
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
    while (n < t.size() &&
           (std::isdigit(static_cast<unsigned char>(t[t.size() - 1 - n])) || t[t.size() - 1 - n] == ','))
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

// Every shown node under the root (hidden subtrees left out).
inline void shownNodes(platform::Node& root, std::vector<platform::Node*>& out) {
    if (!root.visible()) return;
    out.push_back(&root);
    if (auto* c = dynamic_cast<platform::Container*>(&root))
        for (const auto& child : c->children()) shownNodes(*child, out);
}

inline bool insideScreen(const platform::Rect& r, float hw, float hh) {
    constexpr float e = 0.01f;
    return r.x >= -hw - e && r.x + r.width <= hw + e && r.y >= -hh - e && r.y + r.height <= hh + e;
}

// What the check below looks at: text and, when asked, pictures (sprites smaller than the screen).
struct Looked {
    platform::Node* node;
    std::string what;
    platform::Rect bounds;
};

// The labels with text and the pictures under the root that reach outside the screen; nodes `skip` says
// to leave out (rows of scrolling lists, say) are left out with everything in them.
inline std::vector<Looked> offScreen(platform::Node& root, float hw, float hh, bool pictures,
                                     const std::function<bool(platform::Node&)>& skip = nullptr) {
    std::vector<platform::Node*> nodes;
    shownNodes(root, nodes);
    std::vector<Looked> out;
    for (auto* n : nodes) {
        bool skipped = false;
        for (platform::Node* p = n; p && !skipped; p = p->parent()) skipped = skip && skip(*p);
        if (skipped) continue;
        std::string what;
        if (auto* l = dynamic_cast<platform::Label*>(n)) {
            if (l->text().empty()) continue;
            what = "label \"" + l->text() + "\"";
        } else if (auto* s = dynamic_cast<platform::Sprite*>(n); s && pictures) {
            what = "picture " + (s->element() ? s->element()->name : std::string("?"));
        } else {
            continue;
        }
        const auto b = platform::drawnBounds(*n);
        if (!b ||
            (pictures && !dynamic_cast<platform::Label*>(n) && (b->width >= 2 * hw || b->height >= 2 * hh)))
            continue;
        if (!insideScreen(*b, hw, hh)) out.push_back({n, what, *b});
    }
    return out;
}

inline std::string describe(const std::vector<Looked>& found) {
    std::string s;
    for (const auto& f : found)
        s += f.what + " at x " + std::to_string(f.bounds.x) + ".." +
             std::to_string(f.bounds.x + f.bounds.width) + ", y " + std::to_string(f.bounds.y) + ".." +
             std::to_string(f.bounds.y + f.bounds.height) + "\n";
    return s;
}

}  // namespace placement
