#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

// Finds an element of a list by its id in constant time, though the list's users change it freely
// (push, erase, reorder, a new list in its place): a hit is checked against the list, and a miss falls
// back to a scan which rebuilds the map when it finds the element. Unknown ids cost the scan. Ids are
// meant to be unique; with a repeated one the map points at the first.
template <typename T, auto IdOf>
class IdLookup {
public:
    std::shared_ptr<T> find(const std::vector<std::shared_ptr<T>>& list, int32_t id) {
        if (auto it = _placeOf.find(id); it != _placeOf.end()) {
            const size_t i = it->second;
            if (i < list.size() && list[i] && IdOf(*list[i]) == id) return list[i];
        }
        for (size_t i = 0; i < list.size(); ++i) {
            if (!list[i] || IdOf(*list[i]) != id) continue;
            _placeOf.clear();
            for (size_t j = list.size(); j-- > 0;)
                if (list[j]) _placeOf[IdOf(*list[j])] = j;  // backwards: the first of a repeated id wins
            return list[i];
        }
        return nullptr;
    }

private:
    std::unordered_map<int32_t, size_t> _placeOf;
};
