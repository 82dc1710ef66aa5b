#pragma once
// Elements collected by name, packed onto one page and written as PNG plus a
// TexturePacker JSON-hash description.
#include <map>
#include <string>
#include <vector>

#include "Canvas.h"

namespace art {

struct Placed {
    std::string name;
    int x = 0, y = 0;
    const Canvas* image = nullptr;
};

class Atlas {
public:
    explicit Atlas(std::string name) : _name(std::move(name)) {}
    // Names are unique across the whole game; a second add of a name is a bug in the tool.
    void add(const std::string& name, Canvas image);
    const Canvas* find(const std::string& name) const;
    const std::map<std::string, Canvas>& elements() const { return _elements; }
    const std::string& name() const { return _name; }

    // Shelf packing, tallest first, with clear padding so nearest sampling of one element
    // never reaches a neighbour. Returns the page and fills the placements.
    Canvas pack(int pageWidth, std::vector<Placed>& placed) const;
    std::string json(const std::vector<Placed>& placed, int pageW, int pageH) const;

    static constexpr int kPadding = 2;

private:
    std::string _name;
    std::map<std::string, Canvas> _elements;
};

bool writePng(const std::string& path, const Canvas& image);
bool writeText(const std::string& path, const std::string& text);

}  // namespace art
