#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

// Finds an element of a list by its id in constant time, though the list's users change it freely
// (push, erase, reorder, a new list in its place): a hit is checked against the list, and a miss falls
// back to a scan which rebuilds the table when it finds the element. Unknown ids cost the scan. Ids are
// meant to be unique; with a repeated one the table points at the first.
template <typename T, auto IdOf>
class IdLookup {
public:
    std::shared_ptr<T> find(const std::vector<std::shared_ptr<T>>& list, int32_t id) {
        const size_t i = indexOf(list, id);
        return i == kNone ? nullptr : list[i];
    }
    // The same element without a share of it: for checks and reads that keep no hold of it.
    T* get(const std::vector<std::shared_ptr<T>>& list, int32_t id) {
        const size_t i = indexOf(list, id);
        return i == kNone ? nullptr : list[i].get();
    }

private:
    static constexpr size_t kNone = SIZE_MAX;
    // Ids the game makes are small and close together: a plain array by id then, a map otherwise.
    std::vector<size_t> _dense;
    int64_t _first = 0;
    std::unordered_map<int32_t, size_t> _sparse;

    size_t indexOf(const std::vector<std::shared_ptr<T>>& list, int32_t id) {
        if (const size_t i = placeOf(id); i < list.size() && list[i] && IdOf(*list[i]) == id) return i;
        for (size_t i = 0; i < list.size(); ++i) {
            if (!list[i] || IdOf(*list[i]) != id) continue;
            rebuild(list);
            return i;
        }
        return kNone;
    }

    size_t placeOf(int32_t id) const {
        if (!_dense.empty()) {
            const int64_t at = int64_t(id) - _first;
            return at >= 0 && at < int64_t(_dense.size()) ? _dense[size_t(at)] : kNone;
        }
        const auto it = _sparse.find(id);
        return it == _sparse.end() ? kNone : it->second;
    }

    void rebuild(const std::vector<std::shared_ptr<T>>& list) {
        _dense.clear();
        _sparse.clear();
        int64_t lo = INT64_MAX, hi = INT64_MIN;
        for (const auto& e : list)
            if (e) lo = std::min<int64_t>(lo, IdOf(*e)), hi = std::max<int64_t>(hi, IdOf(*e));
        const bool dense = lo <= hi && hi - lo < int64_t(4 * list.size() + 64);
        if (dense) {
            _first = lo;
            _dense.assign(size_t(hi - lo + 1), kNone);
        }
        for (size_t j = list.size(); j-- > 0;) {  // backwards: the first of a repeated id wins
            if (!list[j]) continue;
            if (dense)
                _dense[size_t(int64_t(IdOf(*list[j])) - lo)] = j;
            else
                _sparse[IdOf(*list[j])] = j;
        }
    }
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
        std::stable_sort(_places.begin(), _places.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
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
