/*
 * Keeps one factory per screen id together with the type of its parameters, and runs it only for a
 * caller naming the same type, because the parameters arrive as an untyped pointer.
 */
#include "ui/RVScreenRegistry.h"

#include "ui/RVMenu.h"

void RVScreenRegistry::add(RVScreenId id, std::function<std::shared_ptr<RVMenu>()> make) {
    Entry& e = _entries[index(id)];
    e.type = &typeid(void);
    e.make = [make = std::move(make)](const void*) { return make(); };
}

std::shared_ptr<RVMenu> RVScreenRegistry::make(RVScreenId id, const void* params,
                                               const std::type_info& type) const {
    if (index(id) >= _entries.size()) return nullptr;
    const Entry& e = _entries[index(id)];
    if (!e.make || !e.type || *e.type != type) return nullptr;
    return e.make(params);
}
