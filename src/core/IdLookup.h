#pragma once
#include <algorithm>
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

// The first element of each id in a list that stays as it is while this is used: one sorted table,
// built in one go, for reading many ids at once.
template <typename T, auto IdOf>
class FirstById {
public:
    explicit FirstById(const std::vector<std::shared_ptr<T>>& list) : _list(list) {
        _places.reserve(list.size());
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i]) _places.push_back({IdOf(*list[i]), i});
        std::stable_sort(_places.begin(), _places.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    T* find(int32_t id) const {
        const auto at = std::lower_bound(_places.begin(), _places.end(), id,
                                         [](const auto& place, int32_t key) { return place.first < key; });
        return at != _places.end() && at->first == id ? _list[at->second].get() : nullptr;
    }

private:
    const std::vector<std::shared_ptr<T>>& _list;
    std::vector<std::pair<int32_t, size_t>> _places;
};
