#pragma once
#include <array>
#include <functional>
#include <memory>
#include <typeinfo>

#include "ui/RVScreenId.h"

class RVMenu;

// How each screen is made, by its id: filled by the root, so that a screen opens another without knowing
// how it is built. A screen with parameters is made from its parameter struct, one without from nothing.
class RVScreenRegistry {
public:
    template <class Params>
    void add(std::function<std::shared_ptr<RVMenu>(const Params&)> make) {
        Entry& e = _entries[index(Params::id)];
        e.type = &typeid(Params);
        e.make = [make = std::move(make)](const void* p) { return make(*static_cast<const Params*>(p)); };
    }
    void add(RVScreenId id, std::function<std::shared_ptr<RVMenu>()> make);

    bool knows(RVScreenId id) const { return index(id) < _entries.size() && bool(_entries[index(id)].make); }

    // The screen of that id, made from params of that type; none when the id is not known or takes other
    // parameters.
    std::shared_ptr<RVMenu> make(RVScreenId id, const void* params, const std::type_info& type) const;

private:
    struct Entry {
        const std::type_info* type = nullptr;
        std::function<std::shared_ptr<RVMenu>(const void*)> make;
    };
    static size_t index(RVScreenId id) { return static_cast<size_t>(id); }
    std::array<Entry, static_cast<size_t>(RVScreenId::Count)> _entries;
};
