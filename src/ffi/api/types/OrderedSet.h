#pragma once

#include <QHashFunctions>

#include <unordered_map>
#include <utility>
#include <vector>

namespace tvm {

// A set that keeps its elements in the order they were first inserted; a
// repeated element is dropped and its first occurrence stays. Elements
// compare with == and hash with qHash. Two sets are equal when they hold the
// same elements, in whatever order.
template <typename T> class OrderedSet {
public:
    OrderedSet() = default;
    OrderedSet(std::initializer_list<T> items) {
        for (const T &item : items)
            insert(item);
    }

    // False when an equal element was already there (which stays).
    bool insert(T value) {
        const size_t hash = qHash(value, 0);
        if (find(value, hash) >= 0)
            return false;
        _index.emplace(hash, _items.size());
        _items.push_back(std::move(value));
        return true;
    }

    bool contains(const T &value) const { return find(value, qHash(value, 0)) >= 0; }
    qsizetype size() const { return qsizetype(_items.size()); }
    bool isEmpty() const { return _items.empty(); }
    const std::vector<T> &items() const { return _items; }
    auto begin() const { return _items.begin(); }
    auto end() const { return _items.end(); }

    friend bool operator==(const OrderedSet &a, const OrderedSet &b) {
        if (a.size() != b.size())
            return false;
        for (const T &item : a._items)
            if (!b.contains(item))
                return false;
        return true;
    }

private:
    qsizetype find(const T &value, size_t hash) const {
        const auto [first, last] = _index.equal_range(hash);
        for (auto it = first; it != last; ++it)
            if (_items[it->second] == value)
                return qsizetype(it->second);
        return -1;
    }

    std::vector<T> _items;
    std::unordered_multimap<size_t, size_t> _index;
};

} // namespace tvm
